/*
 * Runs two window checks against a temporary data directory and a fixture server that serves one
 * generated market. initTestCase points the data directory at the temporary folder and builds a
 * 200-fund market with a fixed seed. It picks the first fund whose typeKey is "gpx" or "hhx",
 * registers the service fixtures on a local server and writes a settings file that names that
 * server. Both tests then share that directory, server and fund code. The first checks the tooltip
 * that EstimateTips puts on an estimate cell, and the second checks the accuracy dialog after the
 * ledger is closed.
 */
#include "estimate/EstimateAccuracyDialog.h"
#include "estimate/EstimateTips.h"
#include "estimate/ListEstimates.h"
#include "lists/FundListModel.h"

#include "estimate/EstimateLedger.h"
#include "fixtures/FixtureServer.h"
#include "fixtures/MarketGenerator.h"
#include "fixtures/ServiceFixtures.h"
#include "lists/FundList.h"
#include "platform/DataDirectory.h"
#include "platform/ServiceAddresses.h"

#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using namespace fs;
using namespace fs::gui;

// The window's estimate parts on the fixture market of one data day: the
// holdings estimate behind an empty service, its tooltip, and the accuracy
// window over the days a download closed.
class EstimateWindowsTest : public QObject {
    Q_OBJECT

private:
    // Holds the data directory for the whole run; QTemporaryDir removes it when the test object is
    // destroyed.
    QTemporaryDir home_;
    // Shared so that the service fixtures registered on the server and the tests read the same
    // generated market.
    std::shared_ptr<const fixtures::Market> market_;
    std::unique_ptr<fixtures::FixtureServer> server_;
    // Code of the fund that both tests estimate; it stays empty if no fund of either type exists.
    std::string code_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(home_.isValid());
        // Must come before any DataFilePath call, including the settings file written at the end
        // of this method.
        SetDataDirectoryOverride(home_.path().toStdString());
        fixtures::MarketOptions options;
        options.fundCount = 200;
        options.seed = 3;
        // A fixed seed and day make the market, and so the chosen fund, the same on every run.
        market_ = std::make_shared<const fixtures::Market>(
            fixtures::GenerateMarketOfDay(options, fixtures::Day{std::chrono::year{2026} / std::chrono::March / 10}));
        for (const fixtures::GeneratedFund& fund : market_->Funds()) {
            // The first match wins; if no fund matches, the check below fails the whole case.
            if (fund.typeKey == "gpx" || fund.typeKey == "hhx") {
                code_ = fund.code;
                break;
            }
        }
        QVERIFY(!code_.empty());
        server_ = std::make_unique<fixtures::FixtureServer>();
        QVERIFY(server_->Running());
        fixtures::ServiceFixtures(market_).Register(*server_);
        // Writes the settings into the overridden directory, so the estimate code reaches this
        // server rather than any other.
        QVERIFY(fixtures::ServiceFixtures::WriteSettingsFile(DataFilePath(kSettingsFileName), *server_));
    }

    void cleanupTestCase() { SetDataDirectoryOverride(""); }

    void anEstimateCellCarriesItsSourceAndRecord() {
        // Runs one estimate round for the single code, with an empty second argument and no
        // callback.
        const estimate::EstimateRound round = RunListEstimates({code_}, {}, nullptr);
        QCOMPARE(round.day, fixtures::IsoDate(market_->SessionDay()));
        // The round has a change on the market's NAV day but none on its session day.
        QVERIFY(ListChange(round, code_, fixtures::IsoDate(market_->NavDay())).has_value());
        QVERIFY(!ListChange(round, code_, round.day).has_value()); // after the release: none

        FundList list({ListColumn{"序号", 40}, ListColumn{"基金代码", 60}, ListColumn{"当日预测", 60}});
        list.insertRow();
        list.setCell(0, 0, "1");
        list.setCell(0, 1, code_);
        list.setCell(0, 2, "0.42");
        FundListModel model(list);
        // The estimate column is 2 and the code column is 1, which matches the tooltip found on
        // cell (0, 2) and none on (0, 1).
        EstimateTips::Instance().setColumns(list, 2, 1);
        EstimateTips::Instance().setTips(list, RoundTooltips(round));
        const QString tip = model.data(model.index(0, 2), Qt::ToolTipRole).toString();
        QVERIFY2(tip.contains(QStringLiteral("来源：持仓放大")), qPrintable(tip));
        QVERIFY2(tip.contains(QStringLiteral("持仓覆盖：")), qPrintable(tip));
        QVERIFY2(tip.contains(QStringLiteral("行情时间：") + QString::fromStdString(round.day)), qPrintable(tip));
        // At this point the record part of the tip reads 暂无记录.
        QVERIFY2(tip.contains(QStringLiteral("暂无记录")), qPrintable(tip));
        QVERIFY(model.data(model.index(0, 1), Qt::ToolTipRole).isNull()); // the code cell has none
    }

    void theAccuracyWindowShowsTheClosedDays() {
        estimate::EstimateLedger ledger;
        QVERIFY(ledger.Open(DataFilePath("history.db")));
        const fixtures::GeneratedFund& fund = *market_->FindFund(code_);
        // The evening's download: the fund's published change of the session.
        const double published = std::round(std::expm1(fund.todayMove) * 10000) / 100;
        // The callback gives every code the same session-day change, and Close must report 2.
        QCOMPARE(ledger.Close([&](const std::string&) {
            return std::optional<estimate::PublishedChange>({fixtures::IsoDate(market_->SessionDay()), published});
        }),
                 2);
        // The dialog is opened without a parent and is closed at the end of the test.
        QWidget* dialog = ShowEstimateAccuracy(nullptr, QString::fromStdString(code_));
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("估值准确度_表"));
        QVERIFY(table != nullptr);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("持仓放大"));
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("1"));
        auto* bars = dialog->findChild<AccuracyBars*>(QStringLiteral("估值准确度_柱图"));
        QVERIFY(bars != nullptr);
        // The bar chart covers exactly one day of accuracy data.
        QCOMPARE(bars->report().days.size(), std::size_t{1});
        dialog->close();
    }
};

QTEST_MAIN(EstimateWindowsTest)
#include "EstimateWindows_test.moc"
