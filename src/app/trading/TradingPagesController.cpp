/*
 * Drives the three embedded trading-site browsers and the widgets around them, which it finds by
 * object name under the tab widget. Construction creates the browsers in their frames first, then
 * wires the buttons, tab changes and two timers. Each browser's pageLoaded goes to onPageLoaded,
 * which either adjusts the news view or navigates on to a follow-up page. The window clock reads
 * the Tonghuashun source while tab 8 shows, and 时钟4 reads TianTian tables. Each read sets a flag,
 * so only one request per site is in flight. Found funds end in addToMyQuery, which selects tab 12
 * and adds them to the shared list.
 */
#include "trading/TradingPagesController.h"

#include "lists/BrowserLinks.h"
#include "lists/CodeBox.h"
#include "ranking/RankingController.h"
#include "shell/AppContext.h"
#include "shell/NoticePopup.h"
#include "shell/Utf8Text.h"

#include "lists/CodeLines.h"
#include "lists/SafeLinks.h"
#include "trading/TiantianHoldings.h"
#include "trading/TonghuashunHoldings.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace fs::gui {

namespace {

// These are tab indices that onPageChanged, the clock lambda and addToMyQuery compare with or
// select, so they must match the tab order of the form.
constexpr int kTiantianPage = 4;
constexpr int kTonghuashunPage = 8;
constexpr int kMyQueryPage = 12;

// 时钟4 starts at one second, and checkTiantian sets five seconds once it sees the holdings page;
// nothing in this file sets it back.
constexpr int kTiantianFirstIntervalMs = 1000;
constexpr int kTiantianIntervalMs = 5000;
// The notice sink gets this duration with kWarningSound once for each holding row without an
// account id, so several such rows raise several notices.
constexpr int kMissingIdNoticeMs = 2000;
constexpr int kWarningSound = 2;

// These are applied to the news view after every load. A y of -1 keeps the current vertical offset
// in WebEngineBrowser's scroll script.
constexpr double kNewsZoom = 0.7;
constexpr int kNewsScrollX = 160;
// These scroll offsets are applied each time tab 8 or tab 4 becomes current, not when a page
// loads.
constexpr int kTonghuashunScrollX = 93;
constexpr int kTonghuashunScrollY = 210;
constexpr int kTiantianScrollX = 90;
constexpr int kTiantianScrollY = 580;

const QString kNewsSoundSwitch = QStringLiteral("type==checkbox name==soundswitch class==soundswitch");
const QString kQrCodeSwitch = QStringLiteral("i.scancode_icon");
const QString kAccountField = QStringLiteral("id==cardOrCustId");
const QString kPasswordField = QStringLiteral("id==tradePassword");
const QString kLoginButton = QStringLiteral("id==loginIN");

// Replaces a box's text only when it changed, so a refresh every second
// does not throw away the user's cursor and selection.
void ShowText(QPlainTextEdit* box, const QString& text) {
    // A null box is accepted, so callers can pass a control() lookup straight in when the form
    // lacks that box.
    if (box != nullptr && box->toPlainText() != text) {
        box->setPlainText(text);
    }
}

QUrl Url(const std::string& text) {
    // StrictMode makes malformed text give an invalid QUrl instead of a tolerant guess, and
    // callers pass the result on unchecked.
    return QUrl(Q(text), QUrl::StrictMode);
}

} // namespace

TradingPagesController::TradingPagesController(QObject& owner, QTabWidget& pages)
    : QObject(&owner), pages_(&pages), notice_(&ShowNotice) {
    setObjectName(QStringLiteral("TradingPagesController"));
    // The browsers are made before anything is wired, so the timers and tab changes find tiantian_
    // and tonghuashun_ already set, or null.
    createBrowsers();
    connectControls();
}

TradingPagesController::~TradingPagesController() = default;

// Searches recursively below the tab widget. It yields null once pages_ is destroyed or when no
// child of type T has that name, so every caller checks the result.
template <typename T> T* TradingPagesController::control(const char16_t* name) const {
    return pages_ ? pages_->findChild<T*>(QString::fromUtf16(name)) : nullptr;
}

