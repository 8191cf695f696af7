#pragma once

#include "trading/TradingSitePages.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QFrame;

namespace fs::gui {

// An embedded web browser as the trading-site pages use it. Reading the page
// happens in the browser's own process, so readers answer later, on the UI
// thread; an answer may never come when the page goes away first.
//
// Element descriptions are either attribute tests ("id==loginIN",
// "type==checkbox name==soundswitch class==soundswitch") or a CSS selector
// ("i.scancode_icon"); the first element matching is used, and a description
// that matches nothing does nothing.
class BrowserControl : public QObject {
    Q_OBJECT

public:
    using SourceReader = std::function<void(const QString& source)>;
    using HtmlListReader = std::function<void(const QStringList& html)>;

    using QObject::QObject;

    virtual void navigate(const QUrl& url) = 0;
    virtual QUrl currentUrl() const = 0;
    // The HTML of the whole page as it stands now.
    virtual void readPageSource(SourceReader done) = 0;
    // The HTML of every element with that tag name, in document order.
    virtual void readElementsHtml(const QString& tagName, HtmlListReader done) = 0;
    virtual void setZoomFactor(double factor) = 0;
    // A negative position keeps that direction as it is.
    virtual void scrollTo(int x, int y) = 0;
    // "value" sets what a form field holds (as typing would), not the markup
    // attribute, so a typed password never shows in the page's source.
    virtual void setElementAttribute(const QString& description, const QString& attribute,
                                     const QString& value) = 0;
    virtual void clickElement(const QString& description) = 0;

Q_SIGNALS:
    // A page has finished loading (also after a failed load), with its URL.
    void pageLoaded(const QUrl& url);
};

// Makes the browser of a page inside `frame` (which owns it) and starts it on
// `startPage`; nullptr when the program runs without embedded browsers.
using BrowserFactory =
    std::function<BrowserControl*(TradingBrowser which, QFrame& frame, const QUrl& startPage)>;

// The factory the pages use: Qt WebEngine, unless embedded browsers are off
// (a build without WebEngine, or FUNDSCORER_NO_BROWSER=1 in the environment,
// which the test suite sets) or a test has put its own in place.
BrowserControl* CreateBrowser(TradingBrowser which, QFrame& frame, const QUrl& startPage);

// --- Test seam -----------------------------------------------------------
// From now on CreateBrowser uses `factory`; an empty one restores the default.
void SetBrowserFactoryForTests(BrowserFactory factory);

} // namespace fs::gui
