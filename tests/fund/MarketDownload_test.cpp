/*
 * Integration tests that run DownloadMarket against a local fixture HTTP server, with the data
 * directory pointed at a temporary folder. They read back through TableStore what it wrote: the
 * download table in answer order and the ranked table with the best composite first. Each test
 * routes answers, calls Download and checks the status, the records, the cloud statements or the
 * kinds of requests sent. Failure, cancellation and sort-failure tests first install tables from
 * an earlier download. They then demand both files byte for byte and both tables in memory
 * unchanged.
 */
#include "MarketDownloadAnswers.h"

#include "fixtures/FixtureServer.h"
#include "fixtures/MarketGenerator.h"
#include "fixtures/MarketTestSupport.h"
#include "fixtures/ServiceFixtures.h"
#include "fund/DownloadCancellation.h"
#include "fund/FundIdentityTable.h"
#include "fund/FundTable.h"
#include "fund/MarketDownload.h"
#include "fund/MarketListEndpoints.h"
#include "platform/DataDirectory.h"
#include "platform/TableStore.h"
#include "support/TempDir.h"
#include "toolkit/NumberText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <variant>

namespace fs {
namespace {

using fixtures::FixtureResponse;
using test::ListFund;

using test::FileBytes;

// The codes of the current table, in table order.
std::vector<std::string> Codes(TableStore& store) {
    std::vector<std::string> codes;
    store.GoFirst();
    // The walk covers RecordCount records from the first and rewinds at the end, so callers find
    // the cursor back on the first record.
    for (int i = 0; i < store.RecordCount(); ++i) {
        codes.push_back(store.ReadText(FundTable::Code));
        store.Skip();
    }
    store.GoFirst();
    return codes;
}

// Only code and returns are set; every other ListFund member keeps its default.
ListFund Fund(std::string code, std::array<std::string, 7> returns) {
    ListFund fund;
    fund.code = std::move(code);
    fund.returns = std::move(returns);
    return fund;
}

// Every test gets a fresh temp home, server, store, options and session.
class MarketDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The override is set before any table opens, so FundTable paths resolve inside the temp
        // directory.
        SetDataDirectoryOverride(home_.path());
        ASSERT_TRUE(server_.Running());
        // The download is pointed at the fixture server and given the default score and amplitude
        // weights.
        options_.serviceBaseUrl = server_.BaseUrl();
        options_.scoreWeights = WeightsFromTexts(kDefaultScoreWeightTexts);
        options_.amplitudeWeights = WeightsFromTexts(kDefaultAmplitudeWeightTexts);
    }
    void TearDown() override {
        // Tables are closed while the override still points at the temp directory, so nothing they
        // write on close lands elsewhere.
        store_.CloseAll();
        SetDataDirectoryOverride("");
    }

    void Serve(std::string_view path, std::string answer) {
        server_.Route("GET", std::string(path), FixtureResponse::Text(std::move(answer)));
    }
    // Serves at the path of the current typeIndex, so typeIndex must be set before this call.
    void ServeSelected(std::string answer) { Serve(MarketListPath(options_.typeIndex), std::move(answer)); }

    // Tables from an earlier download, opened as the start-up opens them:
    // the ranked table last, so it is current.
    void InstallOldTables() {
        // The download table is opened first and the ranked one second, which leaves the ranked
        // table current. Both hold the same two codes in opposite orders.
        for (const auto& [path, codes] :
             {std::pair{FundTable::DownloadPath(), std::vector<std::string>{"OLD1", "OLD2"}},
              std::pair{FundTable::RankedPath(), std::vector<std::string>{"OLD2", "OLD1"}}}) {
            ASSERT_TRUE(FundTable::Open(store_, path));
            for (const std::string& code : codes) {
                ASSERT_TRUE(store_.AppendBlank());
                store_.WriteField(FundTable::Code, code);
                store_.WriteField(FundTable::NetDate, "2021-11-19");
            }
        }
        // Flushed before the files are snapshotted, so the saved bytes are what later checks
        // compare against.
        ASSERT_TRUE(store_.Flush());
        store_.GoFirst();
        downloadBytes_ = FileBytes(FundTable::DownloadPath());
        rankedBytes_ = FileBytes(FundTable::RankedPath());
        ASSERT_FALSE(downloadBytes_.empty());
    }

