// The trading-site pages in the real embedded browser (Qt WebEngine, drawn
// offscreen in software) against the fixture server's two trading sites and
// news page.

#include "support/FixturePorts.h"
#include "support/FixtureProgram.h"
#include "support/GuiTestFolders.h"

#include "lists/FundListColumns.h"
#include "shell/AppContext.h"
#include "shell/MainWindow.h"
#include "trading/BrowserControl.h"
#include "trading/BrowserEnvironment.h"
#include "trading/TradingPagesController.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace fs;
using namespace fs::gui;

namespace {

// One timeout in milliseconds, shared by every wait here: fixture start, the download, window
// startup, page loads and script answers.
constexpr int kWaitMs = 60000;

} // namespace

// One window and one fixture process are created in initTestCase and shared by all slots. Slots
// run in declaration order, so each one sees the browser state the earlier ones left behind.
class EmbeddedBrowserTest : public QObject {
    Q_OBJECT

public:
    // The home path comes from main, where the folders were set up before QApplication existed.
    explicit EmbeddedBrowserTest(QString home) : home_(std::move(home)) {}

private:
    QString home_;
    // The fixture server process; cleanupTestCase kills it.
    std::unique_ptr<QProcess> fixtures_;
    std::unique_ptr<MainWindow> window_;

    QTabWidget* tabs() const { return window_->findChild<QTabWidget*>(QStringLiteral("高级选择夹1")); }
    // Searches only below the tab widget, by an object name given as a UTF-16 literal.
    template <typename T> T* control(const char16_t* name) const {
        return tabs()->findChild<T*>(QString::fromUtf16(name));
    }
    // Asks the window's TradingPagesController for the browser of the given kind.
    BrowserControl* browser(TradingBrowser which) const {
        return window_->findChild<TradingPagesController*>()->browser(which);
    }
    // The query list of the AppContext instance, shared with the window, so whatever the window
    // writes to it can be read here directly.
    FundList& myQuery() const { return AppContext::Instance().myQueryList(); }

    // The answers are kept in shared state: one arriving after the wait has
    // given up must not write into a frame that is gone.
    template <typename Answer> struct PendingAnswer {
        Answer value;
        bool done = false;
    };
    // The page source as the browser has it now.
    static QString PageSource(BrowserControl& browser) {
        // The callback holds its own copy of the shared_ptr, so the answer's state lives as long
        // as either this frame or a pending callback. The wait's result is ignored and done alone
        // decides what is returned.
        const auto answer = std::make_shared<PendingAnswer<QString>>();
        browser.readPageSource([answer](const QString& text) {
            answer->value = text;
            answer->done = true;
        });
        static_cast<void>(QTest::qWaitFor([&] { return answer->done; }, kWaitMs)); // late: empty
        return answer->done ? answer->value : QString();
    }
    // Same pattern for the HTML of every element with the given tag. An empty list means either no
    // such element or no answer in time.
    static QStringList ElementsHtml(BrowserControl& browser, const QString& tag) {
        const auto answer = std::make_shared<PendingAnswer<QStringList>>();
        browser.readElementsHtml(tag, [answer](const QStringList& list) {
            answer->value = list;
            answer->done = true;
        });
        static_cast<void>(QTest::qWaitFor([&] { return answer->done; }, kWaitMs)); // late: empty
        return answer->done ? answer->value : QStringList();
    }
    static void WaitForPath(BrowserControl& browser, const QString& path) {
        // Compares the path only, so the check holds whichever host, port or query the fixture's
        // pages use.
        QTRY_COMPARE_WITH_TIMEOUT(browser.currentUrl().path(), path, kWaitMs);
        // Loaded, not just asked for: the page answers a script. Once seen it
        // counts, since the check is made again after the wait, and a page the
        // program reloads at that moment would answer nothing.
        bool loaded = false;
        QTRY_VERIFY_WITH_TIMEOUT(loaded = loaded || !ElementsHtml(browser, QStringLiteral("body")).isEmpty(),
                                 kWaitMs);
    }

private Q_SLOTS:
    // The order of steps matters: the fixture server must be up before the download, and the
    // window is built only after both, then waited on until its startup finishes.
    void initTestCase() {
        QVERIFY(EmbeddedBrowsersEnabled());
        const QString settings = home_ + QStringLiteral("/peizhi.ini");
        fixtures_ = std::make_unique<QProcess>();
        QStringList arguments{QStringLiteral("--port"), QStringLiteral("0"),      QStringLiteral("--funds"),
                              QStringLiteral("200"),    QStringLiteral("--seed"), QStringLiteral("11")};
        // The extra flag is passed only when FixturePortPerService asks for it.
        if (fs::test::FixturePortPerService()) {
            arguments << QStringLiteral("--port-per-service");
        }
        const QString error = fs::test::StartFixtureProgram(*fixtures_, settings, arguments, kWaitMs);
        // An empty error text means the fixture program started. Otherwise the text becomes the
        // failure message.
        QVERIFY2(error.isEmpty(), qPrintable(error));

        // The market into the fund tables, so that held codes are found there.
        QProcess download;
        // Runs the command-line program found relative to the application, with the same home
        // folder the test uses.
        download.start(fs::test::ProgramBesideApp(QStringLiteral("../cli/fundscorer-cli")),
                       {QStringLiteral("--home"), home_, QStringLiteral("download")});
        QVERIFY(download.waitForFinished(kWaitMs));
        // On a non-zero exit, the program's error output becomes the failure message.
        QVERIFY2(download.exitCode() == 0, download.readAllStandardError().constData());

        window_ = std::make_unique<MainWindow>();
        window_->show();
        QTRY_VERIFY_WITH_TIMEOUT(window_->isStartupFinished(), kWaitMs);
    }