void TradingPagesController::setNoticeSink(NoticeSink sink) {
    // An empty sink falls back to ShowNotice, so notice_ can always be called without a check.
    notice_ = sink ? std::move(sink) : NoticeSink(&ShowNotice);
}

// The slots are QPointers, so this is null for a browser that was never created or has since been
// destroyed.
BrowserControl* TradingPagesController::browser(TradingBrowser which) const {
    switch (which) {
    case TradingBrowser::Tonghuashun:
        return tonghuashun_;
    case TradingBrowser::Tiantian:
        return tiantian_;
    case TradingBrowser::News:
        return news_;
    }
    return nullptr;
}

void TradingPagesController::createBrowsers() {
    const struct {
        TradingBrowser which;
        const char16_t* frame;
        QPointer<BrowserControl>* slot;
    } browsers[] = {
        {TradingBrowser::News, u"LumoWeb浏览器2", &news_},
        {TradingBrowser::Tiantian, u"LumoWeb浏览器3", &tiantian_},
        {TradingBrowser::Tonghuashun, u"LumoWeb浏览器1", &tonghuashun_},
    };
    for (const auto& entry : browsers) {
        auto* frame = control<QFrame>(entry.frame);
        // A missing frame leaves the slot null, and every later use of that browser is then
        // skipped.
        if (frame == nullptr) {
            continue;
        }
        // CreateBrowser may return null, from the test factory or when there is no engine, and
        // then no load signal is connected.
        BrowserControl* browser = CreateBrowser(entry.which, *frame, Url(StartPageUrl(entry.which)));
        *entry.slot = browser;
        if (browser != nullptr) {
            // The kind is copied into the lambda, so each connection reports its own browser.
            const TradingBrowser which = entry.which;
            connect(browser, &BrowserControl::pageLoaded, this,
                    [this, which](const QUrl& url) { onPageLoaded(which, url); });
        }
    }
}

void TradingPagesController::connectControls() {
    const struct {
        const char16_t* name;
        void (TradingPagesController::*action)();
    } buttons[] = {
        {u"按钮4", &TradingPagesController::fillTonghuashunLogin},
        {u"按钮_同花顺_提取基金1", &TradingPagesController::addTonghuashunHoldings},
        {u"按钮_登录资料_提取基金3", &TradingPagesController::addTiantianHoldings},
        {u"按钮26", &TradingPagesController::openBuyPages},
    };
    for (const auto& button : buttons) {
        // Buttons the form lacks are simply left unwired.
        if (auto* found = control<QPushButton>(button.name)) {
            connect(found, &QPushButton::clicked, this, button.action);
        }
    }
    if (auto* copy = control<QPushButton>(u"按钮5")) {
        connect(copy, &QPushButton::clicked, this, [this] {
            if (const auto* source = control<QPlainTextEdit>(u"编辑框_网页源码")) {
                QApplication::clipboard()->setText(source->toPlainText());
            }
        });
    }
    if (pages_) {
        connect(pages_, &QTabWidget::currentChanged, this, &TradingPagesController::onPageChanged);
    }
    // The window's clock runs the Tonghuashun check while page 8 shows.
    if (auto* clock = pages_ ? pages_->window()->findChild<QTimer*>(QStringLiteral("时钟2")) : nullptr) {
        connect(clock, &QTimer::timeout, this, [this] {
            // The tab is tested on every tick, so leaving tab 8 pauses the reads without stopping
            // the shared clock.
            if (pages_ && pages_->currentIndex() == kTonghuashunPage) {
                checkTonghuashun();
            }
        });
    }
    tiantianTimer_ = control<QTimer>(u"时钟4");
    if (tiantianTimer_) {
        connect(tiantianTimer_, &QTimer::timeout, this, &TradingPagesController::checkTiantian);
        tiantianTimer_->start(kTiantianFirstIntervalMs);
    }
}

