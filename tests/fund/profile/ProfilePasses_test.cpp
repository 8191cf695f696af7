/*
 * Runs FundProfile's passes against a local fixture server that serves a generated market of 200
 * funds in the services' real answer shapes. SetUp picks an old equity fund, a QDII fund and a
 * money fund, RowOf turns them into input rows, and Collect gathers the cells each pass hands back
 * through a ProfileMonitor, keyed by row and column. Tests switch single endpoints to broken or
 * variant shapes and check which cells stay empty, when a pass stops and how many requests it
 * makes.
 */
#include "fixtures/FixtureServer.h"
#include "fixtures/FixtureText.h"
#include "fixtures/FundDetails.h"
#include "fixtures/MarketTestSupport.h"
#include "fixtures/ServiceFixtures.h"
#include "fund/FundTable.h"
#include "fund/MarketDownload.h"
#include "fund/profile/FundProfile.h"
#include "fund/profile/ProfileText.h"
#include "fund/profile/ServiceReader.h"
#include "lists/FundList.h"
#include "lists/FundListColumns.h"
#include "platform/DataDirectory.h"
#include "platform/TableStore.h"
#include "support/TempDir.h"
#include "toolkit/HttpClient.h"
#include "toolkit/JsonDocument.h"
#include "toolkit/NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace fs {
namespace {

using fixtures::AnswerShape;
using fixtures::FixtureEndpoint;
using fixtures::GeneratedFund;

using Cells = std::map<int, std::string>;

// The passes against the fixture server, the services in their real shapes.
class ProfilePassesTest : public ::testing::Test {
protected:
    // The fixed seed gives the same market on every run; afterClose selects a market whose session
    // has closed, for the evening tests. services_ can take market_ in its initialiser because
    // market_ is declared before it.
    explicit ProfilePassesTest(bool afterClose = false)
        : market_(std::make_shared<fixtures::Market>(
              fixtures::GenerateMarket({.fundCount = 200,
                                        .seed = 5,
                                        .clock = fixtures::test::WednesdayAfternoon(),
                                        .afterClose = afterClose}))),
          services_(market_) {}

    // The predicted composite and grade depend on the column layout and scoring weights, so both
    // are set before any pass. All four service addresses point at the one fixture server.
    void SetUp() override {
        ASSERT_TRUE(server_.Running());
        services_.Register(server_);
        FundListColumns::Initialise();
        FundScoring::SetWeights(WeightsFromTexts(kDefaultScoreWeightTexts),
                                WeightsFromTexts(kDefaultAmplitudeWeightTexts));
        addresses_ = {server_.BaseUrl(), server_.BaseUrl(), server_.BaseUrl(), server_.BaseUrl()};
        // equity_ keeps the oldest qualifying equity fund, while the QDII and money picks keep
        // their first match.
        for (const GeneratedFund& fund : market_->Funds()) {
            // The oldest equity fund: four half-years of holder data need
            // more than two years behind it.
            if (fund.typeKey == "gpx" && fund.hasEstimate && fund.ageDays > 300 &&
                (equity_ == nullptr || fund.ageDays > equity_->ageDays)) {
                equity_ = &fund;
            } else if (qdii_ == nullptr && fund.typeKey == "QDII") {
                qdii_ = &fund;
            } else if (money_ == nullptr && fund.MoneyLike()) {
                money_ = &fund;
            }
        }
        // Ends the test before any pass runs if this seed lacks one of the three kinds.
        ASSERT_TRUE(equity_ && qdii_ && money_);
    }

    // A pass's input row: list index, code, net value to four decimals, net-value date, and day
    // change to two decimals.
    static ProfileRow RowOf(int row, const GeneratedFund& fund) {
        return {row, fund.code, fixtures::Fixed(fund.nav, 4), fixtures::IsoDate(fund.navDate),
                fixtures::Fixed(fund.dayChange, 2)};
    }