    void cleanupTestCase() {
        // Each part is checked, since initTestCase can fail before creating it. The window closes
        // before the fixture server it talks to is killed.
        if (window_) {
            window_->close();
            window_.reset();
        }
        if (fixtures_) {
            fixtures_->kill();
            // Waits for the killed process to exit before the test returns.
            fixtures_->waitForFinished();
        }
    }

    void newsPageShowsOnTheHomePage() {
        BrowserControl* news = browser(TradingBrowser::News);
        QVERIFY(news != nullptr);
        WaitForPath(*news, QStringLiteral("/7x24/"));
        // Every h1 element's HTML is joined, so the heading text can sit in any of them.
        QVERIFY(ElementsHtml(*news, QStringLiteral("h1"))
                    .join(QString())
                    .contains(QStringLiteral("7x24小时全球财经快讯")));
    }

    void scriptValuesStayValuesAndPasswordsStayOutOfTheSource() {
        BrowserControl* tonghuashun = browser(TradingBrowser::Tonghuashun);
        WaitForPath(*tonghuashun, QStringLiteral("/login/loginInit.action"));
        const QString title = ElementsHtml(*tonghuashun, QStringLiteral("title")).join(QString());
        // The account value contains a quote, a brace and script that would change the title if it
        // were pasted into script unquoted. The title matching the one read before shows the text
        // arrived as a plain value.
        tonghuashun->setElementAttribute(QStringLiteral("id==cardOrCustId"), QStringLiteral("value"),
                                         QStringLiteral("x\"});document.title='changed';//"));
        tonghuashun->setElementAttribute(QStringLiteral("id==tradePassword"), QStringLiteral("value"),
                                         QStringLiteral("s3cret-pass"));
        const QString source = PageSource(*tonghuashun);
        // The password set in the field must not appear in the page source read afterwards.
        QVERIFY(!source.contains(QStringLiteral("s3cret-pass")));
        QCOMPARE(ElementsHtml(*tonghuashun, QStringLiteral("title")).join(QString()), title);
    }

    void tonghuashunLoginYieldsTheHeldFunds() {
        BrowserControl* tonghuashun = browser(TradingBrowser::Tonghuashun);
        WaitForPath(*tonghuashun, QStringLiteral("/login/loginInit.action"));
        control<QLineEdit>(u"编辑框_同花顺_账号")->setText(QStringLiteral("13800000000"));
        control<QLineEdit>(u"编辑框_同花顺_密码")->setText(QStringLiteral("s3cret-pass"));
        // The program's own account fields are filled and its login button is clicked on tab 8.
        // The page is expected to move on by itself from there.
        tabs()->setCurrentIndex(8);
        QTest::mouseClick(control<QPushButton>(u"按钮4"), Qt::LeftButton);

        // The login form lands on /pc/, which leads on to the account page.
        WaitForPath(*tonghuashun, QStringLiteral("/account/index/"));
        auto* held = control<QPlainTextEdit>(u"编辑框_同花顺");
        QTRY_VERIFY_WITH_TIMEOUT(!held->toPlainText().isEmpty(), kWaitMs);
        QVERIFY(control<QPushButton>(u"按钮_同花顺_提取基金")->isEnabled());
        const QString source = control<QPlainTextEdit>(u"编辑框_网页源码")->toPlainText();
        QVERIFY(source.contains(QStringLiteral("密码设置")));
        QVERIFY(!source.contains(QStringLiteral("s3cret-pass")));
        // One code per line, with empty lines dropped, so the count matches the rows expected in
        // the list.
        const QStringList codes = held->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!codes.isEmpty());