void TradingPagesController::onPageLoaded(TradingBrowser which, const QUrl& url) {
    BrowserControl* loaded = browser(which);
    if (loaded == nullptr) {
        return;
    }
    // Zoom, scroll and the sound-switch click repeat after every news load, reloads included, and
    // the news page never navigates on.
    if (which == TradingBrowser::News) {
        loaded->setZoomFactor(kNewsZoom);
        loaded->scrollTo(kNewsScrollX, -1);
        loaded->clickElement(kNewsSoundSwitch);
        return;
    }
    // The Tonghuashun rule looks at the browser's current address, the
    // TianTian rule at the one the event reports.
    const QUrl seen = which == TradingBrowser::Tonghuashun ? loaded->currentUrl() : url;
    // An empty result means there is no further page. Otherwise the same browser navigates, and
    // its next load comes back here.
    const std::string next = FollowUpPageUrl(which, seen.toString(QUrl::FullyEncoded).toStdString());
    if (!next.empty()) {
        loaded->navigate(Url(next));
    }
}

void TradingPagesController::onPageChanged(int page) {
    if (page == kTonghuashunPage && tonghuashun_) {
        tonghuashun_->scrollTo(kTonghuashunScrollX, kTonghuashunScrollY);
    } else if (page == kTiantianPage && tiantian_) {
        tiantian_->scrollTo(kTiantianScrollX, kTiantianScrollY);
        tiantian_->clickElement(kQrCodeSwitch);
    }
}

void TradingPagesController::checkTonghuashun() {
    // This keeps one read in flight: ticks that arrive while the source is still being fetched are
    // dropped.
    if (!tonghuashun_ || tonghuashunReading_) {
        return;
    }
    tonghuashunReading_ = true;
    // The callback may arrive after the controller is destroyed; the QPointer then turns it into a
    // no-op.
    QPointer<TradingPagesController> alive(this);
    tonghuashun_->readPageSource([alive](const QString& source) {
        if (alive) {
            alive->tonghuashunReading_ = false;
            alive->applyTonghuashunSource(source);
        }
    });
}

void TradingPagesController::applyTonghuashunSource(const QString& source) {
    // The source is kept even when logged out, and addTonghuashunHoldings later parses this copy
    // from the latest tick.
    capturedSource_ = source.toStdString();
    auto* state = control<QLabel>(u"标签_同花顺1");
    auto* extract = control<QPushButton>(u"按钮_同花顺_提取基金");
    auto* sourceBox = control<QPlainTextEdit>(u"编辑框_网页源码");
    const bool loggedIn = IsTonghuashunLoggedIn(capturedSource_);
    if (state != nullptr) {
        state->setText(loggedIn ? QStringLiteral("已登录，即将显示已购买的基金编号。——————→")
                                : QStringLiteral("未登录，无法显示已购买的基金编号。！！！！！！！"));
    }
    if (extract != nullptr) {
        extract->setEnabled(loggedIn);
    }
    // A logged-out read leaves the source box showing the last logged-in text.
    if (loggedIn) {
        ShowText(sourceBox, source);
    }
    auto* held = control<QPlainTextEdit>(u"编辑框_同花顺");
    if (held == nullptr) {
        return;
    }
    // Filled once; only the user emptying the box asks for it again.
    if (held->toPlainText().isEmpty() && sourceBox != nullptr && !sourceBox->toPlainText().isEmpty()) {
        SetCodeBoxText(*held, HeldCodeLines(capturedSource_));
    }
    // The count is recomputed on every tick from the box as it reads now, so the user's edits show
    // within a second.
    if (auto* count = control<QLabel>(u"标签8")) {
        count->setText(QStringLiteral("您的基金如下：  共") + QString::number(LineCount(CodeBoxText(*held))) +
                       QStringLiteral("支基金。"));
    }
}

void TradingPagesController::fillTonghuashunLogin() {
    if (!tonghuashun_) {
        return;
    }
    const auto* account = control<QLineEdit>(u"编辑框_同花顺_账号");
    const auto* password = control<QLineEdit>(u"编辑框_同花顺_密码");
    // Both fields are set before the button is clicked. A missing line edit fills its field with
    // an empty string.
    tonghuashun_->setElementAttribute(kAccountField, QStringLiteral("value"),
                                      account ? account->text() : QString());
    tonghuashun_->setElementAttribute(kPasswordField, QStringLiteral("value"),
                                      password ? password->text() : QString());
    tonghuashun_->clickElement(kLoginButton);
}

