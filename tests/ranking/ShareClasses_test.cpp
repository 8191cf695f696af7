/*
 * Checks share-class handling: splitting a trailing class mark off a fund name, grouping classes
 * into families, the grouped ranking fill and its expansion, and the A/C break-even comparison and
 * tooltip. The fixture writes the seed market's ranked table and identity table into a temporary
 * home, loads a ShareClassMarket from both, and opens the ranked table for fills, so every grouped
 * case sees the same thirteen funds. The column map is initialised first because the fills need
 * it. A market loaded without an identity table knows no companies and therefore forms no
 * families.
 */
#include "fund/FundIdentityTable.h"
#include "fund/FundTable.h"
#include "lists/FundList.h"
#include "lists/FundListColumns.h"
#include "platform/TableStore.h"
#include "ranking/GroupedRanking.h"
#include "ranking/ShareClassComparison.h"
#include "ranking/ShareClassFamilies.h"
#include "ranking/ShareClassMarket.h"
#include "ranking/ShareClassName.h"
#include "ranking/ShareClassSeed.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs {
namespace {

// From the cases: a mark is one upper-case letter at the end of the name, optionally followed by
// 类, 份额 or a trailing space. Endings like ETF, LOF, FOF, QDII and REITs are not marks. A
// lower-case letter or a lone letter is not a mark either. Letter 0 means no mark, and the stem is
// then the whole name.
TEST(ShareClassNameTest, TrailingClassMarksOfRealLookingNames) {
    struct Case {
        std::string name;
        std::string stem;
        char letter;
    };
    const Case cases[] = {
        {"易方达蓝筹精选混合", "易方达蓝筹精选混合", 0},
        {"易方达蓝筹精选混合C", "易方达蓝筹精选混合", 'C'},
        {"某某债券A", "某某债券", 'A'},
        {"某某债券E", "某某债券", 'E'},
        {"某某债券A类", "某某债券", 'A'},
        {"某某债券C份额", "某某债券", 'C'},
        {"某某中证500ETF联接A", "某某中证500ETF联接", 'A'},
        {"某某中证500ETF联接C ", "某某中证500ETF联接", 'C'},
        {"某某稳健增利债券(LOF)A", "某某稳健增利债券(LOF)", 'A'},
        {"某某中证500", "某某中证500", 0},
        // Letters that end a name without being classes.
        {"某某中证500ETF", "某某中证500ETF", 0},
        {"某某新兴产业LOF", "某某新兴产业LOF", 0},
        {"某某养老目标FOF", "某某养老目标FOF", 0},
        {"某某全球精选QDII", "某某全球精选QDII", 0},
        {"某某蛇口产业园REITs", "某某蛇口产业园REITs", 0},
        {"某某科技ETF类", "某某科技ETF类", 0},
        // Lower case, a mark alone and words that merely look like marks.
        {"某某成长混合c", "某某成长混合c", 0},
        {"C", "C", 0},
        {"某某成长类", "某某成长类", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        const ShareClassMark mark = SplitShareClassMark(c.name);
        EXPECT_EQ(std::string(mark.stem), c.stem) << c.name;
        EXPECT_EQ(mark.letter, c.letter) << c.name;
    }
}

TEST(ShareClassFamiliesTest, SameCompanyAndStemMakeAFamily) {
    const std::vector<test::ClassSeedFund> seeds = test::ShareClassMarketSeed(); // the views point into these
    std::vector<ShareClassFund> funds;
    for (const test::ClassSeedFund& seed : seeds) {
        funds.push_back(ShareClassFund{seed.fund.code, seed.fund.name, seed.company});
    }
    // The seed forms three families: the mixed fund A/C, the bond fund with three classes, and the
    // feeder fund C/A.
    const ShareClassFamilies families = ShareClassFamilies::Find(funds);
    ASSERT_EQ(families.FamilyCount(), 3);

    // Renders a family's members as letter plus code. The feeder family prints A000006 first even
    // though its C class ranks ahead, so members are listed by letter rather than by rank.
    const auto lettersAndCodes = [&families](std::string_view code) {
        std::string text;
        for (const ShareClassMember& member : families.Members(families.FamilyOf(code))) {
            text += std::string(1, member.letter) + member.code + " ";
        }
        return text;
    };
    EXPECT_EQ(lettersAndCodes("000002"), "A000001 C000002 ");
    // The fund without a mark is the A class.
    EXPECT_EQ(lettersAndCodes("000008"), "A000003 C000007 E000008 ");
    EXPECT_EQ(lettersAndCodes("000004"), "A000006 C000004 ");
    EXPECT_EQ(families.FamilyOf("000004"), families.FamilyOf("000006"));
    // The traps stay alone: the ETF and the index fund beside the feeder
    // funds, one name of two companies, LOF and QDII.
    for (const std::string code : {"000005", "000009", "000010", "000011", "000012", "000013"}) {
        // -1 stands for a fund that belongs to no family.
        EXPECT_EQ(families.FamilyOf(code), -1) << code;
    }
    // Codes are matched on their first six characters.
    EXPECT_EQ(families.FamilyOf("000001.OF"), families.FamilyOf("000001"));
}

// Families need a mark: two unmarked twins stay apart. They need a known company: an empty company
// groups nothing. And one code listed twice cannot form a family with itself.
TEST(ShareClassFamiliesTest, NeedsAMarkAndAKnownCompany) {
    const std::vector<ShareClassFund> funds = {
        {"100001", "某某成长混合", "甲"},  {"100002", "某某成长混合", "甲"},  // twins without marks
        {"100003", "某某价值混合A", ""},   {"100004", "某某价值混合C", ""},   // company unknown
        {"100005", "某某红利混合A", "乙"}, {"100005", "某某红利混合C", "乙"}, // one code twice
    };
    EXPECT_EQ(ShareClassFamilies::Find(funds).FamilyCount(), 0);
}

class GroupedRankingTest : public ::testing::Test {
protected:
    void SetUp() override {
        FundListColumns::Initialise();
        ASSERT_TRUE(test::WriteShareClassSeed(home.file("paixudata.edb"), home.file("jijinxinxi.edb")));
        market = LoadShareClassMarket(home.file("paixudata.edb"), home.file("jijinxinxi.edb"));
        // A separate store opened on the same ranked table, which the grouped fills read.
        ASSERT_TRUE(FundTable::Open(store, home.file("paixudata.edb")));
    }

    std::vector<std::string> column(int index) const {
        std::vector<std::string> cells;
        for (int row = 0; row < list.rowCount(); ++row) {
            cells.emplace_back(list.cell(row, index));
        }
        return cells;
    }

    test::TempDir home;
    ShareClassMarket market;
    TableStore store;
    FundList list{RankingListLayout()};
};

TEST_F(GroupedRankingTest, OneRowPerFamilyStoodForByItsBestClass) {
    // 13 funds minus the 7 family members plus one row per family gives 9 rows. The best-ranked
    // class of each family stands for it.
    const RankingFillResult result = GroupedRankingFill(list, store, 1000, market.Families());
    EXPECT_EQ(result.rowCount, 9);
    const FundListColumns& columns = FundListColumns::Instance();
    EXPECT_EQ(column(columns.code),
              (std::vector<std::string>{"000001", "000003", "000004", "000005", "000009", "000010", "000011",
                                        "000012", "000013"}));
    EXPECT_EQ(column(0), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    const std::vector<std::string> names = column(columns.name);
    // The representative's name gains the other classes' letters and codes. The unmarked A class
    // keeps its bare name.
    EXPECT_EQ(names[0], "嘉禾成长混合A (+C 000002)");
    EXPECT_EQ(names[1], "恒信纯债债券 (+C 000007, E 000008)");
    EXPECT_EQ(names[2], "嘉禾中证500ETF联接C (+A 000006)");
    EXPECT_EQ(names[3], "嘉禾中证500ETF");
    // The row is the representative's: its composite, not the family's best other.
    EXPECT_EQ(list.cell(2, columns.composite), "470");
}

TEST_F(GroupedRankingTest, LimitCountsRows) {
    // The limit counts grouped rows, so the third row is the feeder family's representative
    // 000004.
    EXPECT_EQ(GroupedRankingFill(list, store, 3, market.Families()).rowCount, 3);
    EXPECT_EQ(list.cell(2, FundListColumns::Instance().code), "000004");
    // As the ungrouped fill: a limit of 0 still lists one row.
    EXPECT_EQ(GroupedRankingFill(list, store, 0, market.Families()).rowCount, 1);
}

TEST_F(GroupedRankingTest, ExpandPutsTheOtherClassesBelowOnce) {
    GroupedRankingFill(list, store, 1000, market.Families());
    const FundListColumns& columns = FundListColumns::Instance();
    // Expanding the bond family's row inserts its two other classes directly below it, numbered
    // under the parent as 2.1 and so on, which takes the list from 9 to 11 rows.
    EXPECT_EQ(ExpandShareClasses(list, 1, store, market.Families()), 2);
    EXPECT_EQ(list.rowCount(), 11);
    EXPECT_EQ(list.cell(2, columns.code), "000007");
    EXPECT_EQ(list.cell(3, columns.code), "000008");
    EXPECT_EQ(list.cell(2, 0), "2.1");
    EXPECT_EQ(list.cell(3, columns.name), "恒信纯债债券E");
    // A second expand of the same row adds nothing, because its classes are already shown.
    EXPECT_EQ(ExpandShareClasses(list, 1, store, market.Families()), 0);
    // A fund without a family has nothing to show.
    EXPECT_EQ(ExpandShareClasses(list, 5, store, market.Families()), 0);
}

TEST(BreakEvenTest, FeeOverYearlyDragInDays) {
    // 0.15 % once against 0.40 points a year: 0.15 ÷ 0.40 × 365 = 136.875.
    ASSERT_TRUE(BreakEvenDays(0.15, 0.40).has_value());
    EXPECT_DOUBLE_EQ(*BreakEvenDays(0.15, 0.40), 136.875);
    // The text rounds to whole days: 136.875 gives 137, and 1.2 ÷ 0.6 × 365 gives exactly 730.
    EXPECT_EQ(BreakEvenDaysText(BreakEvenDays(0.15, 0.40)), "137");
    EXPECT_EQ(BreakEvenDaysText(BreakEvenDays(1.2, 0.6)), "730");
    // C never costs more when it does not trail A.
    EXPECT_FALSE(BreakEvenDays(0.15, 0).has_value());
    EXPECT_FALSE(BreakEvenDays(0.15, -0.3).has_value());
    // No break-even value gives empty text.
    EXPECT_EQ(BreakEvenDaysText(std::nullopt), "");
}

TEST_F(GroupedRankingTest, ComparisonTakesTheProfileRateOverTheSetting) {
    const DiscountedRateLookup none = [](std::string_view) { return std::optional<double>(); };
    // The yearly drag is A's year return minus C's: 20.0 − 19.6 = 0.4. With no profile rate, the
    // 0.15 setting is used.
    ShareClassComparison comparison = CompareShareClasses(market, "000002", 0.15, none);
    ASSERT_TRUE(comparison.comparable);
    EXPECT_NEAR(comparison.yearDrag, 0.4, 1e-9);
    EXPECT_EQ(comparison.feeSource, PurchaseFeeSource::Setting);
    EXPECT_EQ(BreakEvenDaysText(comparison.breakEvenDays), "137");
    EXPECT_NE(ShareClassAdvice(comparison).find("持有少于 137 天选 C，更久选 A"), std::string::npos);

    comparison = CompareShareClasses(market, "000001", 0.15, [](std::string_view code) {
        return code == "000001" ? std::optional<double>(0.12) : std::nullopt;
    });
    EXPECT_EQ(comparison.feeSource, PurchaseFeeSource::Profile);
    // 109.5 rounds up to 110.
    EXPECT_EQ(BreakEvenDaysText(comparison.breakEvenDays), "110"); // 0.12 ÷ 0.4 × 365 = 109.5

    // C ahead of A: no break-even; a C class younger than a year: nothing to compare.
    comparison = CompareShareClasses(market, "000006", 0.15, none);
    EXPECT_TRUE(comparison.comparable);
    EXPECT_FALSE(comparison.breakEvenDays.has_value());
    EXPECT_FALSE(CompareShareClasses(market, "000003", 0.15, none).comparable);
    EXPECT_FALSE(CompareShareClasses(market, "000005", 0.15, none).comparable);
}

TEST_F(GroupedRankingTest, TooltipListsEveryClass) {
    const std::string tip =
        ShareClassTooltip(market, "000003", CompareShareClasses(market, "000003", 0.15, [](std::string_view) {
                              return std::optional<double>();
                          }));
    // Every class code, the composite 480, C's 4.6 % year return and the under-a-year note must
    // all appear in the tooltip.
    for (const std::string part : {"000003", "000007", "000008", "480", "4.6%", "成立不满一年"}) {
        EXPECT_NE(tip.find(part), std::string::npos) << part << "\n" << tip;
    }
    // A fund without a family gets no tooltip.
    EXPECT_EQ(ShareClassTooltip(market, "000005", {}), "");
}

TEST(ShareClassMarketTest, WithoutIdentityTableThereAreNoFamilies) {
    test::TempDir home;
    ASSERT_TRUE(test::WriteShareClassSeed(home.file("paixudata.edb"), home.file("jijinxinxi.edb")));
    const ShareClassMarket market =
        LoadShareClassMarket(home.file("paixudata.edb"), home.file("missing.edb"));
    // The ranked funds still load without the identity table; only the companies are unknown, and
    // families need them.
    EXPECT_EQ(market.Funds().size(), 13U);
    EXPECT_FALSE(market.KnowsCompanies());
    EXPECT_EQ(market.Families().FamilyCount(), 0);
}

TEST(ShareClassMarketTest, FullYearByLaunchDateElseByTheRepeatedReturn) {
    ShareClassFigures fund;
    fund.netDate = "2024-03-15";
    fund.launchDate = "2023-03-15";
    // A launch exactly one year before the net date counts as a full year; one day later does not.
    EXPECT_TRUE(HasFullYear(fund));
    fund.launchDate = "2023-03-16";
    EXPECT_FALSE(HasFullYear(fund));
    fund.launchDate.clear();
    // Without a launch date, a year return that differs from the since-launch return implies the
    // fund is older than a year.
    fund.year = 12.5;
    fund.sinceInception = 40;
    EXPECT_TRUE(HasFullYear(fund));
    fund.sinceInception = 12.5; // the list repeats the since-launch return
    EXPECT_FALSE(HasFullYear(fund));
}

} // namespace
} // namespace fs