    // Both files byte for byte as installed, and the tables in memory too.
    void ExpectOldTables() {
        EXPECT_TRUE(FileBytes(FundTable::DownloadPath()) == downloadBytes_);
        EXPECT_TRUE(FileBytes(FundTable::RankedPath()) == rankedBytes_);
        // CurrentPath is compared with the lexically normalised ranked path.
        EXPECT_EQ(store_.CurrentPath(),
                  std::filesystem::path(FundTable::RankedPath()).lexically_normal().string());
        EXPECT_EQ(Codes(store_), (std::vector<std::string>{"OLD2", "OLD1"}));
        // The download table is made current to check its own order as well.
        ASSERT_TRUE(store_.MakeCurrent(FundTable::DownloadPath()));
        EXPECT_EQ(Codes(store_), (std::vector<std::string>{"OLD1", "OLD2"}));
        // Nothing unsaved is left that a later save would write.
        EXPECT_TRUE(store_.CloseAll());
        EXPECT_TRUE(FileBytes(FundTable::DownloadPath()) == downloadBytes_);
    }

    // Each call reuses the fixture's session_, so an answer kept by one download is visible to the
    // next.
    MarketDownloadResult Download(const DownloadMonitor& monitor = {}) {
        return DownloadMarket(options_, session_, store_, monitor);
    }

    test::TempDir home_;
    fixtures::FixtureServer server_;
    TableStore store_;
    MarketDownloadOptions options_;
    MarketDownloadSession session_;
    std::string downloadBytes_;
    std::string rankedBytes_;
};

// All four combinations of callback-wrapped or plain answers with object- or array-shaped lists
// must give identical tables.
TEST_F(MarketDownloadTest, WrappedPlainObjectAndArrayListsAllStoreTheSameTables) {
    const std::vector<ListFund> funds = {
        Fund("000001", {"1.2", "3.5", "6", "10", "20", "50", "120"}), // composite 89
        Fund("000002", {"-2", "-5", "3", "8", "15", "40", "100"}),    // -59 - 37
        Fund("000003", {"2", "4", "8", "12", "25", "60", "130"}),
    };
    for (const auto wrapping : {test::Wrapping::Callback, test::Wrapping::Plain}) {
        for (const auto shape : {test::ListShape::Object, test::ListShape::Array}) {
            ServeSelected(test::ListAnswer(funds, wrapping, shape));
            const MarketDownloadResult result = Download();
            ASSERT_EQ(result.status, MarketDownloadStatus::Stored);
            EXPECT_EQ(result.fundCount, 3);
            // The ranked table is current, best composite first.
            EXPECT_EQ(store_.CurrentPath(),
                      std::filesystem::path(FundTable::RankedPath()).lexically_normal().string());
            // After a stored download the cursor sits on the first ranked record.
            EXPECT_EQ(store_.RecordNumber(), 1);
            EXPECT_EQ(Codes(store_), (std::vector<std::string>{"000003", "000001", "000002"}));
            ASSERT_TRUE(store_.MakeCurrent(FundTable::DownloadPath()));
            EXPECT_EQ(Codes(store_), (std::vector<std::string>{"000001", "000002", "000003"}));
            // Closing writes everything out, so the separate reread store sees the saved file
            // rather than memory.
            store_.CloseAll();
            // And on disk.
            TableStore reread;
            ASSERT_TRUE(FundTable::Open(reread, FundTable::RankedPath()));
            EXPECT_EQ(Codes(reread), (std::vector<std::string>{"000003", "000001", "000002"}));
        }
    }
}

// Type 9 requests its own list path. A typeIndex of -1 sends no request, so the count stays 1; the
// session's kept answer is parsed again and stored.
TEST_F(MarketDownloadTest, SelectedTypeIsFetchedAndNoSelectionParsesThePreviousAnswerAgain) {
    options_.typeIndex = 9;
    ServeSelected(test::ListAnswer({Fund("000009", {"1", "2", "3", "4", "5", "6", "7"})}));
    ASSERT_EQ(Download().status, MarketDownloadStatus::Stored);
    ASSERT_EQ(server_.RequestCount(), 1u);
    EXPECT_EQ(server_.LastRequest()->path, "/data/Net/info/QDII_F009_desc_0_0_1_9999_0_0_0_jsonp");

    options_.typeIndex = -1;
    const MarketDownloadResult again = Download();
    EXPECT_EQ(again.status, MarketDownloadStatus::Stored);
    EXPECT_EQ(again.fundCount, 1);
    EXPECT_EQ(server_.RequestCount(), 1u);
}

