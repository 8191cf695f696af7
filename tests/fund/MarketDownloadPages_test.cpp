#include "MarketDownloadAnswers.h"

#include "fixtures/FixtureServer.h"
#include "fixtures/FundListAnswer.h"
#include "fixtures/MarketGenerator.h"
#include "fixtures/MarketTestSupport.h"
#include "fixtures/ServiceFixtures.h"
#include "fund/DownloadCancellation.h"
#include "fund/FundTable.h"
#include "fund/MarketDownload.h"
#include "fund/MarketListEndpoints.h"
#include "platform/DataDirectory.h"
#include "platform/TableStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs {
namespace {

using fixtures::FixtureResponse;

// --- Page fields of the list paths ------------------------------------------

TEST(MarketListPageTest, PageAndSizeAreReadAndReplacedFromTheEnd) {
    const struct {
        std::string_view path;
        int size;
        std::string pageThree;
    } cases[] = {
        {MarketListPath(0), 19999, "/data/Net/info/all_F009_desc_0_0_3_19999_0_0_0_jsonp"},
        {MarketListPath(4), 9999, "/data/Net/hbx/hbx_F009_desc_0_0_3_9999_0_0_0_jsonp"},
        {kMarketFallbackListPath, 9999, "/data/Net/info/all_F009_desc_0_0_3_9999_0_0_0_jsonp"},
        // A sort field with underscores of its own.
        {"/data/Net/info/gpx_F003N_FUND33_desc_0_0_1_500_0_0_0_jsonp", 500,
         "/data/Net/info/gpx_F003N_FUND33_desc_0_0_3_500_0_0_0_jsonp"},
        // Not the list grammar: no page to turn.
        {"/data/Net/info/all_F009_desc_0_0_1_x_0_0_0_jsonp", 0,
         "/data/Net/info/all_F009_desc_0_0_1_x_0_0_0_jsonp"},
        {"/data/Net/info/list.json", 0, "/data/Net/info/list.json"},
        {"_0_0_0_jsonp", 0, "_0_0_0_jsonp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MarketListPageSize(c.path), c.size) << c.path;
        EXPECT_EQ(MarketListPagePath(c.path, 3), c.pageThree) << c.path;
    }
}

// --- Paged downloads ----------------------------------------------------------

std::string CodeOf(int n) {
    return std::to_string(100000 + n);
}

// A page of the list: the funds numbered first, first + 1, … (count of them).
// Its entries carry only the members read, or (`full`) every member the
// service sends.
struct PageSpec {
    int first = 0;
    int count = 0;
    bool full = false;
};

std::string PageAnswer(const PageSpec& page) {
    std::vector<std::string> entries;
    std::vector<std::string> keys;
    for (int n = page.first; n < page.first + page.count; ++n) {
        keys.push_back(CodeOf(n));
        if (page.full) {
            test::ListFund fund;
            fund.code = keys.back();
            fund.returns[1] = std::to_string(n % 50);
            entries.push_back(test::EntryJson(fund));
        } else {
            entries.push_back(R"({"code":")" + keys.back() + R"(","F008":")" + std::to_string(n % 50) +
                              R"("})");
        }
    }
    return test::ListAnswerOfEntries(entries, keys);
}

// The codes of the current table, in table order.
std::vector<std::string> Codes(TableStore& store) {
    std::vector<std::string> codes;
    store.GoFirst();
    for (int i = 0; i < store.RecordCount(); ++i, store.Skip()) {
        codes.push_back(store.ReadText(FundTable::Code));
    }
    return codes;
}

class MarketDownloadPagesTest : public ::testing::Test {
protected:
    static constexpr int kType = 1; // 股票型: pages of 9999

    void SetUp() override {
        SetDataDirectoryOverride(home_.path());
        ASSERT_TRUE(server_.Running());
        options_.typeIndex = kType;
        options_.serviceBaseUrl = server_.BaseUrl();
        options_.scoreWeights = WeightsFromTexts(kDefaultScoreWeightTexts);
        options_.amplitudeWeights = WeightsFromTexts(kDefaultAmplitudeWeightTexts);
    }
    void TearDown() override {
        store_.CloseAll();
        SetDataDirectoryOverride("");
    }

