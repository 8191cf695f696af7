/*
 * Runs the holdings, stock rating and fund trend pages through the real main window against a
 * fixture server. init gives every test a fresh home directory, a new fixture process given that
 * home's settings file path, and a window whose market download has finished; cleanup tears these
 * down. Tests press buttons by object name, wait on each page's BatchJob finished signal, and read
 * results from the controllers' lists and charts and from the widgets. Notices from the holdings
 * page, and in one test from the trend page, go into notices_ instead of popups.
 */
#include "analysis/FundTrendController.h"
#include "analysis/HoldingsController.h"
#include "analysis/StockRatingController.h"
#include "download/DownloadController.h"
#include "lists/ListInteractions.h"
#include "shell/AppContext.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxes.h"
#include "support/FixtureProgram.h"
#include "support/SilentPort.h"

#include "analysis/HoldingsColumns.h"
#include "fund/FundTable.h"
#include "platform/IniFile.h"
#include "platform/ServiceAddresses.h"
#include "platform/TableStore.h"
#include "ranking/RankingFill.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace fs;
using namespace fs::gui;
using fs::test::SilentPort;

namespace {

// One minute, used for the fixture start, window startup, the download and every batch wait.
constexpr int kWaitMs = 60000;

// Returns true at the first pixel that differs from colour, so a blank canvas or an empty image
// gives false.
bool AnyPixelNot(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != colour) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

// The three pages as a user drives them, against the fixture server.
class AnalysisPagesTest : public QObject {
    Q_OBJECT

private:
    // The settings file sits in the home subdirectory that FUNDSCORER_HOME points at.
    QString settingsPath() const { return home_->filePath(QStringLiteral("home/peizhi.ini")); }

    // The fixture program gets port 0, 60 funds and seed 4; an empty returned string means it
    // started.
    void startFixtures() {
        fixtures_ = std::make_unique<QProcess>();
        const QString error = fs::test::StartFixtureProgram(*fixtures_, settingsPath(),
                                                            {QStringLiteral("--port"), QStringLiteral("0"),
                                                             QStringLiteral("--funds"), QStringLiteral("60"),
                                                             QStringLiteral("--seed"), QStringLiteral("4")},
                                                            kWaitMs);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Waits for startup, then runs one full download and waits for its single downloadFinished, so
    // the ranked table is filled before the controllers are looked up. The notice sink keeps
    // holdings notices as text in notices_.
    void openWindowWithMarket() {
        window_ = std::make_unique<MainWindow>();
        window_->show();
        QTRY_VERIFY_WITH_TIMEOUT(window_->isStartupFinished(), kWaitMs);
        auto* download = window_->findChild<DownloadController*>();
        QSignalSpy downloaded(download, &DownloadController::downloadFinished);
        download->startDownload();
        QTRY_COMPARE_WITH_TIMEOUT(downloaded.count(), 1, kWaitMs);
        holdings_ = window_->findChild<HoldingsController*>();
        ratings_ = window_->findChild<StockRatingController*>();
        trend_ = window_->findChild<FundTrendController*>();
        QVERIFY(holdings_ && ratings_ && trend_);
        holdings_->setNoticeSink([this](int, const QString& text, int) { notices_ << text; });
    }

    // The first `count` funds of the ranked table, into 【我的查询】.
    void fillMyQuery(int count) {
        // The hold lasts only for the inner block, which reads the first count codes from the
        // first record onward; it ends before the list is filled from the same store.
        TableStore& tables = AppContext::Instance().tables();
        std::vector<std::string> codes;
        {
            const auto hold = tables.Hold();
            tables.GoFirst();
            for (int i = 0; i < count; ++i, tables.Skip()) {
                codes.push_back(tables.ReadText(FundTable::Code));
            }
        }
        FundList& myQuery = AppContext::Instance().myQueryList();
        myQuery.clear();
        AddFundsByCode(myQuery, tables, codes, {}, true);
    }

    // Fails the test if the named button is missing or disabled, instead of silently clicking
    // nothing.
    void click(const QString& name) {
        auto* button = window_->findChild<QAbstractButton*>(name);
        QVERIFY2(button != nullptr, qPrintable(name));
        QVERIFY2(button->isEnabled(), qPrintable(name));
        button->click();
    }

    // Clicks and waits for the page's batch to end.
    void clickAndWait(const QString& name, BatchJob& job) {
        // The spy is made before the click, so a batch that ends during the click is still
        // counted.
        QSignalSpy finished(&job, &BatchJob::finished);
        click(name);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
    }

    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<QProcess> fixtures_;
    std::unique_ptr<MainWindow> window_;
    // Found as children of the window in openWindowWithMarket; they are null until then.
    HoldingsController* holdings_ = nullptr;
    StockRatingController* ratings_ = nullptr;
    FundTrendController* trend_ = nullptr;
    QStringList notices_;

private Q_SLOTS:
    // Every test gets its own home, fixture server and window, so nothing carries over except
    // AppContext, which cleanup clears.
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
        QDir().mkpath(home_->filePath(QStringLiteral("home")));
        qputenv("FUNDSCORER_HOME", home_->filePath(QStringLiteral("home")).toUtf8());
        ResetMessageBoxSeam();
        notices_.clear();
        startFixtures();
        openWindowWithMarket();
    }