using Expected = std::variant<std::string, double>; // text, number, or NAN for no value

// Expected values for the 20 fields in FundTable order, indexed from 1 when read. The order is
// code, name, net value, day change, the seven returns, score, amplitude, composite, the grade
// field, date and the four ratios.
struct FieldsCase {
    const char* what;
    std::string entry; // the fund's JSON
    std::array<Expected, 20> fields;
};

std::string EntryWith(const ListFund& fund) {
    return test::EntryJson(fund);
}

// All five entries go out in one answer, so the download table holds one record per case in this
// order. In "odd texts" the month ratio is 1 / 12.5^0.25 ≈ 0.532 and the six-month ratio is 12.5 /
// 6^0.17 ≈ 9.218. In "capped" the month ratio is 0 / 0, which gives NaN.
TEST_F(MarketDownloadTest, EveryFieldIsWrittenAsTheRecordLayoutSays) {
    ListFund young;
    young.code = "000002";
    young.returns = {"0.5", "1", "null", "", "null", "", "2"};
    ListFund odd;
    odd.code = "000003";
    odd.netValue = "abc";
    odd.returns = {"1x", "12.5%", "-8", "6", "abc", "--", "3"};
    odd.name = "plain name";
    ListFund capped;
    capped.code = "000004";
    capped.returns = {"25", "60", "80", "130", "190", "300", "500"};

    const FieldsCase cases[] = {
        {"known fund", EntryWith(ListFund{}), {"000001", "测试基金",   1.2345, 0.37,  1.2,   3.5,  6.0,
                                               10.0,     20.0,         50.0,   120.0, 116.0, 27.0, 89.0,
                                               9.0,      "2024-03-15", 0.877,  1.938, 2.366, 2.754}},
        // null and "" both read as 0; zero bases give no ratio.
        {"young fund", EntryWith(young), {"000002", "测试基金",   1.2345, 0.37, 0.5,  1.0, 0.0,
                                          0.0,      0.0,          0.0,    2.0,  20.0, 6.0, 14.0,
                                          16.0,     "2024-03-15", 0.5,    NAN,  NAN,  NAN}},
        // Non-numeric texts give their leading number or 0; -8 under a power gives no ratio.
        {"odd texts", EntryWith(odd), {"000003", "plain name", 0.0,   0.37, 1.0,   12.5,  -8.0,
                                       6.0,      0.0,          0.0,   3.0,  156.0, 128.0, 28.0,
                                       32.0,     "2024-03-15", 0.532, NAN,  9.218, NAN}},
        // Every return above its limit becomes its replacement (week and month: 0).
        {"capped", EntryWith(capped), {"000004", "测试基金",   1.2345, 0.37,  0.0,   0.0,  25.0,
                                       30.0,     50.0,         100.0,  150.0, 178.0, 66.0, 112.0,
                                       32.0,     "2024-03-15", NAN,    0.0,   0.0,   0.0}},
        {"members missing", R"({"code":"000005"})", {"000005", "",  0.0, 0.0, 0.0,  0.0, 0.0, 0.0, 0.0, 0.0,
                                                     0.0,      0.0, 0.0, 0.0, 32.0, "",  NAN, NAN, NAN, NAN}},
    };
    std::vector<std::string> entries;
    std::vector<std::string> keys;
    for (const FieldsCase& c : cases) {
        entries.push_back(c.entry);
        keys.push_back(c.what);
    }
    ServeSelected(test::ListAnswerOfEntries(entries, keys));
    ASSERT_EQ(Download().status, MarketDownloadStatus::Stored);

    // The download table keeps answer order, so the cases are walked in step with the records.
    ASSERT_TRUE(store_.MakeCurrent(FundTable::DownloadPath()));
    store_.GoFirst();
    for (const FieldsCase& c : cases) {
        for (int field = 1; field <= FundTable::FieldCount; ++field) {
            const Expected& expected = c.fields[static_cast<std::size_t>(field - 1)];
            const FieldValue actual = store_.ReadField(field);
            // Text fields must hold strings; number fields must hold doubles.
            if (const auto* text = std::get_if<std::string>(&expected)) {
                ASSERT_TRUE(std::holds_alternative<std::string>(actual)) << c.what << " field " << field;
                EXPECT_EQ(std::get<std::string>(actual), *text) << c.what << " field " << field;
                continue;
            }
            ASSERT_TRUE(std::holds_alternative<double>(actual)) << c.what << " field " << field;
            const double number = std::get<double>(actual);
            // A NaN ratio is stored as an empty field: ReadNumber gives NaN and ReadText gives
            // empty text.
            if (std::isnan(std::get<double>(expected))) {
                EXPECT_TRUE(std::isnan(number)) << c.what << " field " << field << " is " << number;
                EXPECT_EQ(store_.ReadText(field), "") << c.what << " field " << field;
            } else {
                EXPECT_DOUBLE_EQ(number, std::get<double>(expected)) << c.what << " field " << field;
            }
        }
        store_.Skip();
    }
}