    // Runs a pass and collects the cells handed back, by row.
    template <typename Pass> std::map<int, Cells> Collect(Pass pass) {
        // Row index, then column, then text. A later update of the same cell overwrites the
        // earlier one.
        std::map<int, Cells> rows;
        ProfileMonitor monitor;
        monitor.rowDone = [&rows](const ProfileRowUpdate& update) {
            for (const ProfileCell& cell : update.cells) {
                rows[update.row][cell.column] = cell.text;
            }
        };
        // Cancels once the count of distinct progress values reaches cancelAfterRows_; at -1 it
        // never cancels. rows_ is not cleared between Collect calls, which matters only in a test
        // that sets a limit.
        monitor.cancelled = [this] {
            return cancelAfterRows_ >= 0 && static_cast<int>(rows_.size()) >= cancelAfterRows_;
        };
        // A report with nothing done yet counts as no finished row.
        monitor.progress = [this](const ProfileProgress& progress) {
            if (progress.done > 0) {
                rows_.insert(progress.done);
            }
        };
        pass(monitor);
        return rows;
    }

    std::shared_ptr<fixtures::Market> market_;
    fixtures::ServiceFixtures services_;
    fixtures::FixtureServer server_;
    ProfileServices addresses_;
    ServiceReader reader_;
    const GeneratedFund* equity_ = nullptr;
    const GeneratedFund* qdii_ = nullptr;
    const GeneratedFund* money_ = nullptr;
    const FundListColumns& c_ = FundListColumns::Layout();
    int cancelAfterRows_ = -1;
    std::set<int> rows_;
};

// The second list gives the equity row no seventh return and the QDII row "12.5". Both rows
// finish, but only the equity fund gets an intraday estimate.
TEST_F(ProfilePassesTest, PredictionFillsSummaryEstimateAndPredictedScores) {
    const std::vector<ProfileRow> rows = {RowOf(0, *equity_), RowOf(1, *qdii_)};
    FundProfile::PredictionResult result;
    const auto cells = Collect([&](const ProfileMonitor& monitor) {
        result = FundProfile::PredictionPass(rows, {"", "12.5"}, addresses_, reader_, monitor);
    });
    // Taken before the estimate script is fetched below, so that request is not among the four
    // counted.
    const std::vector<fixtures::RecordedRequest> requests = server_.Requests();
    EXPECT_EQ(result.rowsDone, 2);
    EXPECT_EQ(result.estimates, 1) << "QDII funds have no intraday estimate";
    const Cells& equity = cells.at(0);
    EXPECT_EQ(equity.at(c_.fundSize), fixtures::Fixed(equity_->assetSize, 2));
    EXPECT_EQ(equity.at(c_.inceptionDate), fixtures::IsoDate(equity_->launch));
    const auto themes = fixtures::DescribeFund(*market_, *equity_).themes;
    ASSERT_FALSE(themes.empty());
    EXPECT_EQ(equity.at(c_.theme1), themes[0].name) << "escapes decoded";
    ASSERT_TRUE(equity.contains(c_.estimateToday));
    // The real-time estimate service describes the same session.
    JsonDocument estimate;
    const std::string script = HttpClient::Fetch(server_.Url("/js/" + equity_->code + ".js"));
    // Drops eight bytes before and two after the JSON object the script carries. The 0.011
    // tolerance allows for two-decimal rounding.
    ASSERT_TRUE(estimate.Parse(script.substr(8, script.size() - 10)));
    EXPECT_NEAR(std::stod(equity.at(c_.estimateToday)), std::stod(estimate.TextAt("gszzl")), 0.011);
    EXPECT_FALSE(equity.at(c_.estimateComposite).empty());
    EXPECT_FALSE(equity.at(c_.estimateGrade).empty());
    EXPECT_EQ(equity.at(c_.rankDrift5), "") << "no cloud connection";
    EXPECT_FALSE(cells.at(1).contains(c_.estimateToday));

    // Strictly one after the other, on one kept-open connection.
    std::set<int> connections;
    for (const fixtures::RecordedRequest& request : requests) {
        connections.insert(request.connection);
    }
    // Two rows cost four requests, all on the same connection.
    EXPECT_EQ(requests.size(), 4u);
    EXPECT_EQ(connections.size(), 1u);
}

// Whatever broken shape the valuation endpoint gives, the pass asks it once, writes no estimate,
// and still writes the rank drift cell.
TEST_F(ProfilePassesTest, WithdrawnValuationsLeaveTheEstimateEmpty) {
    for (const AnswerShape shape :
         {AnswerShape::Redirect, AnswerShape::NotFound, AnswerShape::Empty, AnswerShape::HtmlPage}) {
        services_.SetShape(FixtureEndpoint::Valuation, shape);
        FundProfile::PredictionResult result;
        const auto cells = Collect([&](const ProfileMonitor& monitor) {
            result = FundProfile::PredictionPass({RowOf(0, *equity_)}, {}, addresses_, reader_, monitor);
        });
        EXPECT_EQ(result.valuationsAsked, 1) << fixtures::ShapeName(shape);
        EXPECT_EQ(result.estimates, 0) << fixtures::ShapeName(shape);
        EXPECT_FALSE(cells.at(0).contains(c_.estimateToday)) << fixtures::ShapeName(shape);
        EXPECT_TRUE(cells.at(0).contains(c_.rankDrift5)) << "the rank drift is still asked";
    }
}

// Only the QDII fund's summary is missing. Its row gets no cells and its code is listed, while the
// rows around it are filled and all three count as done.
TEST_F(ProfilePassesTest, AnUnreadableSummarySkipsItsRowOnly) {
    services_.SetShapeOfCode(FixtureEndpoint::FundSummary, qdii_->code, AnswerShape::NotFound);
    FundProfile::PredictionResult result;
    const auto cells = Collect([&](const ProfileMonitor& monitor) {
        result = FundProfile::PredictionPass({RowOf(0, *equity_), RowOf(1, *qdii_), RowOf(2, *money_)}, {},
                                             addresses_, reader_, monitor);
    });
    EXPECT_TRUE(result.summaryUnreadable);
    EXPECT_EQ(result.unreadableCodes, std::vector<std::string>{qdii_->code});
    EXPECT_EQ(result.rowsDone, 3);
    EXPECT_TRUE(cells.contains(0));
    EXPECT_FALSE(cells.contains(1)) << "the skipped row keeps its cells";
    EXPECT_EQ(cells.at(2).at(c_.fundSize), fixtures::Fixed(money_->assetSize, 2));
    EXPECT_NE(SummaryFailedNotice(result.unreadableCodes).find(qdii_->code), std::string::npos);
}

// Every summary answers with an HTML page. Of eight identical rows, the pass finishes five with
// five requests and then gives up.
TEST_F(ProfilePassesTest, AServiceThatAnswersNoSummaryAtAllEndsThePass) {
    services_.SetShape(FixtureEndpoint::FundSummary, AnswerShape::HtmlPage);
    const std::vector<ProfileRow> rows(8, RowOf(0, *equity_));
    const FundProfile::PredictionResult result =
        FundProfile::PredictionPass(rows, {}, addresses_, reader_, {});
    EXPECT_TRUE(result.summaryUnreadable);
    EXPECT_EQ(result.rowsDone, 5);
    EXPECT_EQ(server_.RequestCount(), 5u) << "not asked again for every row";
}

// The first progress report with a done count makes the monitor cancel. The pass keeps that row's
// cells and writes no others.
TEST_F(ProfilePassesTest, CancelStopsAfterTheCurrentRowKeepingItsCells) {
    cancelAfterRows_ = 1;
    FundProfile::PredictionResult result;
    const auto cells = Collect([&](const ProfileMonitor& monitor) {
        result = FundProfile::PredictionPass({RowOf(0, *equity_), RowOf(1, *qdii_), RowOf(2, *money_)}, {},
                                             addresses_, reader_, monitor);
    });
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.rowsDone, 1);
    EXPECT_EQ(cells.size(), 1u);
}

