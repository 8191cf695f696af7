#pragma once

#include <QString>

namespace fs::gui {

// Plays the shipped sound file "<number>.mp3" once and returns at once.
// Numbers below 1, a missing file or a machine without audio output are
// silently ignored. May be called from any thread.
void PlayCue(int number);

// Plays the given sound file once without waiting; same tolerance as PlayCue.
void PlayCueFile(const QString& path);

} // namespace fs::gui
