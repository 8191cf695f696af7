/*
 * Pins the rating score arithmetic, the per-box counts, date parsing and the JSON parsing of
 * broker ratings. Entries turns short (word, age in days) pairs into RatingEntry values dated back
 * from one fixed today, so each case's day gaps are exact. Each score case's text names the rule
 * its expected number shows. EXPECT_DOUBLE_EQ allows only a few units in the last place, so the
 * scores are expected already rounded to two decimals.
 */
#include "analysis/Ratings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs {
namespace {

// Every date is counted back from this fixed day, so the ages stay the same whenever the tests
// run.
const QDate kToday(2024, 3, 13);

struct Rated {
    const char* word;
    int age; // days before today
};

// Dates are written as yyyy-MM-dd, and index counts up from 0 in input order; group keeps its
// default, so all entries form one group.
std::vector<RatingEntry> Entries(const std::vector<Rated>& ratings) {
    std::vector<RatingEntry> entries;
    int index = 0;
    for (const Rated& rated : ratings) {
        RatingEntry entry;
        entry.rating = rated.word;
        entry.date = kToday.addDays(-rated.age).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        entry.index = index++;
        entries.push_back(entry);
    }
    return entries;
}

struct ScoreCase {
    const char* what;
    std::vector<Rated> ratings;
    double score;
    // Influence window in days, copied into RatingPoints.days; only the last case changes it.
    int days = 100;
};

// First case: the buy value 1005 times the top coefficient 1.2 gives 1206. Age lowers the
// coefficient through a divisor that depends on the class, and after 100 days a buy's coefficient
// drops below zero, giving -0.5.
TEST(RatingScore, EveryClassAndCoefficientRule) {
    const ScoreCase cases[] = {
        {"buy today: f 10, value 1005, m 1.2", {{"买入", 0}}, 1206},
        {"buy 1 day: a < 1.2 - a/100 gives m 1.19", {{"买入", 1}}, 1183.99},
        {"buy 100 days keeps weight 0.1; m = 1.2 - a/80 turns negative", {{"买入", 100}}, -0.5},
        {"two buys share the class: points / n x (n/k + 1)", {{"买入", 0}, {"买入", 0}}, 1212},
        {"add today", {{"增持", 0}}, 603},
        {"add 2 days: m = 1.2 - a/100", {{"增持", 2}}, 581.09},
        {"strong buy: buy points, add coefficient (contains 推荐)", {{"强烈推荐", 2}}, 1162.18},
        {"cautious today: a negative total is divided by m", {{"谨慎增持", 0}}, -42.08},
        {"neutral 30 days: m = 1.2 - a/300", {{"中性", 30}}, -96.41},
        {"reduce 50 days: m = 1.2 - a/500", {{"减持", 50}}, -183.64},
        {"sell 200 days: m = 1.2 - a/1000", {{"卖出", 200}}, -10.1},
        {"a word of no class adds 0 and m = a", {{"观望", 5}}, 0},
        {"no ratings: 0, not 0 / 0", {}, 0},
        {"the first of equal latest dates decides m", {{"中性", 20}, {"买入", 20}}, 773.84},
        {"influence window of 50 days", {{"买入", 30}}, 331.65, 50},
    };
    for (const ScoreCase& c : cases) {
        RatingPoints points;
        points.days = c.days;
        EXPECT_DOUBLE_EQ(ScoreRatings(Entries(c.ratings), kToday, points).score, c.score) << c.what;
    }
}

// Setting the first class's points to 10 turns the lone buy's 1206 into 120.6, a tenth.
TEST(RatingScore, UserPointsReplaceTheDefaults) {
    RatingPoints points;
    points.points[0] = 10;
    EXPECT_DOUBLE_EQ(ScoreRatings(Entries({{"买入", 0}}), kToday, points).score, 120.6);
}

// The monitor has one line per entry with its value, word, class and counts, then the latest
// rating's age and word and the top coefficient, each line ended by CRLF. Entry 1 is moved to
// group 1 with index 0 so that its line comes from a second group. With no entries the monitor
// stays empty.
TEST(RatingScore, MonitorLinesNameEveryStep) {
    std::vector<RatingEntry> entries = Entries({{"买入", 0}, {"中性", 0}});
    entries[1].group = 1;
    entries[1].index = 0;
    const RatingScore score = ScoreRatings(entries, kToday, RatingPoints{});
    EXPECT_EQ(score.monitor, "单项分值：1005-买入-p:1-o1-系数:10-评级次数:1,1,1,1,1,1,-日期相差天数:0\r\n"
                             "单项分值：-151.5-中性-p:2-o1-系数:10-评级次数:1,1,1,1,1,1,-日期相差天数:0\r\n"
                             "最近评级天数是： 0 天前，是 买入 评级\r\n"
                             "max系数是： 1.2\r\n");
    EXPECT_TRUE(ScoreRatings({}, kToday, RatingPoints{}).monitor.empty());
}

// Each of the eight boxes matches its own words independently, so 推荐买入 lands in both box 1 and box
// 3, while 强烈推荐 is counted only in box 2 and 观望 in none.
TEST(RatingCounts, EachBoxTestsOnItsOwn) {
    struct CountCase {
        const char* word;
        std::array<int, 8> counts;
    };
    const CountCase cases[] = {
        {"买入", {1, 0, 0, 0, 0, 0, 0, 0}},     {"强烈推荐", {0, 1, 0, 0, 0, 0, 0, 0}},
        {"强推", {0, 1, 0, 0, 0, 0, 0, 0}},     {"推荐", {0, 0, 1, 0, 0, 0, 0, 0}},
        {"增持", {0, 0, 0, 1, 0, 0, 0, 0}},     {"谨慎增持", {0, 0, 0, 0, 1, 0, 0, 0}},
        {"谨慎推荐", {0, 0, 0, 0, 1, 0, 0, 0}}, {"优于大市", {0, 0, 0, 0, 1, 0, 0, 0}},
        {"审慎推荐", {0, 0, 0, 0, 0, 1, 0, 0}}, {"持有", {0, 0, 0, 0, 0, 1, 0, 0}},
        {"减持", {0, 0, 0, 0, 0, 0, 1, 0}},     {"卖出", {0, 0, 0, 0, 0, 0, 0, 1}},
        {"推荐买入", {1, 0, 1, 0, 0, 0, 0, 0}}, {"观望", {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const CountCase& c : cases) {
        EXPECT_EQ(RatingBoxCounts(Entries({{c.word, 0}})), c.counts) << c.word;
    }
}

// Dash, slash and compact date forms all parse, and a time part or a leading blank is ignored.
// Empty, impossible or non-date text all give the same fallback day.
TEST(RatingDates, TheFormsTheServiceUses) {
    const std::pair<const char*, QDate> cases[] = {
        {"2024-03-01", QDate(2024, 3, 1)},    {"2024-03-01 00:00:00", QDate(2024, 3, 1)},
        {"2024/3/1", QDate(2024, 3, 1)},      {"20240301", QDate(2024, 3, 1)},
        {" 2024-12-31", QDate(2024, 12, 31)}, {"", QDate(1899, 12, 30)},
        {"2024-02-30", QDate(1899, 12, 30)},  {"昨天", QDate(1899, 12, 30)},
    };
    for (const auto& [text, date] : cases) {
        EXPECT_EQ(RatingDateOf(text), date) << text;
    }
}

TEST(RatingParse, GroupsOfEntriesReadAsData) {
    bool isArray = false;
    const std::vector<RatingEntry> entries = ParseRatings(
        R"([[{"STOCKSNAME":"\u793a\u4f8b","STOCKCODE":"600000","ZQGS":"A\u8bc1\u5238","DECLAREDATE":"2024-03-01",)"
        R"("RATING":"\u4e70\u5165","RESEARCHER":"\u5f20\u4e09"},{"STOCKSNAME":"x","RATING":"\u4e2d\u6027"}],)"
        R"([{"ZQGS":"B","DECLAREDATE":"2024-02-01 00:00:00","RATING":"\u589e\u6301"}]])",
        &isArray);
    EXPECT_TRUE(isArray);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].stockName, "示例");
    EXPECT_EQ(entries[0].stockCode, "600000");
    EXPECT_EQ(entries[0].broker, "A证券");
    EXPECT_EQ(entries[0].rating, "买入");
    EXPECT_EQ(entries[0].researcher, "张三");
    EXPECT_EQ(entries[1].rating, "中性");
    EXPECT_EQ(entries[1].index, 1);
    EXPECT_EQ(entries[2].group, 1);
    EXPECT_EQ(entries[2].index, 0);
    EXPECT_EQ(entries[2].date, "2024-02-01 00:00:00");

    // An empty array is still an array, so isArray is true even with no entries.
    EXPECT_TRUE(ParseRatings("[]", &isArray).empty());
    EXPECT_TRUE(isArray) << "a stock no broker covers";
    // Empty text, an HTML page, a JSON object and text before an array each give no entries and
    // isArray false.
    for (const char* failed : {"", "<html><body>502 Bad Gateway</body></html>", "{\"error\":1}",
                               "alert(1); [[{\"RATING\":\"买入\"}]]"}) {
        EXPECT_TRUE(ParseRatings(failed, &isArray).empty()) << failed;
        EXPECT_FALSE(isArray) << failed;
    }
}

} // namespace
} // namespace fs
