/*
 * Drives the portfolio page of a shown MainWindow the way a user does, against a local fixture
 * server that answers the per-fund estimate paths and against a two-fund ranked table rewritten
 * before each test. initTestCase points the app's folders at a temporary root once. init then
 * builds a new server, settings file, routes, table and window for every test, and sends the
 * controller's notices into notices_. cleanup tears these down and clears the shared portfolio
 * list and the message-box seam, so each test starts with both empty. The tests check totals
 * derived from typed cells, loading and saving the code file, the estimate cycle including a
 * failing service, and the cap on the refresh box.
 */
#include "lists/CellEditor.h"
#include "lists/ListInteractions.h"
#include "portfolio/PortfolioController.h"
#include "shell/AppContext.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxes.h"
#include "support/GuiTestFolders.h"

#include "fixtures/FixtureServer.h"
#include "fixtures/ServiceFixtures.h"
#include "fund/FundTable.h"
#include "lists/CodeFile.h"
#include "lists/FundList.h"
#include "platform/ServiceAddresses.h"
#include "platform/TableStore.h"
#include "portfolio/PortfolioColumns.h"
#include "shell/Utf8Text.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace fs;
using namespace fs::gui;
using namespace fs::portfolio;
using fixtures::FixtureResponse;

namespace {

// Upper bound, in milliseconds, on waiting for the window to report that startup has finished.
constexpr int kStartupWaitMs = 20000;
// Tab index of the portfolio page. The load test expects the load button to switch to it.
constexpr int kPortfolioPage = 11;

struct Notice {
    int durationMs;
    QString text;
    int sound;
};

// The ranked table the portfolio prices against.
void WriteRankedTable() {
    // QVERIFY returns from this void function on failure, so a failed open or append leaves the
    // table partly written and the test failed.
    TableStore store;
    QVERIFY(store.Open(FundTable::RankedPath(), FundTable::Layout()));
    const struct {
        const char* code;
        const char* name;
        double netValue;
        double dayChange;
    } funds[] = {{"000001", "成长混合", 1.6, 1.25}, {"000002", "稳健债券", 2, -0.5}};
    for (const auto& fund : funds) {
        QVERIFY(store.AppendBlank());
        store.WriteField(FundTable::Code, fund.code);
        store.WriteField(FundTable::Name, fund.name);
        store.WriteField(FundTable::NetValue, fund.netValue);
        store.WriteField(FundTable::DayChange, fund.dayChange);
        store.WriteField(FundTable::NetDate, "2024-03-12");
    }
    QVERIFY(store.CloseAll());
}

} // namespace

class PortfolioPageTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir root_;
    std::unique_ptr<fixtures::FixtureServer> server_;
    std::unique_ptr<MainWindow> window_;
    PortfolioController* controller_ = nullptr;
    std::vector<Notice> notices_;

    // The portfolio list lives in the app context, outside the window, which is why cleanup clears
    // it separately.
    FundList& list() { return AppContext::Instance().portfolioList(); }
    QTabWidget* tabs() const { return window_->findChild<QTabWidget*>(QStringLiteral("高级选择夹1")); }
    template <typename T> T* control(const char16_t* name) const {
        // Unlike the list-tool window, this searches the whole window, because the settings and
        // batch-query controls are used as well.
        return window_->findChild<T*>(QString::fromUtf16(name));
    }
    QString box(const char16_t* name) const { return control<QLineEdit>(name)->text(); }
    QTableView* view() const { return control<QTableView>(u"超级列表框7"); }

    // Double-clicks a cell as a user does (the first click makes the row
    // current) and types into the editor that opens, ending with Enter. A
    // row past the last is reached by double-clicking just below the list's
    // rows, where the new empty row appears.
    void typeInto(int row, int column, const QString& text) {
        // The portfolio tab must be current so the view is visible and its cells have real
        // positions to click.
        tabs()->setCurrentIndex(kPortfolioPage);
        QTableView* table = view();
        const int rows = table->model()->rowCount();
        // Scrolls to the target row, or to the last row when the target is past the end, so that
        // its position can be computed.
        if (rows > 0) {
            table->scrollTo(table->model()->index(std::min(row, rows - 1), column));
        }
        QCoreApplication::processEvents();
        // For a row past the end, the click lands 5 px into the column and 3 px below the last
        // row, or 5 px from the top when the list is empty.
        const QPoint pos =
            row < rows
                ? table->visualRect(table->model()->index(row, column)).center()
                : QPoint(table->columnViewportPosition(column) + 5,
                         rows == 0 ? 5
                                   : table->rowViewportPosition(rows - 1) + table->rowHeight(rows - 1) + 3);
        // The single click comes first, making the row current, and then the double click opens
        // the shared cell editor.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, pos);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, pos);
        auto* editor = control<QLineEdit>(u"编辑框_列表框");
        QVERIFY(editor->isVisible());
        // Selecting all first makes the typed text replace the cell instead of adding to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Enter commits the edit and must close the editor.
        QVERIFY(!editor->isVisible());
    }

    // Polls for up to 10 s until the controller reports that no estimate is running.
    void waitForEstimate() { QTRY_VERIFY_WITH_TIMEOUT(!controller_->isEstimating(), 10000); }

    // Requests to the estimate service (the holdings estimate behind it asks
    // other paths).
    std::size_t estimateRequests() const {
        // Requests outside /js/ are ignored, so only the estimate calls are counted, one per fund
        // asked.
        const std::vector<fixtures::RecordedRequest> requests = server_->Requests();
        return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), [](const auto& request) {
            return request.path.starts_with("/js/");
        }));
    }