// The money fund comes first, so its page without managers precedes the row whose manager cells
// are checked.
TEST_F(ProfilePassesTest, ExtendedPassReadsTheManagerBlockAndTheProfile) {
    // The page in GBK or with its résumé broken in two, the script with a
    // statement more: the same cells.
    for (const auto& [pageShape, scriptShape] :
         {std::pair{AnswerShape::Normal, AnswerShape::Normal},
          std::pair{AnswerShape::Gbk, AnswerShape::Normal},
          std::pair{AnswerShape::BrokenLines, AnswerShape::Inserted}}) {
        SCOPED_TRACE(fixtures::ShapeName(pageShape));
        services_.SetShape(FixtureEndpoint::FundPage, pageShape);
        services_.SetShape(FixtureEndpoint::ProfileScript, scriptShape);
        FundProfile::ExtendedResult result;
        const auto cells = Collect([&](const ProfileMonitor& monitor) {
            result = FundProfile::ExtendedPass({RowOf(0, *money_), RowOf(1, *equity_)}, addresses_, reader_,
                                               monitor);
        });
        EXPECT_TRUE(result.complete()) << "a money fund's page without managers does not end the pass";
        EXPECT_EQ(result.rowsDone, 2);
        EXPECT_EQ(result.malformedScripts, 0) << "a money fund's script lacks nothing it should have";
        const Cells& equity = cells.at(1);
        const fixtures::FundManagerProfile manager =
            fixtures::DescribeFund(*market_, *equity_).managers.front();
        const std::size_t managers = fixtures::DescribeFund(*market_, *equity_).managers.size();
        // One manager shows the name alone; three show the name followed by "3".
        EXPECT_EQ(equity.at(c_.manager), manager.name + (managers == 1 ? "" : std::to_string(managers)));
        EXPECT_EQ(equity.at(c_.tenureFunds), std::to_string(manager.managedFunds));
        EXPECT_EQ(equity.at(c_.tenureAssets), fixtures::Fixed(manager.managedAssets, 2));
        EXPECT_EQ(equity.at(c_.managerYearReturn), fixtures::Fixed(manager.annualReturn, 2));
        EXPECT_EQ(equity.at(c_.maxDrawdown), fixtures::Fixed(manager.worstDrawdown, 2)) << "wide ％ dropped";
        EXPECT_EQ(equity.at(c_.maxReturn), fixtures::Fixed(manager.bestReturn, 2));
        EXPECT_EQ(equity.at(c_.careerDays), std::to_string(manager.careerDays));
        EXPECT_FALSE(equity.at(c_.currentRank).empty());
        EXPECT_LE(std::stod(equity.at(c_.currentRank)), 100) << "the percentile, not the absolute rank";
        EXPECT_FALSE(equity.at(c_.retailShare).empty());
        EXPECT_FALSE(equity.at(c_.currentHolding).empty()) << "18 to 20 position points fill it";
        EXPECT_FALSE(equity.at(c_.holdingDrift).empty());
        EXPECT_EQ(cells.at(0).at(c_.maxReturn), "");
    }
}

