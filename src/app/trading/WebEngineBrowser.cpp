/*
 * Implements BrowserControl on a QWebEngineView placed inside a host frame. Navigation and address
 * reads go straight to the view. Every page action is one of three fixed JavaScript functions,
 * called through ScriptCall with a JSON argument and run in the application world. Asynchronous
 * reads hold a QPointer to the browser, so a reply that arrives after the browser is destroyed is
 * dropped. loadFinished is forwarded as pageLoaded with the view's address, whether or not the
 * load succeeded.
 */
#include "trading/WebEngineBrowser.h"

#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

namespace fs::gui {

namespace {

// The program's scripts run here, unseen by the page's own scripts.
constexpr quint32 kProgramWorld = QWebEngineScript::ApplicationWorld;

// Finds the described element and acts on it. The one argument is a JSON
// object: {selector} or {attributes: [[name, value], ...]}, plus action
// "click" or "set" with attribute and value.
constexpr char16_t kElementScript[] = uR"js(
(function (request) {
    function matches(element) {
        for (var k = 0; k < request.attributes.length; ++k) {
            var name = request.attributes[k][0], value = request.attributes[k][1];
            if (name === 'class' ? !element.classList.contains(value) : element.getAttribute(name) !== value)
                return false;
        }
        return true;
    }
    var element = null;
    if (request.selector) {
        try { element = document.querySelector(request.selector); } catch (e) { element = null; }
    } else if (request.attributes.length > 0) {
        var all = document.getElementsByTagName('*');
        for (var i = 0; i < all.length && !element; ++i)
            if (matches(all[i])) element = all[i];
    }
    if (!element) return false;
    if (request.action === 'click') {
        element.click();
    } else if (request.attribute === 'value' && 'value' in element) {
        element.value = request.value;
        element.dispatchEvent(new Event('input', {bubbles: true}));
        element.dispatchEvent(new Event('change', {bubbles: true}));
    } else {
        element.setAttribute(request.attribute, request.value);
    }
    return true;
})
)js";

// Returns the outerHTML of every element with the requested tag, in document order.
constexpr char16_t kElementsHtmlScript[] = uR"js(
(function (request) {
    return Array.prototype.map.call(document.getElementsByTagName(request.tag),
                                    function (element) { return element.outerHTML; });
})
)js";

// A negative coordinate keeps the current scroll position on that axis; for example, x 160 with y
// -1 only moves horizontally.
constexpr char16_t kScrollScript[] = uR"js(
(function (request) {
    window.scrollTo(request.x < 0 ? window.scrollX : request.x, request.y < 0 ? window.scrollY : request.y);
})
)js";

// A script call: the fixed function applied to the request as a JSON value.
QString ScriptCall(const char16_t* function, const QJsonObject& request) {
    // QJsonDocument serializes the request with its quotes and backslashes escaped, and the result
    // becomes the argument of the call.
    return QString::fromUtf16(function) + QLatin1Char('(') +
           QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)) + QStringLiteral(");");
}

// Both keys are always present, so the script can read attributes.length. An empty selector is
// falsy in the script, which then falls back to matching attributes.
QJsonObject ElementRequest(const QString& description) {
    const ElementDescription parsed = ParseElementDescription(description.toStdString());
    QJsonArray attributes;
    for (const auto& [name, value] : parsed.attributes) {
        attributes.append(QJsonArray{QString::fromStdString(name), QString::fromStdString(value)});
    }
    return QJsonObject{{QStringLiteral("selector"), QString::fromStdString(parsed.selector)},
                       {QStringLiteral("attributes"), attributes}};
}

// A page that keeps everything in one browser: a link meant for a new window
// opens here, and the page's console messages (which may echo what was typed
// into it) are dropped rather than logged.
class SameWindowPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    // Returning this page loads a new-window request in the same view instead of opening another
    // window.
    QWebEnginePage* createWindow(WebWindowType) override { return this; }
    // The empty body means console messages are neither printed nor forwarded.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override {}
};

} // namespace

WebEngineBrowser::WebEngineBrowser(QFrame& frame) : BrowserControl(&frame) {
    // An existing layout is reused; otherwise a vertical layout without margins is added.
    QLayout* layout = frame.layout();
    if (layout == nullptr) {
        layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // The placeholder note makes room for the page.
    while (QLayoutItem* item = layout->takeAt(0)) {
        const std::unique_ptr<QLayoutItem> taken(item);
        if (QWidget* widget = taken->widget()) {
            widget->hide();
        }
    }
    view_ = new QWebEngineView(&frame);
    // Replacing the default page makes new-window links and console messages go through
    // SameWindowPage.
    view_->setPage(new SameWindowPage(view_)); // owned by the view
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(view_);
    // The success flag is ignored, so pageLoaded also fires for failed loads, carrying the view's
    // address at that moment.
    connect(view_, &QWebEngineView::loadFinished, this, [this](bool) { Q_EMIT pageLoaded(view_->url()); });
}

void WebEngineBrowser::navigate(const QUrl& url) {
    view_->setUrl(url);
}

QUrl WebEngineBrowser::currentUrl() const {
    return view_->url();
}

void WebEngineBrowser::readPageSource(SourceReader done) {
    QPointer<WebEngineBrowser> alive(this);
    // toHtml answers asynchronously. If this browser is destroyed first, done is never called.
    view_->page()->toHtml([alive, done = std::move(done)](const QString& source) {
        if (alive) {
            done(source);
        }
    });
}

void WebEngineBrowser::readElementsHtml(const QString& tagName, HtmlListReader done) {
    QPointer<WebEngineBrowser> alive(this);
    view_->page()->runJavaScript(ScriptCall(kElementsHtmlScript, {{QStringLiteral("tag"), tagName}}),
                                 kProgramWorld, [alive, done = std::move(done)](const QVariant& result) {
                                     if (alive) {
                                         // A result that is not a list, such as from a script that
                                         // failed, becomes an empty QStringList.
                                         done(result.toStringList());
                                     }
                                 });
}

void WebEngineBrowser::setZoomFactor(double factor) {
    view_->setZoomFactor(factor);
}

void WebEngineBrowser::scrollTo(int x, int y) {
    // No callback is passed, so the caller cannot tell whether the page had loaded far enough to
    // scroll.
    view_->page()->runJavaScript(
        ScriptCall(kScrollScript, {{QStringLiteral("x"), x}, {QStringLiteral("y"), y}}), kProgramWorld);
}

void WebEngineBrowser::setElementAttribute(const QString& description, const QString& attribute,
                                           const QString& value) {
    QJsonObject request = ElementRequest(description);
    // For "value" on an element with a value property, the script assigns the value and fires
    // bubbling input and change events, so the page's own scripts see the edit. Any other
    // attribute is set as HTML.
    request.insert(QStringLiteral("action"), QStringLiteral("set"));
    request.insert(QStringLiteral("attribute"), attribute);
    request.insert(QStringLiteral("value"), value);
    view_->page()->runJavaScript(ScriptCall(kElementScript, request), kProgramWorld);
}

void WebEngineBrowser::clickElement(const QString& description) {
    QJsonObject request = ElementRequest(description);
    request.insert(QStringLiteral("action"), QStringLiteral("click"));
    // The script returns whether the element was found, but that result is not collected.
    view_->page()->runJavaScript(ScriptCall(kElementScript, request), kProgramWorld);
}

} // namespace fs::gui