    // Every list path answers its page from `pages`; pages beyond them are
    // empty lists, as the service sends past the end. `broken` (from 1)
    // answers `brokenAnswer` instead.
    void ServePages(const std::vector<PageSpec>& pages, int broken = 0, std::string brokenAnswer = {}) {
        auto answers = std::make_shared<std::vector<std::string>>();
        for (const PageSpec& page : pages) {
            answers->push_back(PageAnswer(page));
        }
        server_.Route(
            "GET", "/data/Net/*", [answers, broken, brokenAnswer](const fixtures::RecordedRequest& request) {
                const auto list = fixtures::ParseFundListPath(request.path);
                if (!list) {
                    return FixtureResponse::Status(404, "<html>404</html>");
                }
                if (list->page == broken) {
                    return FixtureResponse::Text(brokenAnswer);
                }
                const std::size_t index = static_cast<std::size_t>(list->page - 1);
                return FixtureResponse::Text(index < answers->size() ? (*answers)[index] : PageAnswer({}));
            });
    }

    std::vector<std::string> RequestedPaths() const {
        std::vector<std::string> paths;
        for (const auto& request : server_.Requests()) {
            paths.push_back(request.path);
        }
        return paths;
    }

    std::vector<std::string> PagePaths(std::string_view path, int pages) const {
        std::vector<std::string> paths;
        for (int page = 1; page <= pages; ++page) {
            paths.push_back(MarketListPagePath(path, page));
        }
        return paths;
    }

    MarketDownloadResult Download(const DownloadMonitor& monitor = {}) {
        return DownloadMarket(options_, session_, store_, monitor);
    }

    test::TempDir home_;
    fixtures::FixtureServer server_;
    TableStore store_;
    MarketDownloadOptions options_;
    MarketDownloadSession session_;
};

struct PagingCase {
    const char* label;
    std::vector<PageSpec> pages;
    int requests;
    std::vector<PageSpec> stored; // the funds of the download table, in order
};

class MarketPagingTest : public MarketDownloadPagesTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(MarketPagingTest, FullPagesAreFollowedAndMergedByCode) {
    const PagingCase& c = GetParam();
    ServePages(c.pages);

    const MarketDownloadResult result = Download();

    ASSERT_EQ(result.status, MarketDownloadStatus::Stored);
    EXPECT_EQ(RequestedPaths(), PagePaths(MarketListPath(kType), c.requests));
    std::vector<std::string> expected;
    for (const PageSpec& part : c.stored) {
        for (int n = part.first; n < part.first + part.count; ++n) {
            expected.push_back(CodeOf(n));
        }
    }
    EXPECT_EQ(result.fundCount, static_cast<int>(expected.size()));
    ASSERT_TRUE(store_.MakeCurrent(FundTable::DownloadPath()));
    EXPECT_TRUE(Codes(store_) == expected) << "table order differs";
    // Each fund is its own record, rated from its own entry.
    store_.GoFirst();
    store_.Skip(store_.RecordCount() - 1);
    EXPECT_EQ(store_.ReadNumber(FundTable::Month), (c.stored.back().first + c.stored.back().count - 1) % 50);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarketPagingTest,
    ::testing::Values(
        // Fewer than a page: one request, as always.
        PagingCase{"one_short_page", {{0, 5000}}, 1, {{0, 5000}}},
        // A full page may be the last one: the next answers no fund.
        PagingCase{"full_page_then_nothing", {{0, 9999}}, 2, {{0, 9999}}},
        PagingCase{"three_pages", {{0, 9999}, {9999, 9999}, {19998, 10}}, 3, {{0, 20008}}},
        // Funds moved between two requests show up on both pages; stored once.
        PagingCase{"fund_on_two_pages", {{0, 9999}, {9994, 9999}, {19993, 4}}, 3, {{0, 19997}}},
        // A service that ignores the page number sends page 1 again.
        PagingCase{"page_number_ignored", {{0, 9999}, {0, 9999}}, 2, {{0, 9999}}}),
    [](const auto& info) { return std::string(info.param.label); });

