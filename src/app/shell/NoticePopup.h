#pragma once

#include "shell/NoticeWindow.h"
#include "shell/SoundCue.h"

#include <QString>

namespace fs::gui {

// Makes `window` the process-wide notice window used by ShowNotice. The
// registration ends by itself when that window is destroyed; passing
// nullptr ends it at once. UI thread.
void RegisterNoticeWindow(NoticeWindow* window);

// The registered notice window, or nullptr. UI thread.
NoticeWindow* RegisteredNoticeWindow();

// Shows `text` in the notice window for `durationMs`, plays cue `sound` when
// it is above 0, and returns after durationMs / 2. On the UI thread the wait
// keeps processing events, so clicks and timers are handled meanwhile; from
// another thread the window work is handed to the UI thread and the caller
// just sleeps. Without a registered notice window it returns at once.
void ShowNotice(int durationMs, const QString& text, int sound = 0);

// Waits `ms` milliseconds while the calling thread keeps processing its
// events (a nested event loop). Returns at once for ms <= 0 after one pass
// over pending events.
void WaitPumping(int ms);

} // namespace fs::gui
