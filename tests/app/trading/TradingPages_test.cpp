// The trading-site pages over a stand-in browser: what the pages do with what
// a browser shows them, without starting a web engine.

#include "app/lists/ListToolsWindow.h"

#include "lists/BrowserLinks.h"
#include "trading/BrowserControl.h"
#include "trading/TradingPagesController.h"

#include "lists/FundListColumns.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <map>

using namespace fs;
using namespace fs::gui;
using fs::test::CodesOf;
using fs::test::RecordedNotice;

namespace {

// Shows whatever page the test sets and records what the program asks of it.
class FakeBrowser : public BrowserControl {
public:
    // The frame is the Qt parent, which is why the factory in init hands out a raw pointer and
    // keeps no ownership.
    explicit FakeBrowser(QFrame& frame) : BrowserControl(&frame) {}

    // Only records. No pageLoaded is emitted, so the controller reacts to a page only when the
    // test calls load.
    void navigate(const QUrl& url) override {
        url_ = url;
        calls << QStringLiteral("navigate ") + url.toString();
    }
    QUrl currentUrl() const override { return url_; }
    // Answers at once, inside the call, so the controller's callback runs before readPageSource
    // returns. These reads are not logged in calls.
    void readPageSource(SourceReader done) override { done(source); }
    // Logs the tag, then answers with the list stored for it, or with an empty list for a tag
    // never set.
    void readElementsHtml(const QString& tagName, HtmlListReader done) override {
        calls << QStringLiteral("read ") + tagName;
        done(elements.value(tagName));
    }
    // A double formatted through arg gives the shortest form, so a factor of 0.7 is recorded as
    // "zoom 0.7".
    void setZoomFactor(double factor) override { calls << QStringLiteral("zoom %1").arg(factor); }
    void scrollTo(int x, int y) override { calls << QStringLiteral("scroll %1 %2").arg(x).arg(y); }
    void setElementAttribute(const QString& description, const QString& attribute,
                             const QString& value) override {
        // Logged as "set <description> <attribute>=<value>", with the value verbatim and any
        // quotes kept.
        calls << QStringLiteral("set %1 %2=%3").arg(description, attribute, value);
    }
    void clickElement(const QString& description) override {
        calls << QStringLiteral("click ") + description;
    }

    // The browser arrives at a page.
    void load(const QUrl& url) {
        url_ = url;
        Q_EMIT pageLoaded(url);
    }

    // The text readPageSource returns; tests set it before asking the controller to check a page.
    QString source;
    // Outer HTML lists keyed by tag name, as readElementsHtml returns them.
    QMap<QString, QStringList> elements;
    // Every navigate, read, zoom, scroll, set and click, in order. Tests clear it before the step
    // they check.
    QStringList calls;

private:
    QUrl url_;
};

const QString kSite = QStringLiteral("http://127.0.0.1:17070");

// One row with the code and a sell link. The account id is added as an escaped second query
// parameter only when it is not empty. For 000038 and TA1 the href ends in
// fundCode=000038&amp;transActionAccountId=TA1.
QString HoldingsRow(const QString& code, const QString& accountId) {
    QString link = QStringLiteral("redeem/index.html?fundCode=") + code;
    if (!accountId.isEmpty()) {
        link += QStringLiteral("&amp;transActionAccountId=") + accountId;
    }
    return QStringLiteral("<tr><td>") + code + QStringLiteral("</td><td><a href=\"") + link +
           QStringLiteral("\" target=\"_blank\">卖出</a></td></tr>");
}

// A page whose link text and table class match what the controller's check expects for a logged-in
// page. After a header row come the given rows, in order.
QString AccountPage(const QStringList& rows) {
    return QStringLiteral("<html><body><a href=\"#\">密码设置</a><table class=\"u-table j-table_1\">"
                          "<tbody><tr><th>基金</th><th>操作</th></tr>") +
           rows.join(QString()) + QStringLiteral("</tbody></table></body></html>");
}

} // namespace