// The command line lets the download take the answer over, read pages of
// the usual shape without a parse and free it before writing: the tables
// and the warning come out the same to the byte, and the session keeps
// nothing to parse again.
TEST_F(MarketDownloadPagesTest, ADownloadThatGivesUpItsAnswerStoresTheSameTables) {
    const std::vector<std::vector<PageSpec>> layouts = {
        {{0, 9999, true}, {9994, 9999, true}, {19993, 4, true}},
        // A page of other members between two usual ones.
        {{0, 9999, true}, {9994, 9999, false}, {19993, 4, true}},
        {{0, 9999}, {9994, 9999}, {19993, 4}},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout[1].full ? "usual pages" : layout[0].full ? "mixed pages" : "other pages");
        server_.ClearRoutes();
        ServePages(layout);
        std::map<bool, std::pair<std::string, std::string>> files;
        std::map<bool, std::string> warnings;
        for (const bool keep : {true, false}) {
            SCOPED_TRACE(keep ? "kept" : "given up");
            options_.keepAnswer = keep;
            session_ = {};
            const MarketDownloadResult result = Download();
            ASSERT_EQ(result.status, MarketDownloadStatus::Stored);
            EXPECT_EQ(result.fundCount, 19997);
            ASSERT_TRUE(store_.CloseAll());
            files[keep] = {test::FileBytes(FundTable::DownloadPath()),
                           test::FileBytes(FundTable::RankedPath())};
            warnings[keep] = result.memberWarning;
            EXPECT_EQ(session_.responseText.empty(), !keep);
            EXPECT_EQ(session_.document.CountAt("data.data"), keep ? 9999 : 0);
            EXPECT_TRUE(session_.readPages.empty());
        }
        EXPECT_FALSE(files[true].first.empty());
        EXPECT_TRUE(files[true] == files[false]) << "the tables differ";
        EXPECT_EQ(warnings[true], warnings[false]);
        EXPECT_EQ(warnings[true].empty(), layout[1].full);
    }
}

TEST_F(MarketDownloadPagesTest, AnUnreadableLaterPageStoresNothing) {
    ServePages({{0, 30}});
    ASSERT_EQ(Download().status, MarketDownloadStatus::Stored);
    for (const char* broken :
         {"<html><body>系统繁忙</body></html>", R"(g({"error":{"id":1,"msg":"busy"}}))"}) {
        SCOPED_TRACE(broken);
        server_.ClearRoutes();
        server_.ClearRequests();
        ServePages({{0, 9999}, {9999, 9999}, {19998, 5}}, 2, broken);

        EXPECT_EQ(Download().status, MarketDownloadStatus::ListUnavailable);

        // Part of a market is no market: both tables keep the last download.
        EXPECT_EQ(RequestedPaths(), PagePaths(MarketListPath(kType), 2));
        EXPECT_EQ(store_.RecordCount(), 30);
        ASSERT_TRUE(store_.MakeCurrent(FundTable::DownloadPath()));
        EXPECT_EQ(store_.RecordCount(), 30);
        ASSERT_TRUE(FundTable::Open(store_, FundTable::RankedPath()));
    }
}

