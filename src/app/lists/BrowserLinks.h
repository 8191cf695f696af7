#pragma once

#include <QList>
#include <QUrl>

namespace fs::gui {

// Hands a web address to the user's default browser without waiting for it
// or checking the result. UI thread.
void OpenInBrowser(const QUrl& url);

// --- Test seam -----------------------------------------------------------

// From now on addresses are recorded instead of opened, until
// ResetBrowserSeam().
void RecordBrowserLinks();

// The addresses recorded since RecordBrowserLinks(), oldest first.
QList<QUrl> RecordedBrowserLinks();

// Forgets the recorded addresses and opens them again from then on.
void ResetBrowserSeam();

} // namespace fs::gui