// Each slot gets a fresh ListToolsWindow whose browsers come from the factory set in init, so
// browsers_ holds only that window's fakes.
class TradingPagesTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::ListToolsWindow> window_;
    // Not owned; the fakes live in the window's frames and go away with the window.
    std::map<TradingBrowser, FakeBrowser*> browsers_;
    // Notices the controller sends to the sink instead of showing them.
    std::vector<RecordedNotice> notices_;

    // at() throws for a kind the window never created.
    FakeBrowser& browser(TradingBrowser which) { return *browsers_.at(which); }
    template <typename T> T* control(const char16_t* name) const { return window_->control<T>(name); }
    TradingPagesController* controller() const {
        return window_->window().findChild<TradingPagesController*>();
    }
    FundList& myQuery() const { return AppContext::Instance().myQueryList(); }
    void click(const char16_t* button) { QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton); }
    QString boxText(const char16_t* name) const { return control<QPlainTextEdit>(name)->toPlainText(); }

private Q_SLOTS:
    void init() {
        browsers_.clear();
        notices_.clear();
        // Must be set before the window is built, because the window asks this factory for each
        // browser. Each fake is sent to its start URL with navigate, so calls.first() records that
        // URL.
        SetBrowserFactoryForTests([this](TradingBrowser which, QFrame& frame, const QUrl& start) {
            auto* browser = new FakeBrowser(frame); // owned by the frame
            browser->navigate(start);
            browsers_[which] = browser;
            return browser;
        });
        window_ = std::make_unique<test::ListToolsWindow>();
        QVERIFY(controller() != nullptr);
        controller()->setNoticeSink([this](int ms, const QString& text, int sound) {
            notices_.push_back({ms, text, sound});
        });
        // Lets buyPagesOpenOncePerCleanCode read the links through RecordedBrowserLinks.
        RecordBrowserLinks();
    }

    void cleanup() {
        // The window goes first, since its frames own the fakes. The factory and seam are then
        // reset so the next init starts clean.
        window_.reset();
        SetBrowserFactoryForTests({});
        ResetBrowserSeam();
    }

    void browsersStartOnTheirSitesPages() {
        QCOMPARE(browsers_.size(), std::size_t{3});
        QVERIFY(browser(TradingBrowser::News).calls.first().endsWith(QStringLiteral("/7x24/?tag=0")));
        QVERIFY(browser(TradingBrowser::Tiantian).calls.first().endsWith(QStringLiteral("/login")));
        QVERIFY(browser(TradingBrowser::Tonghuashun)
                    .calls.first()
                    .endsWith(QStringLiteral("/login/loginInit.action")));
        // The clock starts at one second and running.
        QCOMPARE(control<QTimer>(u"时钟4")->interval(), 1000);
        QVERIFY(control<QTimer>(u"时钟4")->isActive());
    }

    void pageEventsLeadOnAndSetUpTheNewsPage() {
        FakeBrowser& news = browser(TradingBrowser::News);
        news.calls.clear();
        news.load(QUrl(kSite + QStringLiteral("/7x24/?tag=0")));
        // One load of the news page produces exactly these three calls, in this order.
        QCOMPARE(news.calls,
                 (QStringList{QStringLiteral("zoom 0.7"), QStringLiteral("scroll 160 -1"),
                              QStringLiteral("click type==checkbox name==soundswitch class==soundswitch")}));

        // Services point at the real sites here (no settings file entry).
        FakeBrowser& tonghuashun = browser(TradingBrowser::Tonghuashun);
        tonghuashun.calls.clear();
        // Arriving at /pc/ leads straight to the account page with a single navigate.
        tonghuashun.load(QUrl(QStringLiteral("https://trade.5ifund.com/pc/")));
        QCOMPARE(tonghuashun.calls,
                 QStringList{QStringLiteral("navigate https://trade.5ifund.com/account/index/")});
        tonghuashun.calls.clear();
        tonghuashun.load(QUrl(QStringLiteral("https://trade.5ifund.com/account/index/")));
        // Arriving at the account page asks for nothing more, so the page does not lead on again.
        QVERIFY(tonghuashun.calls.isEmpty());

        FakeBrowser& tiantian = browser(TradingBrowser::Tiantian);
        tiantian.calls.clear();
        tiantian.load(QUrl(QStringLiteral("https://trade.1234567.com.cn/MyAssets/default")));
        // Any page under MyAssets other than the holdings page is sent on to the holdings page.
        QCOMPARE(tiantian.calls,
                 QStringList{QStringLiteral("navigate https://trade.1234567.com.cn/MyAssets/hold?spm=l")});
    }

    void pageChangesPositionTheLoginBrowsers() {
        browser(TradingBrowser::Tonghuashun).calls.clear();
        browser(TradingBrowser::Tiantian).calls.clear();
        // Switching to tab 8 and then to tab 4 positions each login browser once, and only for its
        // own tab.
        window_->tabs()->setCurrentIndex(8);
        window_->tabs()->setCurrentIndex(4);
        QCOMPARE(browser(TradingBrowser::Tonghuashun).calls, QStringList{QStringLiteral("scroll 93 210")});
        QCOMPARE(browser(TradingBrowser::Tiantian).calls,
                 (QStringList{QStringLiteral("scroll 90 580"), QStringLiteral("click i.scancode_icon")}));
    }

    void loginFillsTheRememberedAccount() {
        control<QLineEdit>(u"编辑框_同花顺_账号")->setText(QStringLiteral("13800000000"));
        // Both quote kinds must reach setElementAttribute unchanged, as the recorded call below
        // shows.
        control<QLineEdit>(u"编辑框_同花顺_密码")->setText(QStringLiteral("pa\"ss'word"));
        FakeBrowser& tonghuashun = browser(TradingBrowser::Tonghuashun);
        tonghuashun.calls.clear();
        click(u"按钮4");
        // The account is set first, then the password, then the click. The calls follow this
        // order.
        QCOMPARE(tonghuashun.calls, (QStringList{QStringLiteral("set id==cardOrCustId value=13800000000"),
                                                 QStringLiteral("set id==tradePassword value=pa\"ss'word"),
                                                 QStringLiteral("click id==loginIN")}));
    }

    void tonghuashunCheckFollowsTheLogin() {
        FakeBrowser& tonghuashun = browser(TradingBrowser::Tonghuashun);
        auto* state = control<QLabel>(u"标签_同花顺1");
        auto* extract = control<QPushButton>(u"按钮_同花顺_提取基金");
        auto* source = control<QPlainTextEdit>(u"编辑框_网页源码");
        auto* held = control<QPlainTextEdit>(u"编辑框_同花顺");
        auto* count = control<QLabel>(u"标签8");

        // A page with the login form counts as logged out: the button is disabled and all boxes
        // stay empty.
        tonghuashun.source = QStringLiteral("<form id=\"loginForm\"></form>");
        controller()->checkTonghuashun();
        QCOMPARE(state->text(), QStringLiteral("未登录，无法显示已购买的基金编号。！！！！！！！"));
        QVERIFY(!extract->isEnabled());
        QCOMPARE(source->toPlainText(), QString());
        QCOMPARE(held->toPlainText(), QString());
        QCOMPARE(count->text(), QStringLiteral("您的基金如下：  共0支基金。"));

        const QString page = AccountPage({HoldingsRow(QStringLiteral("000038"), QStringLiteral("TA1")),
                                          HoldingsRow(QStringLiteral("110011"), QStringLiteral("TA1"))});
        tonghuashun.source = page;
        controller()->checkTonghuashun();
        QCOMPARE(state->text(), QStringLiteral("已登录，即将显示已购买的基金编号。——————→"));
        QVERIFY(extract->isEnabled());
        QCOMPARE(source->toPlainText(), page);
        // Each code ends with a newline, and the count label reads 2 for two rows.
        QCOMPARE(held->toPlainText(), QStringLiteral("000038\n110011\n"));
        QCOMPARE(count->text(), QStringLiteral("您的基金如下：  共2支基金。"));

        // Filled once: a new page leaves the user's box alone until emptied.
        held->setPlainText(QStringLiteral("000038"));
        tonghuashun.source = AccountPage({HoldingsRow(QStringLiteral("161725"), QStringLiteral("TA2"))});
        controller()->checkTonghuashun();
        // The box keeps the user's text, while the count follows the new page's single row.
        QCOMPARE(held->toPlainText(), QStringLiteral("000038"));
        QCOMPARE(count->text(), QStringLiteral("您的基金如下：  共1支基金。"));

        // Logged out: the source box keeps the last logged-in page.
        const QString lastLoggedIn = source->toPlainText();
        tonghuashun.source = QStringLiteral("<form></form>");
        held->clear();
        controller()->checkTonghuashun();
        QVERIFY(!extract->isEnabled());
        QCOMPARE(source->toPlainText(), lastLoggedIn);
        // Emptied while logged out: the codes come from the latest page, which has none.
        QCOMPARE(held->toPlainText(), QString());

        // The clock runs the check only while page 8 shows.
        tonghuashun.source = page;
        window_->tabs()->setCurrentIndex(0);
        // 1300 ms is longer than the 1000 ms interval, so if the clock ran while tab 0 showed, at
        // least one check would have enabled the button.
        QTest::qWait(1300);
        QVERIFY(!extract->isEnabled());
        window_->tabs()->setCurrentIndex(8);
        // Up to 3000 ms leaves room for several one-second ticks after tab 8 is shown again.
        QTRY_VERIFY_WITH_TIMEOUT(extract->isEnabled(), 3000);

        click(u"按钮5");
        // Button 5 copies the last logged-in source, the page set above, to the clipboard.
        QCOMPARE(QApplication::clipboard()->text(), page);
    }

    void tonghuashunHoldingsGoOnTopWithTheirAccountIds() {
        FakeBrowser& tonghuashun = browser(TradingBrowser::Tonghuashun);
        // Rows one and three have no account id, and the last code is not in the fund table.
        tonghuashun.source = AccountPage({HoldingsRow(QStringLiteral("000038"), QString()),
                                          HoldingsRow(QStringLiteral("000250"), QStringLiteral("TA2")),
                                          HoldingsRow(QStringLiteral("161725"), QString()),
                                          HoldingsRow(QStringLiteral("999999"), QStringLiteral("TA4"))});
        controller()->checkTonghuashun();
        QCOMPARE(boxText(u"编辑框_同花顺"), QStringLiteral("000038\n000250\n161725\n999999\n"));
        // One code already in the list shows where the extracted block goes.
        test::FillCodes(myQuery(), {"110011"});

        click(u"按钮_同花顺_提取基金1");
        QCOMPARE(window_->tabs()->currentIndex(), 12);
        // 999999 is not in the fund table and is skipped.
        QCOMPARE(CodesOf(myQuery()), (std::vector<std::string>{"000038", "000250", "161725", "110011"}));
        const int extra = FundListColumns::Instance().extra;
        // The first row has no id and no row above it, so its extra column stays empty.
        QCOMPARE(myQuery().cell(0, extra), std::string());
        QCOMPARE(myQuery().cell(1, extra), std::string("TA2"));
        QCOMPARE(myQuery().cell(2, extra), std::string("TA2")); // carried from the row above
        // Exactly one notice comes from this extraction, lasting 2000 ms with sound 2.
        QCOMPARE(notices_.size(), std::size_t{1});
        QCOMPARE(notices_[0].text, QStringLiteral("卖出密文未获取！"));
        QCOMPARE(notices_[0].durationMs, 2000);
        QCOMPARE(notices_[0].sound, 2);

        // Twice: the second block lands above the first.
        click(u"按钮_同花顺_提取基金1");
        // Three more rows: 4 + 3 = 7. The new block fills rows 0 to 2, so the first block's 000038
        // moves down to row 3.
        QCOMPARE(myQuery().rowCount(), 7);
        QCOMPARE(CodesOf(myQuery())[3], std::string("000038"));
    }

    void tiantianTimerReadsTheHoldingsPage() {
        FakeBrowser& tiantian = browser(TradingBrowser::Tiantian);
        auto* timer = control<QTimer>(u"时钟4");
        auto* holdings = control<QPlainTextEdit>(u"编辑框_天天基金持仓");
        const QString summary = QStringLiteral("<tbody><tr><td>总资产（元）</td></tr></tbody>");
        const QString table = QStringLiteral(
            "<tbody><tr><td>华夏大盘（000038）</td></tr><tr><td>招商白酒（161725）</td></tr></tbody>");
        // Two tbody elements, the summary first. Only the second holds codes.
        tiantian.elements[QStringLiteral("tbody")] = QStringList{summary, table};

        // Anywhere else than the holdings page the timer does nothing.
        tiantian.load(QUrl(QStringLiteral("https://trade.1234567.com.cn/login")));
        tiantian.calls.clear();
        controller()->checkTiantian();
        // Not even the tbody read happens away from the holdings page, and the interval stays at
        // one second.
        QVERIFY(tiantian.calls.isEmpty());
        QCOMPARE(timer->interval(), 1000);

        tiantian.load(QUrl(QStringLiteral("https://trade.1234567.com.cn/MyAssets/hold?spm=l")));
        // After the load, a timer tick reads the tbody elements and fills the box with the table's
        // codes in row order. The source box gets the matching tbody, and the interval rises to
        // five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(holdings->toPlainText(), QStringLiteral("000038\n161725\n"), 3000);
        QCOMPARE(boxText(u"编辑框_天天基金网页源码"), table);
        QCOMPARE(timer->interval(), 5000);
        QVERIFY(timer->isActive());

        // No match: the box keeps its codes, the source box shows the page.
        tiantian.elements[QStringLiteral("tbody")] = QStringList{summary};
        // With no matching tbody, the codes stay and the source box shows the only tbody read.
        controller()->checkTiantian();
        QCOMPARE(holdings->toPlainText(), QStringLiteral("000038\n161725\n"));
        QCOMPARE(boxText(u"编辑框_天天基金网页源码"), summary);
    }

    void tiantianHoldingsAreCleanedBeforeTheList() {
        // The expected list shows the cleaning: 250 padded to 000250 and kept once, abc and the
        // empty line dropped, and the ten-digit line dropped, before the existing 110011.
        control<QPlainTextEdit>(u"编辑框_天天基金持仓")
            ->setPlainText(QStringLiteral("250\n250\nabc\n\n161725\n0001100111\n"));
        test::FillCodes(myQuery(), {"110011"});
        click(u"按钮_登录资料_提取基金3");
        QCOMPARE(window_->tabs()->currentIndex(), 12);
        QCOMPARE(CodesOf(myQuery()), (std::vector<std::string>{"000250", "161725", "110011"}));
    }

    void buyPagesOpenOncePerCleanCode() {
        control<QPlainTextEdit>(u"编辑框_批量查询")
            ->setPlainText(QStringLiteral("38\n000038\n161725,100,1.2\nx/../../\n110011\n"));
        click(u"按钮26");
        const QList<QUrl> links = RecordedBrowserLinks();
        QCOMPARE(links.size(), 2);
        QCOMPARE(links[0].toString(),
                 QStringLiteral("https://trade.1234567.com.cn/FundtradePage/default2.aspx?fc=000038"));
        QCOMPARE(links[1].toString(),
                 QStringLiteral("https://trade.1234567.com.cn/FundtradePage/default2.aspx?fc=110011"));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Removed after the application object exists and before any slot runs.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    TradingPagesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TradingPages_test.moc"