// The equity row gets a money fund's script. The three position cells come back empty while the
// manager cell is still filled.
TEST_F(ProfilePassesTest, AMoneyFundsScriptLeavesThePositionCellsEmpty) {
    services_.SetShape(FixtureEndpoint::ProfileScript, AnswerShape::Money);
    FundProfile::ExtendedResult result;
    const auto cells = Collect([&](const ProfileMonitor& monitor) {
        result = FundProfile::ExtendedPass({RowOf(0, *equity_)}, addresses_, reader_, monitor);
    });
    EXPECT_TRUE(result.complete());
    EXPECT_EQ(result.malformedScripts, 0);
    EXPECT_EQ(cells.at(0).at(c_.currentHolding), "") << "no income series taken for positions";
    EXPECT_EQ(cells.at(0).at(c_.holdingDrift), "");
    EXPECT_EQ(cells.at(0).at(c_.currentRank), "");
    EXPECT_FALSE(cells.at(0).at(c_.manager).empty());
}

// With no fund page, the pass stops at its first row and reports that row's list index, 3, not
// position 0. The second row is never asked for.
TEST_F(ProfilePassesTest, ExtendedPassStopsWhereTheSiteGivesNoFundPage) {
    services_.SetShape(FixtureEndpoint::FundPage, AnswerShape::NotFound);
    const FundProfile::ExtendedResult result =
        FundProfile::ExtendedPass({RowOf(3, *equity_), RowOf(4, *qdii_)}, addresses_, reader_, {});
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.stoppedAtRow, 3);
    EXPECT_FALSE(result.complete());
    EXPECT_EQ(server_.RequestCount(), 1u);
}