void TradingPagesController::addTonghuashunHoldings() {
    // The rows come from the capture of the last clock tick, not from a fresh read of the page.
    const std::vector<HoldingRow> rows = HoldingRows(capturedSource_);
    for (const HoldingRow& row : rows) {
        if (row.accountIdMissing) {
            notice_(kMissingIdNoticeMs, Q(kAccountIdMissingNotice), kWarningSound);
        }
    }
    const auto* held = control<QPlainTextEdit>(u"编辑框_同花顺");
    std::vector<std::string> codes;
    std::vector<std::string> accountIds;
    // codes and accountIds grow in lockstep, so index i in both vectors describes the same fund.
    for (HeldFund& fund : PairHeldFunds(held ? CodeBoxText(*held) : std::string(), rows)) {
        codes.push_back(std::move(fund.code));
        accountIds.push_back(std::move(fund.accountId));
    }
    addToMyQuery(codes, accountIds);
}

void TradingPagesController::checkTiantian() {
    // Nothing happens, and the interval stays as it is, until the TianTian browser's current
    // address is the holdings page.
    if (!tiantian_ ||
        !IsTiantianHoldingsPage(tiantian_->currentUrl().toString(QUrl::FullyEncoded).toStdString())) {
        return;
    }
    if (!tiantianReading_) {
        tiantianReading_ = true;
        QPointer<TradingPagesController> alive(this);
        tiantian_->readElementsHtml(QStringLiteral("tbody"), [alive](const QStringList& bodies) {
            if (alive) {
                alive->tiantianReading_ = false;
                alive->applyTiantianTables(bodies);
            }
        });
    }
    // The interval is raised on every pass that sees the holdings page, even while an earlier read
    // is still pending.
    if (tiantianTimer_) {
        tiantianTimer_->setInterval(kTiantianIntervalMs);
    }
}

void TradingPagesController::applyTiantianTables(const QStringList& tableBodies) {
    std::vector<std::string> bodies;
    for (const QString& body : tableBodies) {
        bodies.push_back(body.toStdString());
    }
    // HoldingsTableBody picks one body out of every tbody on the page, and that raw HTML is shown
    // in the source box.
    const std::string body = HoldingsTableBody(bodies);
    ShowText(control<QPlainTextEdit>(u"编辑框_天天基金网页源码"), Q(body));
    const std::vector<std::string> codes = TiantianHeldCodes(body);
    if (codes.empty()) {
        // An empty result, such as a page still loading, leaves the earlier codes in place.
        return; // the box keeps what it had
    }
    // Built as one code plus kLineBreak per line so it can be compared with CodeBoxText. An equal
    // box is not rewritten.
    std::string lines;
    for (const std::string& code : codes) {
        lines += code;
        lines += kLineBreak;
    }
    if (auto* box = control<QPlainTextEdit>(u"编辑框_天天基金持仓");
        box != nullptr && CodeBoxText(*box) != lines) {
        SetCodeBoxText(*box, lines);
    }
}

void TradingPagesController::addTiantianHoldings() {
    const auto* box = control<QPlainTextEdit>(u"编辑框_天天基金持仓");
    // TianTian codes carry no account ids, so an empty list goes with them.
    addToMyQuery(CleanedCodeLines(box ? CodeBoxText(*box) : std::string()), {});
}

void TradingPagesController::openBuyPages() {
    const auto* box = control<QPlainTextEdit>(u"编辑框_批量查询");
    for (const std::string& code : CleanedCodeLines(box ? CodeBoxText(*box) : std::string())) {
        const std::string url = BuyPageUrl(TradingSite::TianTian, code);
        // Codes for which BuyPageUrl gives no address are skipped, and each of the rest opens its
        // own external page.
        if (!url.empty()) {
            OpenInBrowser(Url(url));
        }
    }
}

void TradingPagesController::addToMyQuery(const std::vector<std::string>& codes,
                                          const std::vector<std::string>& accountIds) {
    if (!pages_) {
        return;
    }
    // The view stays hidden while the tab switches and the funds are added; a missing view simply
    // skips the hide and show.
    QTableView* view = FindListView(*pages_, u"超级列表框4");
    if (view != nullptr) {
        view->hide();
    }
    pages_->setCurrentIndex(kMyQueryPage);
    AddFundsByCodeWithNotice(AppContext::Instance().myQueryList(), codes, accountIds, false);
    if (view != nullptr) {
        view->show();
    }
}

} // namespace fs::gui
