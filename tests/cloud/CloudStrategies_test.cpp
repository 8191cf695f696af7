/*
 * Checks each cloud strategy button against the seeded fund_info_zonghe1 table. For every button,
 * the test recomputes in C++ which seeded funds the statement should keep and in what order, then
 * compares that with what RunCloudStrategy gets from the server. Further tests cover an empty
 * ordering column, answers of zero or one row, and the button lookup and box text. Expectations()
 * must list the buttons in the same order as CloudStrategies(), because the two are matched by
 * index.
 */
#include "CloudServerFixture.h"

#include "cloud/CloudStrategies.h"

#include <algorithm>
#include <functional>

namespace fs::test {
namespace {

// Drops the seeded bond funds (债券型), short-term wealth-management funds (短期理财) and any fund whose
// name contains 定.
bool CommonFilter(int i) {
    const std::string type = TestMariaDb::SeedType(i);
    return type != "债券型" && type != "短期理财" && TestMariaDb::SeedName(i).find("定") == std::string::npos;
}

double Value(int i, const char* column) {
    return TestMariaDb::SeedValue(i, column);
}

// What each button must give from the seeded table: its filter and the key
// it orders by, highest first.
struct Expectation {
    const char* button;
    std::function<bool(int)> keep;
    std::function<double(int)> key;
};

std::vector<Expectation> Expectations() {
    // by(column) returns a key that reads one seeded column; buttons 8 and 9 sum two and four
    // columns instead.
    auto by = [](const char* column) { return [column](int i) { return Value(i, column); }; };
    return {
        {"按钮3", [](int i) { return Value(i, "fund_rank_czqs") > 10000 && Value(i, "duotou") > 10000; },
         by("score_zh")},
        {"按钮6", CommonFilter, by("fund_kpi_zh")},
        {"按钮7", CommonFilter, by("pm_kpi_zh")},
        {"按钮8", CommonFilter, [](int i) { return Value(i, "fund_kpi_zh") + Value(i, "pm_kpi_zh"); }},
        {"按钮9", CommonFilter,
         [](int i) {
             return Value(i, "fund_kpi_zh") + Value(i, "pm_kpi_zh") + Value(i, "fund_kpi_kfx") +
                    Value(i, "pm_kpi_kfx");
         }},
        {"按钮10", CommonFilter, by("fund_rank_now")},
        {"按钮11", CommonFilter, by("fund_rank_5")},
        {"按钮12", CommonFilter, by("fund_rank_20")},
        {"按钮13", [](int i) { return CommonFilter(i) && Value(i, "fund_rank_now") > 0.8; },
         by("fund_rank_20")},
        {"按钮14", [](int) { return true; }, by("pm_work_days")},
        {"按钮17", [](int) { return true; }, by("pm_kpi_year_ave")},
        {"按钮18", CommonFilter, by("fund_rank_ma5")},
        {"按钮20", CommonFilter, by("fund_rank_ma20")},
        {"按钮23", CommonFilter, by("fund_rank_ma60")},
        {"按钮24", CommonFilter, by("fund_rank_ma120")},
        {"按钮25", [](int) { return true; }, by("score_zh")},
    };
}

TEST_F(CloudServerTest, EveryButtonGivesTheFundsItsStatementAsksForInServerOrder) {
    constexpr int kFunds = 260;
    ASSERT_TRUE(Server().SeedStrategyTable(kFunds));
    const std::vector<Expectation> expectations = Expectations();
    ASSERT_EQ(CloudStrategies().size(), expectations.size());
    for (std::size_t b = 0; b < expectations.size(); ++b) {
        const Expectation& expected = expectations[b];
        const CloudStrategy& strategy = CloudStrategies()[b];
        ASSERT_EQ(strategy.button, expected.button);
        std::vector<int> funds;
        for (int i = 0; i < kFunds; ++i) {
            if (expected.keep(i)) {
                funds.push_back(i);
            }
        }
        // The comparator puts higher keys first; std::sort is not stable, so the exact comparison
        // below holds only where the seeded keys differ.
        std::sort(funds.begin(), funds.end(),
                  [&](int a, int c) { return expected.key(a) > expected.key(c); });
        // Cut to 100, the same limit the statements carry.
        if (funds.size() > 100) {
            funds.resize(100);
        }
        std::vector<std::string> codes;
        for (const int i : funds) {
            codes.push_back(TestMariaDb::SeedCode(i));
        }
        // More than one code is needed, because a single row counts as no answer.
        ASSERT_GT(codes.size(), 1u) << expected.button;
        EXPECT_EQ(RunCloudStrategy(client_, strategy.statement), codes) << expected.button;
        // The overload taking the whole strategy gives codes plus the waiting flag; with every
        // column seeded, it never waits.
        const CloudStrategyAnswer answer = RunCloudStrategy(client_, strategy);
        EXPECT_EQ(answer.codes, codes) << expected.button;
        EXPECT_FALSE(answer.waiting);
    }
}

// Columns filled only by later uploads or by the host: sorting by one that no
// fund has a value in would list funds in no order at all.
TEST_F(CloudServerTest, AStrategyWhoseOrderingColumnIsEmptyGivesNoFundsAndSaysWhatItWaitsFor) {
    for (const CloudStrategy& strategy : CloudStrategies()) {
        SCOPED_TRACE(std::string(strategy.button));
        // Reseeded on each pass, because the previous pass emptied columns.
        ASSERT_TRUE(Server().SeedStrategyTable(30));
        std::string emptied;
        // Collects every backquoted column in orderedBy into an assignment list: "`fund_kpi_zh` +
        // `pm_kpi_zh`" becomes "`fund_kpi_zh` = NULL, `pm_kpi_zh` = NULL". The substring keeps
        // both backquotes.
        for (std::size_t open = strategy.orderedBy.find('`'); open != std::string_view::npos;) {
            const std::size_t close = strategy.orderedBy.find('`', open + 1);
            emptied += (emptied.empty() ? "" : ", ") +
                       std::string(strategy.orderedBy.substr(open, close - open + 1)) + " = NULL";
            open = strategy.orderedBy.find('`', close + 1);
        }
        ASSERT_FALSE(emptied.empty());
        ASSERT_TRUE(Server().Sql("UPDATE fund_info_zonghe1 SET " + emptied));
        const CloudStrategyAnswer answer = RunCloudStrategy(client_, strategy);
        EXPECT_TRUE(answer.executed);
        EXPECT_TRUE(answer.codes.empty());
        // The statement alone still lists funds (unordered); the button says
        // why it shows none.
        EXPECT_EQ(answer.waiting, !RunCloudStrategy(client_, strategy.statement).empty());
        EXPECT_NE(StrategyWaitingNotice(strategy).find(strategy.waitsFor), std::string::npos);
        EXPECT_EQ(StrategyWaitingNotice(strategy).rfind(strategy.title, 0), 0u);

        // One fund with a value is enough for a ranking.
        ASSERT_TRUE(Server().SeedStrategyTable(30));
        // Emptying every fund but the first leaves one value to order by, and that is enough.
        ASSERT_TRUE(Server().Sql("UPDATE fund_info_zonghe1 SET " + emptied + " WHERE code <> '" +
                                 TestMariaDb::SeedCode(0) + "'"));
        EXPECT_FALSE(RunCloudStrategy(client_, strategy).waiting);
    }
}

TEST_F(CloudServerTest, OneRowCountsAsNoAnswer) {
    const struct {
        int funds;
        std::size_t codes;
    } cases[] = {{0, 0}, {1, 0}, {2, 2}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Server().SeedStrategyTable(c.funds));
        EXPECT_EQ(RunCloudStrategy(client_, CloudStrategyOfButton("按钮25")->statement).size(), c.codes)
            << c.funds << " rows";
    }
    // A statement the server cannot run also gives an empty list.
    EXPECT_TRUE(RunCloudStrategy(client_, "SELECT `code` FROM no_such_table").empty());
}

TEST(CloudStrategyTexts, ButtonsAndBoxText) {
    EXPECT_EQ(CloudStrategyOfButton("按钮4"), nullptr);
    EXPECT_EQ(CloudStrategyOfButton("按钮14")->statement,
              "SELECT `code` FROM fund_info_zonghe1  ORDER BY `pm_work_days` desc limit 100");
    // Each code is followed by \r\n, and an empty list gives empty text.
    EXPECT_EQ(StrategyBoxText({"000001", "110022"}), "000001\r\n110022\r\n");
    EXPECT_EQ(StrategyBoxText({}), "");
}

} // namespace
} // namespace fs::test
