#pragma once

#include "trading/BrowserControl.h"

class QWebEngineView;

namespace fs::gui {

// BrowserControl on Qt WebEngine. Scripts the program runs in a page run in
// their own JavaScript world, apart from the page's scripts, and take their
// values as one JSON object: no text from a caller becomes script code.
class WebEngineBrowser : public BrowserControl {
    Q_OBJECT

public:
    // The view goes into `frame`'s layout, replacing what it showed.
    explicit WebEngineBrowser(QFrame& frame);

    void navigate(const QUrl& url) override;
    QUrl currentUrl() const override;
    void readPageSource(SourceReader done) override;
    void readElementsHtml(const QString& tagName, HtmlListReader done) override;
    void setZoomFactor(double factor) override;
    void scrollTo(int x, int y) override;
    void setElementAttribute(const QString& description, const QString& attribute,
                             const QString& value) override;
    void clickElement(const QString& description) override;

    QWebEngineView* view() const { return view_; }

private:
    QWebEngineView* view_ = nullptr; // owned by the frame
};

} // namespace fs::gui