// The variant page's manager block is too short for the maximum return and drawdown lines. Those
// cells come back empty, the fund count is still read, and the next row is processed.
TEST_F(ProfilePassesTest, AShortManagerBlockLeavesItsMissingLinesEmpty) {
    services_.SetShape(FixtureEndpoint::FundPage, AnswerShape::Variant);
    FundProfile::ExtendedResult result;
    const auto cells = Collect([&](const ProfileMonitor& monitor) {
        result =
            FundProfile::ExtendedPass({RowOf(0, *equity_), RowOf(1, *qdii_)}, addresses_, reader_, monitor);
    });
    EXPECT_TRUE(result.complete());
    EXPECT_FALSE(cells.at(0).at(c_.tenureFunds).empty()) << "line 4 is there";
    EXPECT_EQ(cells.at(0).at(c_.maxReturn), "");
    EXPECT_EQ(cells.at(0).at(c_.maxDrawdown), "");
    EXPECT_TRUE(cells.contains(1));
}

// DayEstimate writes only today's estimate, from the newest published day change. An empty,
// variant or missing answer writes no cell for any row.
TEST_F(ProfilePassesTest, DayEstimateShowsTheNewestPublishedChange) {
    const std::vector<ProfileRow> rows = {RowOf(0, *equity_), RowOf(1, *money_)};
    FundProfile::DayEstimateResult result;
    auto cells = Collect([&](const ProfileMonitor& monitor) {
        result = FundProfile::DayEstimate(rows, addresses_, reader_, monitor);
    });
    EXPECT_EQ(result.written, 2);
    EXPECT_EQ(cells.at(0).at(c_.estimateToday), fixtures::Fixed(equity_->dayChange, 2));
    EXPECT_EQ(cells.at(0).size(), 1u) << "only 当日预测";

    for (const AnswerShape shape : {AnswerShape::Empty, AnswerShape::Variant, AnswerShape::NotFound}) {
        services_.SetShape(FixtureEndpoint::DayChange, shape);
        cells = Collect([&](const ProfileMonitor& monitor) {
            result = FundProfile::DayEstimate(rows, addresses_, reader_, monitor);
        });
        EXPECT_EQ(result.written, 0) << fixtures::ShapeName(shape);
        EXPECT_TRUE(cells.empty()) << fixtures::ShapeName(shape);
    }
}

// The same fixture, over a market whose session has closed.
class EveningProfileTest : public ProfilePassesTest {
protected:
    EveningProfileTest() : ProfilePassesTest(true) {}
};

// After the close, the net value is already the session day's, so the estimate is the list's day
// change. Its two-decimal text is parsed back and passed through RoundedChange and FloatText
// before comparing.
TEST_F(EveningProfileTest, AfterTheCloseTheEstimateIsTheListsDayChange) {
    ASSERT_EQ(equity_->navDate, market_->SessionDay());
    FundProfile::PredictionResult result;
    const auto cells = Collect([&](const ProfileMonitor& monitor) {
        result = FundProfile::PredictionPass({RowOf(0, *equity_)}, {}, addresses_, reader_, monitor);
    });
    EXPECT_EQ(result.estimates, 1);
    EXPECT_EQ(cells.at(0).at(c_.estimateToday),
              FloatText(*FundProfile::RoundedChange(std::stod(fixtures::Fixed(equity_->dayChange, 2)))));
}