TEST_F(MarketDownloadTest, FundsAreReportedToTheCloudOnlyWithAConnection) {
    ListFund quoted = Fund("00'2", {"1", "2", "3", "4", "5", "6", "7"});
    quoted.date = "2024-03-15'";
    ServeSelected(test::ListAnswer({ListFund{}, quoted}));
    // Handles 0 and -1 produce no statements; a positive handle produces one statement per fund in
    // answer order, numbered from 1.
    for (const int handle : {0, -1, 3}) {
        options_.cloudHandle = handle;
        const MarketDownloadResult result = Download();
        ASSERT_EQ(result.status, MarketDownloadStatus::Stored);
        if (handle <= 0) {
            EXPECT_TRUE(result.uploadStatements.empty()) << handle;
            continue;
        }
        ASSERT_EQ(result.uploadStatements.size(), 2u);
        EXPECT_EQ(result.uploadStatements[0],
                  "call fund_list_verify('000001',1,89,'',0.877,1.938,2.366,2.754,'2024-03-15'); \r\n");
        EXPECT_TRUE(result.uploadStatements[1].starts_with("call fund_list_verify('00\\'2',2,"))
            << result.uploadStatements[1];
        // The quote appended to the date must arrive escaped inside its literal.
        EXPECT_NE(result.uploadStatements[1].find(",'2024-03-15\\''); \r\n"), std::string::npos);
    }
}

// Requests of the four fetches tell themselves apart by their headers.
std::string FetchKind(const fixtures::RecordedRequest& request) {
    // No User-Agent header means "plain"; a browser-style agent means "text"; any other agent with
    // a Referer means "fetch". Anything else is "?", which no expected sequence contains.
    const std::string agent = request.Header("User-Agent");
    if (agent.empty()) {
        return "plain";
    }
    if (agent.rfind("Mozilla/5.0", 0) == 0) {
        return "text";
    }
    return request.HasHeader("Referer") ? "fetch" : "?";
}

// At most four requests are made: a "fetch" at the selected type's path, then "text", "plain" and
// "fetch" at the fallback path. Four bad answers therefore end in ListUnavailable with no fifth
// request.
TEST_F(MarketDownloadTest, FallbacksAreTriedInTurnUntilOneParses) {
    const std::string good = test::ListAnswer({ListFund{}});
    const std::string bad = "<html><body>busy</body></html>";
    const struct {
        int badAnswers; // before the first good one
        std::vector<std::string> fetches;
        MarketDownloadStatus status;
    } cases[] = {
        {0, {"fetch"}, MarketDownloadStatus::Stored},
        {1, {"fetch", "text"}, MarketDownloadStatus::Stored},
        {2, {"fetch", "text", "plain"}, MarketDownloadStatus::Stored},
        {3, {"fetch", "text", "plain", "fetch"}, MarketDownloadStatus::Stored},
        {4, {"fetch", "text", "plain", "fetch"}, MarketDownloadStatus::ListUnavailable},
    };
    options_.typeIndex = 2;
    for (const auto& c : cases) {
        // Routes and recorded requests are cleared so each case counts its own requests.
        server_.ClearRoutes();
        server_.ClearRequests();
        // The counter is shared and atomic, so every copy of the handler, on either route, adds to
        // one count of answers served.
        auto served = std::make_shared<std::atomic<int>>(0);
        const auto handler = [served, good, bad, limit = c.badAnswers](const fixtures::RecordedRequest&) {
            return FixtureResponse::Text(served->fetch_add(1) < limit ? bad : good);
        };
        server_.Route("GET", std::string(MarketListPath(2)), handler);
        server_.Route("GET", std::string(kMarketFallbackListPath), handler);

        const MarketDownloadResult result = Download();
        EXPECT_EQ(result.status, c.status) << c.badAnswers;
        const auto requests = server_.Requests();
        std::vector<std::string> fetches;
        for (const auto& request : requests) {
            fetches.push_back(FetchKind(request));
        }
        EXPECT_EQ(fetches, c.fetches) << c.badAnswers;
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests[0].path, MarketListPath(2));
        for (std::size_t i = 1; i < requests.size(); ++i) {
            EXPECT_EQ(requests[i].path, kMarketFallbackListPath) << c.badAnswers;
        }
        // The answer last fetched is kept.
        EXPECT_EQ(session_.responseText, c.status == MarketDownloadStatus::Stored ? good : bad);
    }
}