TEST_F(MarketDownloadPagesTest, AServiceSayingNoDataAfterAFullPageEndsTheList) {
    const std::string noData = R"(g({"error":{"id":-1,"msg":"no data"},"data":[]}))";
    const struct {
        const char* label;
        int status; // of the second page's answer
        MarketDownloadStatus expected;
    } cases[] = {
        {"the market ends at the page boundary", 200, MarketDownloadStatus::Stored},
        // The same words with an error status are an error, not an end.
        {"an error status", 503, MarketDownloadStatus::ListUnavailable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        server_.ClearRoutes();
        server_.ClearRequests();
        ServePages({{0, 9999}, {9999, 9999}});
        server_.Route("GET", MarketListPagePath(MarketListPath(kType), 2),
                      FixtureResponse::Status(c.status, noData));

        const MarketDownloadResult result = Download();

        EXPECT_EQ(result.status, c.expected);
        EXPECT_EQ(RequestedPaths(), PagePaths(MarketListPath(kType), 2));
        if (c.expected == MarketDownloadStatus::Stored) {
            EXPECT_EQ(result.fundCount, 9999);
        }
    }
}

TEST_F(MarketDownloadPagesTest, ProgressNamesEachPageAndCancelStopsBetweenPages) {
    ServePages({{0, 9999}, {9999, 9999}, {19998, 5}});
    for (const int cancelAtPage : {0, 2, 3}) {
        SCOPED_TRACE(cancelAtPage);
        server_.ClearRequests();
        DownloadCancellation cancellation;
        DownloadMonitor monitor;
        monitor.cancellation = &cancellation;
        std::vector<int> fetchedPages;
        monitor.progress = [&](const DownloadProgress& progress) {
            if (progress.stage == DownloadStage::Fetching) {
                fetchedPages.push_back(progress.page);
                if (progress.page == cancelAtPage) {
                    EXPECT_TRUE(cancellation.Cancel());
                }
            }
        };
        const MarketDownloadResult result = Download(monitor);
        if (cancelAtPage == 0) {
            EXPECT_EQ(result.status, MarketDownloadStatus::Stored);
            EXPECT_EQ(result.fundCount, 20003);
            EXPECT_EQ(fetchedPages, (std::vector<int>{1, 2, 3}));
        } else {
            EXPECT_EQ(result.status, MarketDownloadStatus::Cancelled);
            EXPECT_EQ(fetchedPages.back(), cancelAtPage);
            // No page is asked after the cancel.
            EXPECT_LE(server_.RequestCount(), static_cast<std::size_t>(cancelAtPage));
        }
    }
}

TEST_F(MarketDownloadPagesTest, TheFallbackListIsPagedTheWayItWasFetched) {
    ServePages({{0, 9999}, {9999, 7}});
    server_.Route("GET", std::string(MarketListPath(kType)), FixtureResponse::Text("<html>busy</html>"));

    const MarketDownloadResult result = Download();

    ASSERT_EQ(result.status, MarketDownloadStatus::Stored);
    EXPECT_EQ(result.fundCount, 10006);
    std::vector<std::string> expected = {std::string(MarketListPath(kType))};
    for (const std::string& path : PagePaths(kMarketFallbackListPath, 2)) {
        expected.push_back(path);
    }
    const auto requests = server_.Requests();
    EXPECT_EQ(RequestedPaths(), expected);
    // The fetches tell themselves apart by their headers: the second page
    // went the way the fallback's first page did, not the way of the
    // selected list.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].Header("User-Agent"), requests[1].Header("User-Agent"));
    EXPECT_NE(requests[2].Header("User-Agent"), requests[0].Header("User-Agent"));
}

// The whole market of the fixture server, as `fundscorer-fixtures --funds
// 45000` serves it: three pages of the 19999 the whole-market path asks for.
TEST_F(MarketDownloadPagesTest, FortyFiveThousandFundsComeInThreePages) {
    auto market = std::make_shared<fixtures::Market>(fixtures::test::SmallMarket(45000, 3));
    fixtures::ServiceFixtures services(market);
    services.Register(server_);
    options_.typeIndex = 0;

    const MarketDownloadResult result = Download();

    ASSERT_EQ(result.status, MarketDownloadStatus::Stored);
    EXPECT_EQ(result.fundCount, 45000);
    EXPECT_EQ(RequestedPaths(), PagePaths(MarketListPath(0), 3));
    ASSERT_TRUE(store_.MakeCurrent(FundTable::DownloadPath()));
    const std::vector<std::string> stored = Codes(store_);
    std::set<std::string> expected;
    for (const fixtures::GeneratedFund* fund : market->FundsOfType("all")) {
        expected.insert(fund->code);
    }
    EXPECT_EQ(expected.size(), 45000u);
    EXPECT_TRUE(std::set<std::string>(stored.begin(), stored.end()) == expected);
}

} // namespace
} // namespace fs
