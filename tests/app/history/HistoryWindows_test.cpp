/*
 * Checks the history windows against a small hand-made archive and ranked table in a temporary
 * data directory. initTestCase sets the default scoring weights and records three archived days
 * through Archive, which also packs a snapshot of the whole market. It then writes a three-fund
 * ranked table through AppContext's TableStore. Each test opens a dialog or chart and reads its
 * widgets by object name. The chart tests grab pixels with DrawnPixels, and ExpectLegible checks
 * that placed texts fit and do not overlap. The rank-move and backtest numbers follow directly
 * from the archived ranks and net values, so changing the fixture data changes the expected cells.
 */
#include "history/HistoryCharts.h"
#include "history/HistoryController.h"
#include "history/HistoryDialogs.h"

#include "shell/AppContext.h"

#include "fund/FundScoring.h"
#include "fund/FundTable.h"
#include "history/MarketSnapshot.h"
#include "history/RankArchive.h"
#include "history/RankingWeights.h"
#include "platform/DataDirectory.h"
#include "platform/TableStore.h"

#include <QDate>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace fs;
using namespace fs::gui;

namespace {

// This is the upper bound for QTRY waits on work done off the window's thread, namely the rank
// band and the backtest run.
constexpr int kWaitMs = 20000;

// Composite and score fall by 10 per rank; e.g. rank 1 gives composite 390 and score 440, and rank
// 3 gives 370 and 420. The other fields are the same for every fund.
ArchivedFund Fund(const std::string& code, int rank, double nav, const std::string& day) {
    ArchivedFund fund;
    fund.code = code;
    fund.rank = rank;
    fund.composite = 400 - rank * 10;
    fund.score = 450 - rank * 10;
    fund.amplitude = 50;
    fund.grade = 4;
    fund.ratios = {1.1, 0.9, 1.0, 1.2};
    fund.netValue = nav;
    fund.netDate = day;
    return fund;
}

// Archives the rows with a snapshot of them and `others`: a fund's week
// return falls with its rank, so the snapshot ranks as the rows do.
bool Archive(RankArchive& archive, const std::string& day, const std::vector<ArchivedFund>& rows,
             const std::vector<ArchivedFund>& others) {
    // Each snapshot entry puts 10 − rank in its first return, e.g. rank 1 → 9 and rank 4 → 6, with
    // the other six returns 0 and the fund's net value last.
    MarketSnapshot snapshot;
    for (const auto* funds : {&rows, &others}) {
        for (const ArchivedFund& fund : *funds) {
            snapshot.push_back(
                {fund.code, {static_cast<float>(10 - fund.rank), 0, 0, 0, 0, 0, 0}, fund.netValue});
        }
    }
    // The count passed is the size of the snapshot, rows plus others. Only RecordOutcome::Written
    // counts as success, so any other outcome fails initTestCase.
    return archive.Record({day, rows, static_cast<int>(snapshot.size()),
                           RankingWeightsText(DefaultRankingWeights()), PackSnapshot(snapshot)},
                          365) == RecordOutcome::Written;
}

// Pixels of the chart other than its white background: something was drawn.
int DrawnPixels(QWidget& chart) {
    // Sizing to sizeHint gives grab a non-empty area even though the chart is never shown.
    chart.resize(chart.sizeHint());
    const QImage image = chart.grab().toImage();
    int drawn = 0;
    // Only every second pixel in both directions is sampled, so the count is about a quarter of
    // the non-white pixels. The thresholds of 500, 200 and 100 used by the tests apply to this
    // sampled count.
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            drawn += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        }
    }
    return drawn;
}

// Every text fits its rectangle (each line as wide as the font draws it)
// and no two rectangles overlap: all of them can be read.
void ExpectLegible(const QVector<PlacedText>& texts, const QFontMetrics& metrics, const QString& where) {
    // Each text is checked for width line by line, then for height, then against every later text
    // for overlap, so the pair checks grow with the square of the count.
    for (int k = 0; k < texts.size(); ++k) {
        const QStringList lines = texts[k].text.split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            QVERIFY2(metrics.horizontalAdvance(line) <= texts[k].rect.width(),
                     qPrintable(where + QStringLiteral(": \"%1\" is cut").arg(line)));
        }
        // Laid out as the painter lays it out, fallback fonts included.
        const int height = metrics.boundingRect(QRect(0, 0, 10000, 10000), 0, texts[k].text).height();
        // One pixel of slack is allowed for rounding between the measured height and the placed
        // rectangle.
        QVERIFY2(height <= texts[k].rect.height() + 1,
                 qPrintable(where + QStringLiteral(": \"%1\" is too tall").arg(texts[k].text)));
        for (int other = k + 1; other < texts.size(); ++other) {
            QVERIFY2(!texts[k].rect.intersects(texts[other].rect),
                     qPrintable(
                         where +
                         QStringLiteral(": \"%1\" runs into \"%2\"").arg(texts[k].text, texts[other].text)));
        }
    }
}

} // namespace

class HistoryWindowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(home_.isValid());
        SetDataDirectoryOverride(home_.path().toStdString());
        // Sets the global weights to the defaults, so the composites written by writeRankedTable
        // agree with the rating that explanationAddsUpAndBringsItsBand computes from the default
        // texts.
        FundScoring::SetWeights(WeightsFromTexts(kDefaultScoreWeightTexts),
                                WeightsFromTexts(kDefaultAmplitudeWeightTexts));
        RankArchive archive;
        QVERIFY(archive.Open(RankArchive::DefaultPath()));
        // The archived rows; the snapshots add 000003 and 000004 on the days
        // they are not in the rows, as the whole market has them.
        QVERIFY(Archive(archive, "2026-03-02",
                        {Fund("000001", 1, 1.00, "2026-03-02"), Fund("000002", 2, 2.00, "2026-03-02"),
                         Fund("000003", 3, 4.00, "2026-03-02")},
                        {}));
        QVERIFY(Archive(archive, "2026-03-03",
                        {Fund("000002", 1, 2.10, "2026-03-03"), Fund("000001", 2, 1.05, "2026-03-03"),
                         Fund("000004", 3, 3.00, "2026-03-03")},
                        {Fund("000003", 4, 3.80, "2026-03-03")}));
        QVERIFY(Archive(archive, "2026-03-04",
                        {Fund("000001", 1, 1.10, "2026-03-04"), Fund("000002", 2, 2.00, "2026-03-04")},
                        {Fund("000003", 3, 3.60, "2026-03-04"), Fund("000004", 4, 3.00, "2026-03-04")}));
        // The ranked table is written after the archive; its names and composites are what the
        // moves and explanation dialogs look up.
        writeRankedTable();
    }

    void cleanupTestCase() {
        // Closes the tables opened through AppContext before the override is dropped.
        AppContext::Instance().tables().CloseAll();
        SetDataDirectoryOverride("");
    }

    void rankHistoryShowsEveryArchivedDay() {
        std::unique_ptr<QWidget> dialog(
            ShowRankHistory(nullptr, QStringLiteral("000001"), QStringLiteral("甲")));
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("排名历史_表"));
        QVERIFY(table);
        // 000001 is in the rows of all three archived days, so there are three rows. Row 1 is the
        // middle day, where its rank is 2 and its net value is 1.05.
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("2026-03-04")); // newest first
        QCOMPARE(table->item(1, 1)->text(), QStringLiteral("2"));
        QCOMPARE(table->item(1, 6)->text(), QStringLiteral("1.05"));
        auto* summary = dialog->findChild<QLabel*>(QStringLiteral("排名历史_摘要"));
        QVERIFY(summary->text().contains(QStringLiteral("上榜 3 天")));
        auto* chart = dialog->findChild<RankHistoryChart*>(QStringLiteral("排名历史_图"));
        QVERIFY(DrawnPixels(*chart) > 500);

        // An unknown code still gives a dialog, just with an empty table.
        std::unique_ptr<QWidget> absent(ShowRankHistory(nullptr, QStringLiteral("999999"), QString()));
        QCOMPARE(absent->findChild<QTableWidget*>(QStringLiteral("排名历史_表"))->rowCount(), 0);
    }

    // The two panels each write one row of dates; at the default and the
    // smallest size no date runs into another, and the last day is there.
    void rankHistoryDatesNeverRunTogether() {
        // Day counts run from two points up to 200, and every count is checked at both sizes.
        for (const int days : {2, 3, 13, 14, 31, 200}) {
            QVector<RankHistoryChart::Point> points;
            for (int k = 0; k < days; ++k) {
                // Ranks cycle from 1 to 7 and the second value rises by one per day.
                points.push_back({QDate(2026, 5, 1).addDays(k).toString(Qt::ISODate), k % 7 + 1, 300 + k});
            }
            RankHistoryChart chart;
            chart.setPoints(points);
            for (const QSize size : {chart.sizeHint(), chart.minimumSize()}) {
                chart.resize(size);
                const QVector<PlacedText> labels = chart.dayLabels();
                const QString where =
                    QStringLiteral("%1 days at %2×%3").arg(days).arg(size.width()).arg(size.height());
                QVERIFY2(labels.size() >= 4, qPrintable(where)); // first and last day, both panels
                // The labels are taken as two equal halves, the top panel first and then the
                // bottom one.
                const QVector<PlacedText> top = labels.mid(0, labels.size() / 2);
                QCOMPARE(top.front().text, points.front().day);
                QCOMPARE(top.back().text, points.back().day);
                ExpectLegible(top, chart.fontMetrics(), where);
                ExpectLegible(labels.mid(labels.size() / 2), chart.fontMetrics(), where);
            }
        }
    }

    // The 回测权重 chart thins its dates as the rank history does: a year of
    // test days at the default and at a narrow size, no date in another.
    void backtestDatesNeverRunTogether() {
        for (const int days : {2, 13, 250}) {
            QStringList labels;
            CumulativeChart::Series path{QStringLiteral("当前权重"), {}};
            for (int k = 0; k < days; ++k) {
                labels.push_back(QDate(2026, 1, 5).addDays(k).toString(QStringLiteral("MM-dd")));
                path.values.push_back(1 + 0.001 * k);
            }
            CumulativeChart chart;
            chart.setPaths(labels, {path});
            // The second size is a fixed narrow width of 420 at the chart's minimum height.
            for (const QSize size : {chart.sizeHint(), QSize(420, chart.minimumHeight())}) {
                chart.resize(size);
                const QVector<PlacedText> placed = chart.dayLabels();
                const QString where =
                    QStringLiteral("%1 days at %2×%3").arg(days).arg(size.width()).arg(size.height());
                QVERIFY2(placed.size() >= 2, qPrintable(where));
                QCOMPARE(placed.front().text, labels.front());
                QCOMPARE(placed.back().text, labels.back());
                ExpectLegible(placed, chart.fontMetrics(), where);
            }
        }
    }

    // The bar charts of 得分解释 at their default and smallest size, with
    // the longest period names and values of both signs.
    void barChartLabelsStayLegible() {
        QVector<SignedBarChart::Bar> pairs;
        const QStringList names = {QStringLiteral("周-月"),     QStringLiteral("月-季"),
                                   QStringLiteral("季-半年"),   QStringLiteral("半年-一年"),
                                   QStringLiteral("一年-三年"), QStringLiteral("三年-成立")};
        for (int k = 0; k < names.size(); ++k) {
            // Values alternate in sign and grow, e.g. k=0 → +37, k=1 → −248, k=5 → −1092, so
            // labels fall on both sides of the axis.
            pairs.push_back({names[k], (k % 2 == 0 ? 1 : -1) * (37.0 + 211 * k)});
        }
        SignedBarChart chart;
        // The two-line title also has to pass the height check in ExpectLegible.
        chart.setTitle(QStringLiteral("振幅：相邻周期加权收益之差（扣分）\n合计 -1234 × 0.45 取整 = -555"));
        chart.setBars(pairs);
        for (const QSize size : {chart.sizeHint(), chart.legibleSize()}) {
            chart.resize(size);
            ExpectLegible(chart.labels(), chart.fontMetrics(),
                          QStringLiteral("%1×%2").arg(size.width()).arg(size.height()));
        }
    }

    void explanationAddsUpAndBringsItsBand() {
        std::unique_ptr<QWidget> dialog(
            ShowScoreExplanation(nullptr, QStringLiteral("000002"), QStringLiteral("乙")));
        const ScoringWeights scoreWeights = WeightsFromTexts(kDefaultScoreWeightTexts);
        const ScoringWeights amplitudeWeights = WeightsFromTexts(kDefaultAmplitudeWeightTexts);
        // Uses the same returns as 000002 in the ranked table and the same default weights, so the
        // expected composite must match the one the dialog shows.
        const FundScoring::Rating rating = FundScoring::Rate(
            ReturnsFromNumbers({1.2, 3.5, 6, 10, 20, 50, 120}), scoreWeights, amplitudeWeights);
        auto* summary = dialog->findChild<QLabel*>(QStringLiteral("得分解释_摘要"));
        QVERIFY(summary);
        QVERIFY2(summary->text().contains(QStringLiteral("综合得分 %1").arg(rating.composite)),
                 qPrintable(summary->text()));
        QVERIFY(summary->text().contains(QStringLiteral("第 2 名")));
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("得分解释_表"));
        QCOMPARE(table->item(6, 3)->text(), QStringLiteral("774")); // the score's last running sum
        auto* band = dialog->findChild<RankBandChart*>(QStringLiteral("得分解释_排名区间"));
        QVERIFY(band);
        // Every bar chart of the dialog must have drawn something before the band arrives.
        for (auto* chart : dialog->findChildren<SignedBarChart*>()) {
            QVERIFY(DrawnPixels(*chart) > 200);
        }
        // The band arrives from its thread; an open window shows it.
        QTRY_VERIFY_WITH_TIMEOUT(band->hasBand(), kWaitMs);
        QVERIFY(DrawnPixels(*band) > 200);

        // It opens within the screen, and at its smallest every chart text can still be read.
        const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
        // The dialog must fit within 90 % of the primary screen's available area in each
        // direction.
        QVERIFY(dialog->width() <= room.width() * 0.9 && dialog->height() <= room.height() * 0.9);
        dialog->resize(dialog->minimumSizeHint());
        // Processing events lets the layout apply the new size before the label rectangles are
        // read.
        QCoreApplication::processEvents();
        for (auto* chart : dialog->findChildren<SignedBarChart*>()) {
            ExpectLegible(chart->labels(), chart->fontMetrics(), chart->objectName());
        }

        // For an unknown code the summary shows a 下载数据 prompt instead of scores.
        std::unique_ptr<QWidget> absent(ShowScoreExplanation(nullptr, QStringLiteral("999999"), QString()));
        QVERIFY(absent->findChild<QLabel*>(QStringLiteral("得分解释_摘要"))
                    ->text()
                    .contains(QStringLiteral("下载数据")));
    }

    void movesCompareTheLastTwoDays() {
        std::unique_ptr<QWidget> dialog(ShowRankMoves(nullptr));
        auto* entered = dialog->findChild<QTableWidget*>(QStringLiteral("排名变化_进入"));
        auto* left = dialog->findChild<QTableWidget*>(QStringLiteral("排名变化_退出"));
        auto* risers = dialog->findChild<QTableWidget*>(QStringLiteral("排名变化_上升"));
        QVERIFY(entered && left && risers);
        // The last two days are compared. The second day's top three are {000002, 000001, 000004}
        // and the third day's rows are {000001, 000002}. Nothing enters, 000004 leaves, and 000001
        // rises from 2 to 1.
        QCOMPARE(entered->rowCount(), 0);
        QCOMPARE(left->rowCount(), 1);
        QCOMPARE(left->item(0, 0)->text(), QStringLiteral("000004"));
        // 000004 is absent from the ranked table, so its name cell is empty.
        QCOMPARE(left->item(0, 1)->text(), QString()); // the local table lacks it
        QCOMPARE(risers->rowCount(), 1);
        QCOMPARE(risers->item(0, 0)->text(), QStringLiteral("000001"));
        QCOMPARE(risers->item(0, 1)->text(), QStringLiteral("成长甲"));
        auto* top = dialog->findChild<QSpinBox*>(QStringLiteral("排名变化_前几"));
        // With the top set to 1, the second day's 000002 gives way to the third day's 000001, so
        // each table has one row. The check happens right after setValue, so the tables refresh as
        // part of that call.
        top->setValue(1);
        QCOMPARE(entered->rowCount(), 1);
        QCOMPARE(left->rowCount(), 1);
        QCOMPARE(left->item(0, 0)->text(), QStringLiteral("000002"));
        QCOMPARE(left->item(0, 1)->text(), QStringLiteral("稳健乙"));
    }

    void backtestReportsTheHandCheckedAnswer() {
        std::unique_ptr<QWidget> dialog(ShowBacktest(nullptr));
        auto* top = dialog->findChild<QSpinBox*>(QStringLiteral("回测_前几"));
        auto* hold = dialog->findChild<QSpinBox*>(QStringLiteral("回测_持有天数"));
        auto* summary = dialog->findChild<QLabel*>(QStringLiteral("回测_结果"));
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("回测_表"));
        auto* run = dialog->findChild<QPushButton*>(QStringLiteral("回测_开始"));
        // It opens running, off the window's thread, with the jobs' progress window.
        QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("回测进度")) != nullptr || run->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(run->isEnabled(), kWaitMs);
        // Counts the three days recorded in initTestCase.
        QVERIFY2(summary->text().contains(QStringLiteral("存档里有 3 天")), qPrintable(summary->text()));
        // The top 1 held for 2 days means buying on the first archived day and selling on the
        // third, which is the only such span, hence one day tested.
        top->setValue(1);
        hold->setValue(2);
        QTest::mouseClick(run, Qt::LeftButton);
        // The three rows are the three weight sets named below; the run is done once the button is
        // enabled again.
        QTRY_VERIFY_WITH_TIMEOUT(run->isEnabled() && table->rowCount() == 3, kWaitMs);
        // 03-02 → 03-04: 000001 +10 %, the market (10 + 0 − 10) / 3 = 0, 000003 included
        // although it left the archived rows.
        QVERIFY2(summary->text().contains(QStringLiteral("回测 1 天")), qPrintable(summary->text()));
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("当前权重"));
        // Column 2 of the current weights is 000001's 1.00 → 1.10, i.e. 10.00 %.
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("10.00"));
        QCOMPARE(table->item(1, 0)->text(), QStringLiteral("一年最高"));
        QCOMPARE(table->item(2, 0)->text(), QStringLiteral("默认权重"));
        QVERIFY(DrawnPixels(*dialog->findChild<CumulativeChart*>(QStringLiteral("回测_图"))) > 100);
    }

    void controllerAddsItsControlsToThePages() {
        QWidget window;
        QTabWidget tabs(&window);
        auto* ranking = new QWidget;
        auto* row = new QHBoxLayout(ranking);
        auto* clear = new QPushButton(QStringLiteral("清除无数据"), ranking);
        clear->setObjectName(QStringLiteral("按钮1"));
        row->addWidget(clear);
        tabs.addTab(ranking, QStringLiteral("得分排序"));
        auto* settings = new QWidget;
        auto* grid = new QGridLayout(settings);
        auto* count = new QLineEdit(QStringLiteral("1000"), settings);
        count->setObjectName(QStringLiteral("编辑框_每日榜存档数量"));
        grid->addWidget(new QLabel(QStringLiteral("每日榜存档数量："), settings), 0, 0);
        grid->addWidget(count, 0, 1);
        tabs.addTab(settings, QStringLiteral("设置"));

        // Constructing the controller is enough; it finds the two pages inside tabs and adds its
        // widgets there.
        new HistoryController(window, tabs);
        auto* moves = tabs.findChild<QPushButton*>(QStringLiteral("按钮_排名变化"));
        QVERIFY(moves);
        // The moves button goes right after the existing 按钮1 in the same row.
        QCOMPARE(row->indexOf(moves), 1);
        auto* days = tabs.findChild<QLineEdit*>(QStringLiteral("编辑框_每日榜存档天数"));
        QVERIFY(days);
        // The added days field starts at 365 and sits in the settings grid.
        QCOMPARE(days->text(), QStringLiteral("365"));
        QVERIFY(grid->indexOf(days) >= 0);
        QVERIFY(tabs.findChild<QPushButton*>(QStringLiteral("按钮_回测权重")));
    }