// Broken, HTML, empty and 404 answers give ListUnavailable. An empty list and an error object
// without data give NoFunds.
TEST_F(MarketDownloadTest, AnswersThatCannotBeStoredLeaveBothTablesAsTheyWere) {
    const struct {
        const char* what;
        FixtureResponse answer;
        MarketDownloadStatus status;
    } cases[] = {
        {"truncated", FixtureResponse::Text(test::ListAnswer({ListFund{}, ListFund{}}).substr(0, 1000)),
         MarketDownloadStatus::ListUnavailable},
        {"html error page",
         FixtureResponse::Text("<!DOCTYPE html><html><body>{系统繁忙}</body></html>", "text/html"),
         MarketDownloadStatus::ListUnavailable},
        {"empty body", FixtureResponse::Text(""), MarketDownloadStatus::ListUnavailable},
        {"not found", FixtureResponse::Status(404, "<html>404</html>"),
         MarketDownloadStatus::ListUnavailable},
        {"no funds", FixtureResponse::Text(test::ListAnswer({})), MarketDownloadStatus::NoFunds},
        {"error object", FixtureResponse::Text(R"(g({"error":{"id":1,"msg":"busy"}}))"),
         MarketDownloadStatus::NoFunds},
    };
    InstallOldTables();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server_.ClearRoutes();
        // The wildcard catches every list path, including the fallbacks.
        server_.Route("GET", "/data/Net/*", c.answer);
        // ExpectOldTables closes all tables, so each case reopens them, download first and ranked
        // last, as installed.
        ASSERT_TRUE(FundTable::Open(store_, FundTable::DownloadPath()));
        ASSERT_TRUE(FundTable::Open(store_, FundTable::RankedPath()));
        const MarketDownloadResult result = Download();
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.uploadStatements.empty());
        ExpectOldTables();
    }
}

TEST_F(MarketDownloadTest, GeneratedFailureShapesLeaveBothTablesAsTheyWere) {
    auto market = std::make_shared<fixtures::Market>(fixtures::test::SmallMarket(40, 3));
    fixtures::ServiceFixtures services(market);
    services.Register(server_);
    InstallOldTables();
    using fixtures::AnswerShape;
    for (const AnswerShape shape : {AnswerShape::Empty, AnswerShape::Truncated, AnswerShape::HtmlPage,
                                    AnswerShape::NotFound, AnswerShape::Redirect, AnswerShape::NoData}) {
        SCOPED_TRACE(std::string(fixtures::ShapeName(shape)));
        services.SetShape(fixtures::FixtureEndpoint::FundList, shape);
        ASSERT_TRUE(FundTable::Open(store_, FundTable::DownloadPath()));
        ASSERT_TRUE(FundTable::Open(store_, FundTable::RankedPath()));
        // Any status but Stored is accepted here; what matters is that both tables stay as they
        // were.
        EXPECT_NE(Download().status, MarketDownloadStatus::Stored);
        ExpectOldTables();
    }
}

