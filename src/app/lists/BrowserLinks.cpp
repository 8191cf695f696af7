/*
 * Opens web addresses with QDesktopServices unless the function-local static seam is recording.
 * While it records, OpenInBrowser appends each address to a list that tests read back, and
 * ResetBrowserSeam restores normal opening.
 */
#include "lists/BrowserLinks.h"

#include <QDesktopServices>

namespace fs::gui {

namespace {

struct BrowserSeam {
    bool recording = false;
    QList<QUrl> links;
};

BrowserSeam& Seam() {
    static BrowserSeam seam;
    return seam;
}

} // namespace

void OpenInBrowser(const QUrl& url) {
    if (Seam().recording) {
        Seam().links.append(url);
        return;
    }
    QDesktopServices::openUrl(url);
}

void RecordBrowserLinks() {
    Seam().recording = true;
    Seam().links.clear();
}

QList<QUrl> RecordedBrowserLinks() {
    return Seam().links;
}

void ResetBrowserSeam() {
    Seam() = BrowserSeam{};
}

} // namespace fs::gui