    // The window closes before the fixture server is killed. 我的查询 is cleared because the
    // AppContext singleton outlives the window.
    void cleanup() {
        if (window_) {
            window_->close();
            window_.reset();
        }
        AppContext::Instance().myQueryList().clear();
        if (fixtures_) {
            fixtures_->kill();
            fixtures_->waitForFinished();
            fixtures_.reset();
        }
        home_.reset();
    }

    // Five funds give five fund rows and more than five stock rows, the first numbered 1-1. The
    // fund view is 390 wide, the slider width after a query.
    void holdingsOfMyQueryThenDiagnosisThenRatings() {
        fillMyQuery(5);
        clickAndWait(QStringLiteral("按钮_显示持仓信息"), holdings_->job());
        FundList& funds = holdings_->funds();
        FundList& stocks = holdings_->stocks();
        QCOMPARE(funds.rowCount(), 5);
        QVERIFY(stocks.rowCount() > 5);
        QCOMPARE(QString::fromUtf8(stocks.cell(0, 0).data()), QStringLiteral("1-1"));
        QCOMPARE(window_->findChild<QTableView*>(QStringLiteral("超级列表框_基金持仓1"))->width(), 390);

        // Diagnosis must score at least one stock, fill the first fund's score sum and weighted
        // score, and put text containing 综合得分 on the clipboard.
        clickAndWait(QStringLiteral("按钮_基金持仓_获取股票信息"), holdings_->job());
        int diagnosed = 0;
        for (int row = 0; row < stocks.rowCount(); ++row) {
            diagnosed += !stocks.cell(row, holdings::kStockScore).empty();
        }
        QVERIFY(diagnosed > 0);
        QVERIFY(!funds.cell(0, holdings::kFundStockScoreSum).empty());
        QVERIFY(!funds.cell(0, holdings::kFundWeightedScore).empty());
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("综合得分")));

        clickAndWait(QStringLiteral("按钮_基金持仓_获取股票评级基金"), holdings_->job());
        QVERIFY(!funds.cell(0, holdings::kFundRatingScore).empty());
        QVERIFY(!stocks.cell(0, holdings::kStockRatingScore).empty());

        // A second query lists the funds once and every stock again.
        const int stockRows = stocks.rowCount();
        // Funds are replaced while stocks are appended, so the stock count doubles.
        clickAndWait(QStringLiteral("按钮_显示持仓信息"), holdings_->job());
        QCOMPARE(funds.rowCount(), 5);
        QCOMPARE(stocks.rowCount(), 2 * stockRows);