TEST_F(MarketDownloadTest, GeneratedMarketIsReadByMemberNameInEveryShape) {
    auto market = std::make_shared<fixtures::Market>(fixtures::test::SmallMarket(60, 5));
    fixtures::ServiceFixtures services(market);
    services.Register(server_);
    // The cap is disabled so stored returns can be compared with the generated ones unchanged.
    options_.cap.enabled = false;
    // Plain or wrapped, in GBK with its charset declared, with a member more:
    // every value lands in its own field, the names in their characters.
    for (const auto shape : {fixtures::AnswerShape::Normal, fixtures::AnswerShape::Variant,
                             fixtures::AnswerShape::Gbk, fixtures::AnswerShape::ExtraMember}) {
        SCOPED_TRACE(std::string(fixtures::ShapeName(shape)));
        services.SetShape(fixtures::FixtureEndpoint::FundList, shape);
        const MarketDownloadResult result = Download();
        ASSERT_EQ(result.status, MarketDownloadStatus::Stored);
        // The warning must mention F007 only in the extra-member shape.
        EXPECT_EQ(result.memberWarning.find("F007") != std::string::npos,
                  shape == fixtures::AnswerShape::ExtraMember)
            << result.memberWarning;
        const auto listed = market->FundsOfType("all");
        EXPECT_EQ(result.fundCount, static_cast<int>(listed.size()));

        ASSERT_TRUE(store_.MakeCurrent(FundTable::DownloadPath()));
        int checked = 0;
        for (const fixtures::GeneratedFund* fund : listed) {
            store_.GoFirst();
            ASSERT_TRUE(store_.FindNext(FundTable::Code, fund->code)) << fund->code;
            EXPECT_EQ(store_.ReadText(FundTable::Name), fund->name);
            // A young fund's missing periods repeat its since-launch return, or are empty.
            const double missing = fund->missingRepeatsSinceLaunch
                                       ? fund->Return(fixtures::Period::SinceLaunch).value_or(0.0)
                                       : 0.0;
            const auto expectReturn = [&](int field, fixtures::Period period) {
                const auto value = fund->Return(period);
                // Stored returns must lie within 0.006 of the generated values.
                EXPECT_NEAR(store_.ReadNumber(field), value.value_or(missing), 0.006)
                    << fund->code << " " << field;
            };
            expectReturn(FundTable::Week, fixtures::Period::Week);
            expectReturn(FundTable::Month, fixtures::Period::Month);
            expectReturn(FundTable::Year, fixtures::Period::OneYear);
            expectReturn(FundTable::ThreeYears, fixtures::Period::ThreeYears);
            expectReturn(FundTable::SinceInception, fixtures::Period::SinceLaunch);
            ++checked;
        }
        // More than 40 funds must have been found and checked for each shape.
        EXPECT_GT(checked, 40);
    }
}

TEST_F(MarketDownloadTest, CancelledBeforeWritingLeavesBothTablesAsTheyWere) {
    std::vector<ListFund> funds;
    // 2000 funds are listed so that the rating stage reports progress more than once.
    for (int i = 0; i < 2000; ++i) {
        funds.push_back(Fund(std::to_string(100000 + i), {"1", "2", "3", "4", "5", "6", "7"}));
    }
    ServeSelected(test::ListAnswer(funds));
    InstallOldTables();
    for (const DownloadStage cancelAt :
         {DownloadStage::Fetching, DownloadStage::Parsing, DownloadStage::Rating}) {
        DownloadCancellation cancellation;
        DownloadMonitor monitor;
        monitor.cancellation = &cancellation;
        monitor.progress = [&](const DownloadProgress& progress) {
            // Rating is cancelled only after progress.done passes 0, so the cancel lands partway
            // through rating rather than before it.
            if (progress.stage == cancelAt && (cancelAt != DownloadStage::Rating || progress.done > 0)) {
                EXPECT_TRUE(cancellation.Cancel());
            }
        };
        ASSERT_TRUE(FundTable::Open(store_, FundTable::DownloadPath()));
        ASSERT_TRUE(FundTable::Open(store_, FundTable::RankedPath()));
        EXPECT_EQ(Download(monitor).status, MarketDownloadStatus::Cancelled);
        ExpectOldTables();
    }

    // Once writing has begun the download runs to its end.
    DownloadCancellation cancellation;
    DownloadMonitor monitor;
    monitor.cancellation = &cancellation;
    monitor.progress = [&](const DownloadProgress& progress) {
        if (progress.stage == DownloadStage::Writing) {
            EXPECT_FALSE(cancellation.Cancel());
        }
    };
    EXPECT_EQ(Download(monitor).status, MarketDownloadStatus::Stored);
    EXPECT_EQ(store_.RecordCount(), 2000);
}