private:
    // A ranked table of three funds, the second one with the returns
    // (1.2, 3.5, 6, 10, 20, 50, 120).
    void writeRankedTable() {
        TableStore& tables = AppContext::Instance().tables();
        // The value returned by Hold() lives until the end of this method, across all the writes
        // and the Flush.
        const auto hold = tables.Hold();
        QVERIFY(FundTable::Open(tables, FundTable::RankedPath()));
        // Rows follow the codes and names below; 000002's returns are the ones
        // explanationAddsUpAndBringsItsBand rates.
        const double returns[3][7] = {
            {5, 8, 12, 20, 30, 60, 150}, {1.2, 3.5, 6, 10, 20, 50, 120}, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7}};
        const char* codes[3] = {"000001", "000002", "000003"};
        const char* names[3] = {"成长甲", "稳健乙", "指数丙"};
        for (int k = 0; k < 3; ++k) {
            QVERIFY(tables.AppendBlank());
            tables.WriteField(FundTable::Code, codes[k]);
            tables.WriteField(FundTable::Name, names[k]);
            for (int period = 0; period < 7; ++period) {
                tables.WriteField(FundTable::Week + period, returns[k][period]);
            }
            // Rated with the global weights set in initTestCase, so the stored composite matches
            // the dialog's computation.
            const FundScoring::Rating rating = FundScoring::Rate(
                ReturnsFromNumbers({returns[k][0], returns[k][1], returns[k][2], returns[k][3], returns[k][4],
                                    returns[k][5], returns[k][6]}),
                FundScoring::ScoreWeights(), FundScoring::AmplitudeWeights());
            tables.WriteField(FundTable::Composite, static_cast<double>(rating.composite));
            // Every row gets the newest archived day as its net date.
            tables.WriteField(FundTable::NetDate, "2026-03-04");
        }
        // Nothing written reaches the stored table unless Flush succeeds, so a failure here fails
        // initTestCase.
        QVERIFY(tables.Flush());
    }

    // The data directory for the run, used through the override set in initTestCase.
    QTemporaryDir home_;
};

QTEST_MAIN(HistoryWindowsTest)
#include "HistoryWindows_test.moc"