        click(QStringLiteral("按钮_基金持仓_清空"));
        QCOMPARE(funds.rowCount(), 0);
        QCOMPARE(stocks.rowCount(), 0);
        click(QStringLiteral("按钮_基金持仓_获取股票信息"));
        // On an empty list the diagnosis button only raises a notice.
        QCOMPARE(notices_.last(), QStringLiteral("空列表，逗我玩呢？"));
    }

    // Rows 0 and 2 of 我的查询 are selected, so the Holdings action on 超级列表框4 sends two funds and
    // switches to tab 13; fund row 1 carries myQuery row 2's code. The drop action on the stock
    // list then removes the holder of the current stock and leaves one fund.
    void listMenusSendSelectedFundsAndDropStockHolders() {
        fillMyQuery(3);
        FundList& myQuery = AppContext::Instance().myQueryList();
        myQuery.setSelected(0, true);
        myQuery.setSelected(2, true);
        auto* interactions = window_->findChild<ListInteractions*>();
        QSignalSpy finished(&holdings_->job(), &BatchJob::finished);
        interactions->runListAction(QStringLiteral("超级列表框4"), ListAction::Holdings);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
        QCOMPARE(window_->findChild<QTabWidget*>(QStringLiteral("高级选择夹1"))->currentIndex(), 13);
        FundList& funds = holdings_->funds();
        QCOMPARE(funds.rowCount(), 2);
        QCOMPARE(funds.cell(1, 1), myQuery.cell(2, 1));

        FundList& stocks = holdings_->stocks();
        QVERIFY(stocks.rowCount() > 0);
        stocks.setCurrentRow(0);
        stocks.setSelected(0, true);
        interactions->runListAction(QStringLiteral("超级列表框_基金持仓2"),
                                    ListAction::DropStockHoldersFromHoldings);
        QCOMPARE(funds.rowCount(), 1);
        QVERIFY(funds.cell(0, 1) != stocks.cell(0, 1));
    }

    // An empty 我的查询 and one of 201 rows both stop before a batch starts: the limit is 200, no fund
    // row is made and the job is not running.
    void queryListLimitAndEmptyList() {
        click(QStringLiteral("按钮_显示持仓信息"));
        QCOMPARE(notices_.last(), QStringLiteral("空列表，逗我玩呢？"));
        FundList& myQuery = AppContext::Instance().myQueryList();
        for (int i = 0; i < 201; ++i) {
            myQuery.setCell(myQuery.insertRow(), 1, "000001");
        }
        click(QStringLiteral("按钮_显示持仓信息"));
        QCOMPARE(notices_.last(), QStringLiteral("持仓查询，最多不能超过200个基金。"));
        QCOMPARE(holdings_->funds().rowCount(), 0);
        QVERIFY(!holdings_->job().isRunning());
    }

    // A query for 600519 fills the rating list, the eight count boxes, the score box, the monitor
    // text with its top-coefficient line, and the 标签36 label. The test allows the boxes' total to
    // fall one short of the row count.
    void stockRatingQueryFillsThePageAndEveryClassRedraws() {
        window_->findChild<QLineEdit*>(QStringLiteral("编辑框_评级_查询个股"))
            ->setText(QStringLiteral("600519"));
        clickAndWait(QStringLiteral("按钮22"), ratings_->job());
        const FundList& list = ratings_->ratings();
        QVERIFY(list.rowCount() > 0);
        int counted = 0;
        for (int box = 1; box <= 8; ++box) {
            counted +=
                window_->findChild<QLineEdit*>(QStringLiteral("编辑框_评级%1").arg(box))->text().toInt();
        }
        QVERIFY(counted >= list.rowCount() - 1);
        QVERIFY(!window_->findChild<QLineEdit*>(QStringLiteral("编辑框_评级_得分"))->text().isEmpty());
        QVERIFY(window_->findChild<QPlainTextEdit*>(QStringLiteral("编辑框3"))
                    ->toPlainText()
                    .contains(QStringLiteral("max系数是： ")));
        const QString current = window_->findChild<QLabel*>(QStringLiteral("标签36"))->text();
        QVERIFY2(current.startsWith(QStringLiteral("当前：")) && current.endsWith(QStringLiteral("  600519")),
                 qPrintable(current));

        auto* canvas = window_->findChild<QLabel*>(QStringLiteral("画板1"));
        int drawn = 0;
        // Each of the five class buttons redraws. The label's pixmap must equal the controller's
        // chart image, and at least one drawing must leave a non-background pixel.
        for (int c = 1; c <= 5; ++c) {
            window_->findChild<QRadioButton*>(QStringLiteral("单选框_评级%1").arg(c))->click();
            const QImage shown = canvas->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(shown, ratings_->chart().image());
            drawn += AnyPixelNot(shown, ImageCanvas::kBackground);
        }
        QVERIFY(drawn > 0);

        // 按钮21 clears the list and the monitor, and sets the label back to 当前：.
        click(QStringLiteral("按钮21"));
        QCOMPARE(list.rowCount(), 0);
        QVERIFY(window_->findChild<QPlainTextEdit*>(QStringLiteral("编辑框3"))->toPlainText().isEmpty());
        QCOMPARE(window_->findChild<QLabel*>(QStringLiteral("标签36"))->text(), QStringLiteral("当前："));
    }

    // Charts the first ranked fund: a 610 by 216 image whose pixel at (300, 194) is the white
    // axis, with something drawn from x 13 above row 190, shown unchanged on 画板2.
    void trendQueryDrawsAndClearEmptiesTheCanvas() {
        std::string code;
        {
            TableStore& tables = AppContext::Instance().tables();
            const auto hold = tables.Hold();
            tables.GoFirst();
            code = tables.ReadText(FundTable::Code);
        }
        window_->findChild<QLineEdit*>(QStringLiteral("编辑框_走势_查询个股"))
            ->setText(QString::fromStdString(code));
        clickAndWait(QStringLiteral("按钮31"), trend_->job());
        const QImage image = trend_->chart().image();
        QCOMPARE(image.size(), QSize(610, 216));
        QCOMPARE(image.pixel(300, 194), ImageCanvas::ToRgb(kChartWhite)); // the axis
        QVERIFY(AnyPixelNot(image.copy(13, 0, 597, 190), ImageCanvas::kBackground));
        auto* canvas = window_->findChild<QLabel*>(QStringLiteral("画板2"));
        QCOMPARE(canvas->pixmap().toImage().convertToFormat(QImage::Format_RGB32), image);

        // The legend names the five lines and the days drawn; 当前： the fund.
        const QString legend = window_->findChild<QLabel*>(QStringLiteral("走势_图例"))->text();
        for (const QString& line :
             {QStringLiteral("净值"), QStringLiteral("5日均线"), QStringLiteral("15日均线"),
              QStringLiteral("45日均线"), QStringLiteral("135日均线")}) {
            QVERIFY2(legend.contains(line), qPrintable(legend));
        }
        QVERIFY2(legend.contains(
                     QRegularExpression(QStringLiteral("%1：\\d{4}-\\d\\d-\\d\\d 至 \\d{4}-\\d\\d-\\d\\d")
                                            .arg(QString::fromStdString(code)))),
                 qPrintable(legend));
        auto* current = window_->findChild<QLineEdit*>(QStringLiteral("编辑框_走势_一"));
        QVERIFY(current->text().startsWith(QString::fromStdString(code)));

        // Five maxima and one count, none on another; a second fund's texts
        // go beside the first one's.
        const auto expectApart = [this](std::size_t count) {
            // Checks every pair of text boxes once; any overlap fails with both texts named.
            const std::vector<TrendTexts::Box>& boxes = trend_->texts().Boxes();
            QCOMPARE(boxes.size(), count);
            for (std::size_t k = 0; k < boxes.size(); ++k) {
                for (std::size_t other = k + 1; other < boxes.size(); ++other) {
                    QVERIFY2(!boxes[k].Overlaps(boxes[other]),
                             qPrintable(QStringLiteral("%1 on %2")
                                            .arg(QString::fromStdString(boxes[k].text),
                                                 QString::fromStdString(boxes[other].text))));
                }
            }
        };
        // Five maxima and a count make 6 boxes; querying the same code again brings the total to
        // 11.
        expectApart(6);
        clickAndWait(QStringLiteral("按钮31"), trend_->job());
        expectApart(11);

        // An unknown code: a notice, and the chart, legend and 当前： stay as they were.
        const QImage before = trend_->chart().image();
        window_->findChild<QLineEdit*>(QStringLiteral("编辑框_走势_查询个股"))
            ->setText(QStringLiteral("999999"));
        // The trend sink is only set here, so notices_ must get exactly the one unknown-code
        // notice.
        trend_->setNoticeSink([this](int, const QString& text, int) { notices_ << text; });
        clickAndWait(QStringLiteral("按钮31"), trend_->job());
        QCOMPARE(notices_.size(), 1);
        QVERIFY2(notices_.front().contains(QStringLiteral("999999")), qPrintable(notices_.front()));
        QCOMPARE(trend_->chart().image(), before);
        QCOMPARE(window_->findChild<QLabel*>(QStringLiteral("走势_图例"))->text(), legend);
        QVERIFY(current->text().startsWith(QString::fromStdString(code)));

        click(QStringLiteral("按钮_走势_清除"));
        // Clearing blanks the chart, drops every text box and empties the current-fund box.
        QVERIFY(!AnyPixelNot(trend_->chart().image(), ImageCanvas::kBackground));
        QVERIFY(trend_->texts().Boxes().empty());
        QVERIFY(current->text().isEmpty());
    }

    // The fund site in the settings file is pointed at the SilentPort's port, so the trend query
    // keeps waiting. While the job runs, the progress dialog exists and 按钮31 is disabled, and
    // after 200 ms nothing has finished.
    void aHangingServiceCanBeCancelled() {
        SilentPort silent;
        QVERIFY(silent.port() > 0);
        QVERIFY(IniFile::WriteValue(settingsPath().toStdString(), kServiceAddressSection, service::kFundSite,
                                    "http://127.0.0.1:" + std::to_string(silent.port())));

        QSignalSpy finished(&trend_->job(), &BatchJob::finished);
        click(QStringLiteral("按钮31"));
        QProgressDialog* dialog = trend_->job().progressDialog();
        QVERIFY(dialog != nullptr);
        QVERIFY(!window_->findChild<QAbstractButton*>(QStringLiteral("按钮31"))->isEnabled());
        QTest::qWait(200);
        QVERIFY(finished.isEmpty());
        QPushButton* cancel = nullptr;
        // Keeps the last button whose text is 取消.
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            cancel = button->text() == QStringLiteral("取消") ? button : cancel;
        }
        QVERIFY(cancel != nullptr);
        cancel->click();
        // Cancel ends the job at once: finished is emitted during the click, the button is enabled
        // again and nothing was drawn.
        QCOMPARE(finished.count(), 1);
        QVERIFY(!trend_->job().isRunning());
        QVERIFY(window_->findChild<QAbstractButton*>(QStringLiteral("按钮31"))->isEnabled());
        QVERIFY(!AnyPixelNot(trend_->chart().image(), ImageCanvas::kBackground)); // nothing drawn
    }
};

QTEST_MAIN(AnalysisPagesTest)
#include "AnalysisPages_test.moc"