// The download table holds OLD1 on disk and there is no ranked file. A directory at the ranked
// path makes replacing it fail, which must give SortFailed.
TEST_F(MarketDownloadTest, FailedSortLeavesTheDownloadTableAsItsFileHasIt) {
    ASSERT_TRUE(FundTable::Open(store_, FundTable::DownloadPath()));
    ASSERT_TRUE(store_.AppendBlank());
    store_.WriteField(FundTable::Code, "OLD1");
    ASSERT_TRUE(store_.Flush());
    // A directory where the ranked file should go cannot be replaced.
    std::filesystem::create_directory(FundTable::RankedPath());
    ServeSelected(test::ListAnswer({ListFund{}, Fund("000002", {"1", "2", "3", "4", "5", "6", "7"})}));

    EXPECT_EQ(Download().status, MarketDownloadStatus::SortFailed);
    EXPECT_TRUE(std::filesystem::is_directory(FundTable::RankedPath()));
    // Memory and file agree, so nothing unsaved is left for a later save.
    ASSERT_TRUE(store_.MakeCurrent(FundTable::DownloadPath()));
    const std::vector<std::string> inMemory = Codes(store_);
    TableStore reread;
    ASSERT_TRUE(FundTable::Open(reread, FundTable::DownloadPath()));
    EXPECT_EQ(inMemory, Codes(reread));
    // ...and both are the old download, which goes with the (missing) ranked table.
    EXPECT_EQ(inMemory, std::vector<std::string>{"OLD1"});
    // The company table, written alongside, is not put in place either, and
    // no half-saved file is left beside the tables.
    EXPECT_FALSE(std::filesystem::exists(FundIdentityTable::Path()));
    // No leftover file whose name contains ".saving-" may remain in the data directory.
    for (const auto& entry : std::filesystem::directory_iterator(home_.path())) {
        EXPECT_EQ(entry.path().filename().string().find(".saving-"), std::string::npos) << entry.path();
    }
}

TEST_F(MarketDownloadTest, TwoHundredThousandFunds) {
    constexpr int kFunds = 200000;
    std::vector<std::string> entries;
    std::vector<std::string> keys;
    entries.reserve(kFunds);
    keys.reserve(kFunds);
    for (int i = 0; i < kFunds; ++i) {
        keys.push_back(std::to_string(i));
        // Each entry has only a code and F008, which lands in the Month field, taking the values 0
        // to 39 in turn.
        entries.push_back(R"({"code":")" + keys.back() + R"(","F008":")" + std::to_string(i % 40) + R"("})");
    }
    ServeSelected(test::ListAnswerOfEntries(entries, keys));
    const MarketDownloadResult result = Download();
    ASSERT_EQ(result.status, MarketDownloadStatus::Stored);
    EXPECT_EQ(result.fundCount, kFunds);
    EXPECT_EQ(store_.RecordCount(), kFunds);
    // Month 39 scores best: 39 * 88 * 0.15 less its amplitude.
    EXPECT_EQ(WholeNumberOf(store_.ReadText(FundTable::Month)), 39);
    ASSERT_TRUE(store_.MakeCurrent(FundTable::DownloadPath()));
    ASSERT_EQ(store_.RecordCount(), kFunds);
    // Large lists are rated in parts at once: every record must still be its
    // own fund, in the answer's order.
    std::vector<int> misplaced;
    store_.GoFirst();
    // Every mismatched index is collected, so a failure lists exactly which records were out of
    // place.
    for (int i = 0; i < kFunds; ++i, store_.Skip()) {
        if (store_.ReadText(FundTable::Code) != keys[static_cast<std::size_t>(i)] ||
            WholeNumberOf(store_.ReadText(FundTable::Month)) != i % 40) {
            misplaced.push_back(i);
        }
    }
    EXPECT_THAT(misplaced, testing::IsEmpty());
}

} // namespace
} // namespace fs