// The summary's returns already hold the published day: scored as they are,
// a fund whose summary agrees with the returns it was ranked with predicts
// exactly its own 综合得分 and zf grade, whatever the day's change was.
TEST_F(EveningProfileTest, AfterTheReleaseAFundPredictsItsOwnRanking) {
    // Downloads the market into a store under a temporary data directory with the passes' weights.
    // The stored composite and grade are then the ranking the prediction must reproduce.
    test::TempDir home;
    SetDataDirectoryOverride(home.path());
    TableStore store;
    MarketDownloadOptions options;
    options.serviceBaseUrl = server_.BaseUrl();
    options.scoreWeights = FundScoring::ScoreWeights();
    options.amplitudeWeights = FundScoring::AmplitudeWeights();
    MarketDownloadSession session;
    ASSERT_EQ(DownloadMarket(options, session, store).status, MarketDownloadStatus::Stored);

    // What the download ranked each fund with: its seven returns as floats, plus its composite and
    // grade.
    struct Ranked {
        PeriodReturns returns{};
        std::string composite;
        std::string grade;
    };
    std::vector<ProfileRow> rows;
    std::map<std::string, Ranked> ranked;
    store.GoFirst();
    // Visits every stored record once, building row k and reading the seven number columns that
    // start at FundTable::Week.
    for (int k = 0; k < store.RecordCount(); ++k, store.Skip()) {
        const std::string code = store.ReadText(FundTable::Code);
        rows.push_back({k, code, store.ReadText(FundTable::NetValue), store.ReadText(FundTable::NetDate),
                        store.ReadText(FundTable::DayChange)});
        Ranked& fund = ranked[code];
        for (int period = 0; period < 7; ++period) {
            fund.returns[static_cast<std::size_t>(period)] =
                static_cast<float>(store.ReadNumber(FundTable::Week + period));
        }
        fund.composite = store.ReadText(FundTable::Composite);
        fund.grade = store.ReadText(FundTable::Grade);
    }
    const std::vector<std::string> sevenths = FundProfile::SeventhReturns(store, rows);
    const auto cells = Collect([&](const ProfileMonitor& monitor) {
        FundProfile::PredictionPass(rows, sevenths, addresses_, reader_, monitor);
    });
    store.CloseAll();
    SetDataDirectoryOverride("");

    // In the order of the first six stored returns.
    const fixtures::Period summaryPeriods[] = {fixtures::Period::Week,        fixtures::Period::Month,
                                               fixtures::Period::ThreeMonths, fixtures::Period::SixMonths,
                                               fixtures::Period::OneYear,     fixtures::Period::ThreeYears};
    int compared = 0;
    int moved = 0;
    for (const GeneratedFund& fund : market_->Funds()) {
        const auto found = ranked.find(fund.code);
        if (found == ranked.end()) {
            continue;
        }
        bool agrees = true;
        // A fund agrees when each summary return, written to two decimals, parsed and narrowed to
        // float, equals the stored float exactly; a missing return becomes empty text. Funds whose
        // summary rounds differently are skipped, not failed.
        for (std::size_t k = 0; k < 6; ++k) {
            const std::optional<double> value = fund.Return(summaryPeriods[k]);
            const std::string text = value ? fixtures::Fixed(*value, 2) : std::string();
            agrees = agrees && static_cast<float>(NumberOf(text)) == found->second.returns[k];
        }
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&fund](const ProfileRow& r) { return r.code == fund.code; });
        // find_if always finds the fund, since every code in ranked was pushed into rows in the
        // same loop.
        if (!agrees || !cells.contains(row->row) || !cells.at(row->row).contains(c_.estimateComposite)) {
            continue;
        }
        SCOPED_TRACE(fund.code);
        const Cells& predicted = cells.at(row->row);
        ++compared;
        moved += fund.dayChange != 0;
        EXPECT_EQ(predicted.at(c_.estimateComposite), found->second.composite);
        EXPECT_EQ(predicted.at(c_.estimateGrade), found->second.grade);
        EXPECT_EQ(predicted.at(c_.estimateToday),
                  FloatText(*FundProfile::RoundedChange(NumberOf(row->dayChange))))
            << "the published change";
    }
    // At least ten compared funds, one with a moved day, keep the check from passing on an empty
    // or flat sample.
    EXPECT_GE(compared, 10);
    EXPECT_GT(moved, 0) << "funds whose day moved predict their ranking too";
}

} // namespace
} // namespace fs