private Q_SLOTS:
    void initTestCase() {
        // Runs once: the app folders point at the temporary root, with the home folder created
        // inside it.
        QVERIFY(test::UseOwnFolders(root_, root_.filePath(QStringLiteral("home"))));
        QDir().mkpath(root_.filePath(QStringLiteral("home")));
    }

    void init() {
        // A new server for each test starts with no recorded requests, so the request counts in a
        // test start at zero.
        server_ = std::make_unique<fixtures::FixtureServer>();
        QVERIFY(server_->Running());
        const std::string home = root_.filePath(QStringLiteral("home")).toStdString();
        // jj.txt is removed so no file from an earlier test is present in the home folder.
        QFile::remove(QString::fromStdString(home + "/jj.txt"));
        // The settings file is written from the running server before the window reads it.
        QVERIFY(fixtures::ServiceFixtures::WriteSettingsFile(home + "/" + std::string(kSettingsFileName),
                                                             *server_));
        // 000001 answers with an estimate of 0.5, while 000002 answers with an empty payload and
        // so gets no estimate.
        server_->Route("GET", "/js/000001.js",
                       FixtureResponse::Text(R"(jsonpgz({"fundcode":"000001","gszzl":"0.5"});)"));
        server_->Route("GET", "/js/000002.js", FixtureResponse::Text("jsonpgz();"));
        QFile::remove(QString::fromStdString(FundTable::RankedPath()));
        WriteRankedTable();
        list().clear();
        ResetMessageBoxSeam();

        // The window is built after the table and the settings exist, shown at a fixed size, and
        // made active so that mouse and key events reach it.
        window_ = std::make_unique<MainWindow>();
        window_->resize(1392, 719);
        window_->show();
        QTRY_VERIFY_WITH_TIMEOUT(window_->isStartupFinished(), kStartupWaitMs);
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        controller_ = window_->findChild<PortfolioController*>();
        QVERIFY(controller_ != nullptr);
        notices_.clear();
        // The sink replaces the controller's own notice display, so notices are recorded and not
        // shown.
        controller_->setNoticeSink([this](int durationMs, const QString& text, int sound) {
            notices_.push_back({durationMs, text, sound});
        });
    }

    void cleanup() {
        // The window goes first, then the server it talks to; the shared list and the seam are
        // reset last.
        window_->close();
        window_.reset();
        server_.reset();
        list().clear();
        ResetMessageBoxSeam();
    }

    // 1000 shares bought at 1.5 and priced at 1.6 give a market value of 1600. The profit is 97.75
    // rather than 100 because the buy fee of the settings page takes 2.25, and setting that fee to
    // 0 at the end gives 100. The total rate 6.11% is 97.75/1600, and yesterday's profit of 20 is
    // 1.25% of 1600.
    void typedHoldingChangesTheTotals() {
        QCOMPARE(box(u"编辑框_我的收益_总市值"), QStringLiteral("0"));
        typeInto(0, kCodeColumn, QStringLiteral("000001"));
        QCOMPARE(list().rowCount(), 1);
        QCOMPARE(Q(list().cell(0, kNameColumn)), QStringLiteral("成长混合"));
        typeInto(0, kSharesColumn, QStringLiteral("1000"));
        typeInto(0, kPriceColumn, QStringLiteral("1.5"));
        QCOMPARE(Q(list().cell(0, kMarketValueColumn)), QStringLiteral("1600"));
        QTRY_COMPARE(box(u"编辑框_我的收益_总市值"), QStringLiteral("1600"));
        QCOMPARE(box(u"编辑框_我的收益_总盈亏"), QStringLiteral("97.75"));
        QCOMPARE(box(u"编辑框_我的收益_总收益率"), QStringLiteral("6.11%"));
        QCOMPARE(box(u"编辑框_我的收益_昨盈亏"), QStringLiteral("20"));
        QCOMPARE(box(u"编辑框_我的收益_昨收益率"), QStringLiteral("1.25%"));

        // Quick fill: a market value alone gives the profit, in a new row.
        control<QCheckBox>(u"选择框_我的收益_快速填写")->setChecked(true);
        // Typing past the last row appends row 1.
        typeInto(1, kCodeColumn, QStringLiteral("000002"));
        QCOMPARE(list().rowCount(), 2);
        // Quick fill derives the rest from the market value: 9800 at a net value of 2 gives 4900
        // shares. The totals become 1600+9800=11400 and 97.75-200=-102.25.
        typeInto(1, kMarketValueColumn, QStringLiteral("9800"));
        QCOMPARE(Q(list().cell(1, kProfitColumn)), QStringLiteral("-200"));
        QCOMPARE(Q(list().cell(1, kSharesColumn)), QStringLiteral("4900"));
        QTRY_COMPARE(box(u"编辑框_我的收益_总市值"), QStringLiteral("11400"));
        QCOMPARE(box(u"编辑框_我的收益_总盈亏"), QStringLiteral("-102.25"));

        // The fee of the settings page counts.
        control<QLineEdit>(u"编辑框_买入手续费")->setText(QStringLiteral("0"));
        typeInto(0, kPriceColumn, QStringLiteral("1.5"));
        QCOMPARE(Q(list().cell(0, kProfitColumn)), QStringLiteral("100"));
    }

    void loadsEstimatesAndSaves() {
        QFile file(QString::fromStdString(CodeFilePath()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Three lines are written. 999999 is not in the ranked table, so only two rows load, and
        // 000002 keeps 3, its line number, as its number. The total is 1600 plus 500×2, which is
        // 2600.
        file.write("000001,1000,1.5\r\n999999,5,5\r\n000002,500,2,2024-01-05\r\n");
        file.close();
        tabs()->setCurrentIndex(0);
        QTest::mouseClick(control<QPushButton>(u"按钮_我的收益_读取自选基金"), Qt::LeftButton);
        QCOMPARE(tabs()->currentIndex(), kPortfolioPage);
        QCOMPARE(list().rowCount(), 2);
        QCOMPARE(Q(list().cell(1, kNumberColumn)), QStringLiteral("3"));
        QCOMPARE(box(u"编辑框_我的收益_总市值"), QStringLiteral("2600"));
        QCOMPARE(box(u"编辑框_我的收益_今盈亏"), QString());

        auto* button = control<QPushButton>(u"按钮_我的收益_预测今日");
        // While the estimate runs, the button is disabled and the controller reports that it is
        // estimating.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(controller_->isEstimating());
        QVERIFY(!button->isEnabled());
        // The timer's estimate waits for the button's.
        control<QRadioButton>(u"单选框_自动刷新")->setChecked(true);
        control<QLineEdit>(u"编辑框_我的收益_刷新")->setText(QStringLiteral("0"));
        controller_->updateTotals();
        waitForEstimate();
        QVERIFY(button->isEnabled());
        QCOMPARE(estimateRequests(), 2u);
        // Fund 000001 gains 0.5% of 1600, which is 8. The total rate 0.31 is 8/2600 as a percent,
        // rounded. Fund 000002 received an empty payload and keeps an empty estimate.
        QCOMPARE(Q(list().cell(0, kEstimateColumn)), QStringLiteral("0.5"));
        QCOMPARE(Q(list().cell(0, kTodayGainColumn)), QStringLiteral("8"));
        QCOMPARE(Q(list().cell(1, kEstimateColumn)), QString());
        QCOMPARE(box(u"编辑框_我的收益_今盈亏"), QStringLiteral("8"));
        QCOMPARE(box(u"编辑框_我的收益_今收益率"), QStringLiteral("0.31"));
        QVERIFY(notices_.size() == 1); // the load's notice only

        // The service withdrawn: one notice, and auto refresh stops asking.
        server_->Route("GET", "/js/*", FixtureResponse::Status(404, "<html>404</html>"));
        QTest::mouseClick(button, Qt::LeftButton);
        waitForEstimate();
        QCOMPARE(Q(list().cell(0, kEstimateColumn)), QString());
        QCOMPARE(notices_.size(), 2u);
        QCOMPARE(notices_.back().sound, 2);
        QVERIFY(notices_.back().text.contains(QStringLiteral("2026")));
        QVERIFY(controller_->isAutoRefreshPaused());
        const std::size_t asked = server_->RequestCount();
        // While paused, two calls to updateTotals make no request at all.
        controller_->updateTotals();
        controller_->updateTotals();
        QVERIFY(!controller_->isEstimating());
        QCOMPARE(server_->RequestCount(), asked);
        const std::size_t estimatesAsked = estimateRequests();
        // The button asks again.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!controller_->isAutoRefreshPaused());
        waitForEstimate();
        QCOMPARE(estimateRequests(), estimatesAsked + 2);

        // Saving writes the priced rows and keeps the fund the table lacks.
        SetNextMessageBoxAnswers({BoxAnswer::Ok});
        QTest::mouseClick(control<QPushButton>(u"按钮_我的收益_保存列表基金"), Qt::LeftButton);
        QCOMPARE(ShownMessageBoxes().size(), 1u);
        QCOMPARE(ShownMessageBoxes().front().text, QStringLiteral("保存成功"));
        QCOMPARE(ShownMessageBoxes().front().title, QString());
        // The priced rows are written first, with 000001 getting a trailing empty date field. The
        // fund the table lacks, 999999, comes after them, as it was read.
        const QString saved = QStringLiteral("000001,1000,1.5,\r\n000002,500,2,2024-01-05\r\n999999,5,5\r\n");
        QCOMPARE(Q(ReadCodeFile()), saved);
        // The batch-query box receives three lines.
        QCOMPARE(control<QPlainTextEdit>(u"编辑框_批量查询")->toPlainText().count(QLatin1Char('\n')), 3);

        // An emptied list is refused.
        ResetMessageBoxSeam();
        SetNextMessageBoxAnswers({BoxAnswer::Ok});
        // The queued Ok lets the clear go ahead. Saving the emptied list is then refused, and the
        // file keeps its earlier contents.
        QTest::mouseClick(control<QPushButton>(u"按钮_我的收益_清空"), Qt::LeftButton);
        QCOMPARE(list().rowCount(), 0);
        QTest::mouseClick(control<QPushButton>(u"按钮_我的收益_保存列表基金"), Qt::LeftButton);
        QCOMPARE(ShownMessageBoxes().front().text, QStringLiteral("失败！，因无表项，禁止保存！"));
        QCOMPARE(Q(ReadCodeFile()), saved);
    }

    // The box starts at 60. Typed values up to 60 are kept, and anything above ends as 60, checked
    // after every typed value.
    void refreshBoxNeverGoesAboveSixty() {
        auto* refresh = control<QLineEdit>(u"编辑框_我的收益_刷新");
        QCOMPARE(refresh->text(), QStringLiteral("60"));
        for (const auto& [typed, kept] : {std::pair{"45", "45"}, {"60", "60"}, {"75", "60"}, {"600", "60"}}) {
            refresh->clear();
            QTest::keyClicks(refresh, QString::fromLatin1(typed));
            QCOMPARE(refresh->text(), QString::fromLatin1(kept));
        }
    }
};

QTEST_MAIN(PortfolioPageTest)
#include "PortfolioPage_test.moc"