        // Cleared first, so the row count after extraction equals the number of held codes
        // exactly.
        myQuery().clear();
        QTest::mouseClick(control<QPushButton>(u"按钮_同花顺_提取基金1"), Qt::LeftButton);
        // Extraction switches to tab 12 and writes the codes in the box's order, each with an
        // extra column starting with TA.
        QCOMPARE(tabs()->currentIndex(), 12);
        QCOMPARE(myQuery().rowCount(), codes.size());
        for (int row = 0; row < codes.size(); ++row) {
            QCOMPARE(QString::fromStdString(std::string(myQuery().cell(row, 1))), codes[row]);
            QVERIFY(myQuery().cell(row, FundListColumns::Instance().extra).starts_with("TA"));
        }
    }

    void tiantianHoldingsPageYieldsTheHeldFunds() {
        BrowserControl* tiantian = browser(TradingBrowser::Tiantian);
        WaitForPath(*tiantian, QStringLiteral("/login"));
        tabs()->setCurrentIndex(4);
        // The demo site's stand-in for scanning the QR code.
        tiantian->clickElement(QStringLiteral("id==demoScan"));
        WaitForPath(*tiantian, QStringLiteral("/MyAssets/hold"));
        auto* holdings = control<QPlainTextEdit>(u"编辑框_天天基金持仓");
        QTRY_VERIFY_WITH_TIMEOUT(!holdings->toPlainText().isEmpty(), kWaitMs);
        // The source box must start with a tbody element, not with the whole page.
        QVERIFY(control<QPlainTextEdit>(u"编辑框_天天基金网页源码")
                    ->toPlainText()
                    .startsWith(QStringLiteral("<tbody")));
        const QStringList codes = holdings->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);

        myQuery().clear();
        QTest::mouseClick(control<QPushButton>(u"按钮_登录资料_提取基金3"), Qt::LeftButton);
        QCOMPARE(tabs()->currentIndex(), 12);
        QCOMPARE(myQuery().rowCount(), codes.size());
        // Only the first row's code is compared, against the first line of the holdings box.
        QCOMPARE(QString::fromStdString(std::string(myQuery().cell(0, 1))), codes.first());
    }

    // The browser's own pages speak the program's language, not the
    // system's: a refused connection is told in Chinese.
    void pagesOfTheBrowserItselfAreChinese() {
        BrowserControl* news = browser(TradingBrowser::News);
        news->navigate(QUrl(QStringLiteral("http://127.0.0.1:9/")));
        QString source;
        // PageSource is called again on each try and its result is kept in source, so a failure
        // message shows the start of the last page read.
        QTRY_VERIFY2_WITH_TIMEOUT((source = PageSource(*news)).contains(QStringLiteral("无法访问")),
                                  qPrintable(source.left(300)), kWaitMs);
    }
};

int main(int argc, char** argv) {
    QTemporaryDir root;
    const QString home = root.path() + QStringLiteral("/home");
    // If the folders cannot be switched or the home folder cannot be made, the program returns 1.
    // The short-circuit skips mkpath when the first step fails.
    if (!fs::test::UseOwnFolders(root, home) || !QDir().mkpath(home)) {
        return 1;
    }
    // This test is the one that wants the browsers.
    qunsetenv("FUNDSCORER_NO_BROWSER");
    // Called after the environment variable is removed and before QApplication is constructed.
    PrepareEmbeddedBrowsers();
    QApplication app(argc, argv);
    EmbeddedBrowserTest test(home);
    return QTest::qExec(&test, argc, argv);
}

#include "EmbeddedBrowser_test.moc"
