/*
 * Tests how EastmoneyProfile turns a fund profile script into record cells. Each part function
 * maps one variable's JSON value to a fixed number of text cells. Empty, missing or cut-short
 * input gives empty cells, never a failure. FieldsOfScript finds the statements by variable name,
 * whatever else surrounds them, and reports the part variables it lacks. RecordText then joins the
 * cells with commas. Small builders make synthetic series, manager objects and scripts, and can
 * reshape the scripts' variable order.
 */
#include "fund/profile/EastmoneyProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fs {
namespace {

using Fields = std::vector<std::string>;

// [[ms, value], …] with values start, start + step, …
std::string PairSeries(int count, double start = 1, double step = 1) {
    // Timestamps step by 86400000 ms, one day, and k is multiplied as long long. Values pass
    // through std::to_string, so start 80 and step 0.5 give "80.500000" at k = 1; the parts must
    // reformat such numbers.
    std::string text = "[";
    for (int k = 0; k < count; ++k) {
        text += (k == 0 ? "[" : ",[") + std::to_string(1709827200000LL + k * 86400000LL) + "," +
                std::to_string(start + step * k) + "]";
    }
    return text + "]";
}

// With withIndex false, both the third profit category and its third data point are dropped, which
// leaves the manager's index cell empty.
std::string Manager(const std::string& name, bool withIndex = true) {
    return R"j({"id":"30000001","pic":"https://pdf.dfcfw.com/pdf/H8_JPG30000001_1.jpg","name":")j" + name +
           R"j(","star":4,"workTime":"8年又179天","fundSize":"69.77亿(6只基金)","power":{"avr":"73.45",)j"
           R"j("categories":["经验值","收益率","抗风险","稳定性","择时能力"],"dsc":["a","b","c","d","e"],)j"
           R"j("data":[88.8,96.7,36.7,30.0,79.4],"jzrq":"2024-03-15"},"profit":{"categories":["任期收益","同类平均")j" +
           std::string(withIndex ? R"j(,"沪深300")j" : "") +
           R"j(],"series":[{"data":[{"name":null,"color":"#7cb5ec","y":183.18},{"name":null,"color":"#414c7b","y":72.55})j" +
           std::string(withIndex ? R"j(,{"name":null,"color":"#f7a35c","y":51.88})j" : "") +
           R"j(]}],"jzrq":"2024-03-15"}})j";
}

TEST(EastmoneyParts, PositionIsTheNewestPointAndItsDriftOverUpTo20Points) {
    // Cells are {drift, newest}, reformatted without trailing zeros. With 25 points of 80 + 0.5k,
    // the newest is 92 and entry 4 is 82, so the drift is 10 over 20 points. With 18 points the
    // drift runs back to the oldest: 88.5 − 80 = 8.5 over 17 points.
    const struct {
        std::string series;
        Fields fields;
        int points; // the drift's span
    } cases[] = {
        {PairSeries(18, 80, 0.5), {"8.5", "88.5"}, 17}, // the real length: against the oldest point
        {PairSeries(20, 80, 0.5), {"9.5", "89.5"}, 19},
        {PairSeries(21, 80, 0.5), {"10", "90"}, 20}, // exactly 20 points earlier
        {PairSeries(25, 80, 0.5), {"10", "92"}, 20}, // entry 24 against entry 4
        {PairSeries(2, 80, 0.5), {"0.5", "80.5"}, 1},
        {PairSeries(1, 80, 0.5), {"", "80"}, 0}, // one point: no drift
        {"[]", {"", ""}, 0},
        {"[[1,2],[3", {"", ""}, 0}, // cut short
    };
    for (const auto& c : cases) {
        // points starts at −1, so each case proves PositionPart writes it, including the 0 for one
        // point, an empty series or a cut-short one.
        int points = -1;
        EXPECT_EQ(EastmoneyProfile::PositionPart(c.series, &points), c.fields) << c.series;
        EXPECT_EQ(points, c.points) << c.series;
    }
}

TEST(EastmoneyParts, RankStatisticsOfTheLast120Entries) {
    // 120 entries, the window's own length, are not enough: all three cells stay empty.
    EXPECT_EQ(EastmoneyProfile::RankPart(PairSeries(120)), (Fields{"", "", ""}));
    // 121 entries 1…121: the statistics use 2…121 (mean 61.5, population
    // deviation 34.64, so 56.32 %), the drift compares 121 with 21.
    EXPECT_EQ(EastmoneyProfile::RankPart(PairSeries(121)), (Fields{"100", "56.32", "121"}));
    // A mean of 0 has no variation: that cell stays empty, never "inf".
    EXPECT_EQ(EastmoneyProfile::RankPart(PairSeries(130, 0, 0)), (Fields{"0", "", "0"}));
}

TEST(EastmoneyParts, SizeComparesTheNewestQuarterWithTheYearBefore) {
    const std::string five =
        R"j({"categories":["2023-03-31","2023-06-30","2023-09-30","2023-12-31","2024-03-31"],"series":[)j"
        R"j({"y":15.52,"mom":"3.20%"},{"y":16,"mom":"3.09%"},{"y":17,"mom":"6.25%"},{"y":15.52,"mom":"-8.71%"},)j"
        R"j({"y":19.28,"mom":"24.24%"}]})j";
    // 19.28 against 15.52 four quarters earlier is 3.76 / 15.52 = 24.226 %, rounded to "24.23".
    // The second cell is the newest "mom" with its percent sign dropped.
    EXPECT_EQ(EastmoneyProfile::SizePart(five), (Fields{"24.23", "24.24"}));
    // With only two quarters, the oldest one serves as the base: 2 to 3 is 50 %, and "50.00%"
    // becomes "50".
    EXPECT_EQ(EastmoneyProfile::SizePart(R"j({"categories":["2024-03-31","2024-06-30"],"series":[)j"
                                         R"j({"y":2,"mom":"--"},{"y":3,"mom":"50.00%"}]})j"),
              (Fields{"50", "50"}))
        << "a young fund";
    EXPECT_EQ(EastmoneyProfile::SizePart(R"j({"categories":["a","b"],"series":[{"y":0,"mom":""},{"y":3}]})j"),
              (Fields{"", ""}))
        << "a base of 0 and no change figure leave the cells empty";
    EXPECT_EQ(EastmoneyProfile::SizePart("{}"), (Fields{"", ""}));
    EXPECT_EQ(EastmoneyProfile::SizePart(R"j({"series":[],"categories":[],"x":1})j"), (Fields{"", ""}));
}

TEST(EastmoneyParts, HoldersEvaluationAndManagerRawTexts) {
    // The cells take each series' newest value but not in series order: the second series' 46.93
    // comes first, then the first series' 52.99, then the third series' 0.08.
    EXPECT_EQ(
        EastmoneyProfile::HoldersPart(
            R"j({"series":[{"name":"机构持有比例","data":[37.1,37.04,55.08,52.99]},)j"
            R"j({"name":"个人持有比例","data":[62.8,62.9,44.84,46.93]},)j"
            R"j({"name":"内部持有比例","data":[0.1,0.06,0.08,0.08]}],"categories":["a","b","c","d"]})j"),
        (Fields{"46.93", "52.99", "0.08"}));
    EXPECT_EQ(EastmoneyProfile::HoldersPart("{}"), (Fields{"", "", ""}));

    // The scores keep the text they were sent in ("80.0" stays "80.0"), unlike the reformatted
    // series values; avr comes last.
    EXPECT_EQ(EastmoneyProfile::EvaluationPart(
                  R"j({"avr":"77.50","categories":["a","b","c","d","e"],"dsc":["1","2","3","4","5"],)j"
                  R"j("data":[80.0,100.0,50.0,50.0,70.0]})j"),
              (Fields{"80.0", "100.0", "50.0", "50.0", "70.0", "77.50"}));
    EXPECT_EQ(EastmoneyProfile::EvaluationPart("{}"), Fields(6));

    // Twelve cells: the five power scores, avr, name, workTime, the three profit y values and the
    // manager count. The blank after "]" is tolerated.
    const Fields one = EastmoneyProfile::ManagerPart("[" + Manager("张三") + "] ");
    EXPECT_EQ(one, (Fields{"88.8", "96.7", "36.7", "30.0", "79.4", "73.45", "张三", "8年又179天", "183.18",
                           "72.55", "51.88", "1"}));
    // The first manager has no index figure, so cell 10 is empty even though the two managers
    // after him have one.
    const Fields three = EastmoneyProfile::ManagerPart("[" + Manager("李四", false) + "," + Manager("王五") +
                                                       "," + Manager("赵六") + "]");
    EXPECT_EQ(three[6], "李四") << "only the first manager's data";
    EXPECT_EQ(three[10], "") << "no CSI 300 figure";
    EXPECT_EQ(three[11], "3");
    EXPECT_EQ(EastmoneyProfile::ManagerPart("[] "), Fields(12));
}

// The variables of a script of a fund with a net value, in the service's order.
const std::vector<std::string> kPricedVariables = {"ishb",
                                                   "fS_name",
                                                   "fS_code",
                                                   "fund_sourceRate",
                                                   "fund_Rate",
                                                   "fund_minsg",
                                                   "stockCodes",
                                                   "zqCodes",
                                                   "stockCodesNew",
                                                   "zqCodesNew",
                                                   "syl_1n",
                                                   "syl_6y",
                                                   "syl_3y",
                                                   "syl_1y",
                                                   "Data_fundSharesPositions",
                                                   "Data_netWorthTrend",
                                                   "Data_ACWorthTrend",
                                                   "Data_grandTotal",
                                                   "Data_rateInSimilarType",
                                                   "Data_rateInSimilarPersent",
                                                   "Data_fluctuationScale",
                                                   "Data_holderStructure",
                                                   "Data_assetAllocation",
                                                   "Data_performanceEvaluation",
                                                   "Data_currentFundManager",
                                                   "Data_buySedemption",
                                                   "swithSameType"};

// A money fund's 22 variables: income series where the position series was.
const std::vector<std::string> kMoneyVariables = {"ishb",
                                                  "fS_name",
                                                  "fS_code",
                                                  "fund_sourceRate",
                                                  "fund_Rate",
                                                  "fund_minsg",
                                                  "stockCodes",
                                                  "zqCodes",
                                                  "stockCodesNew",
                                                  "zqCodesNew",
                                                  "syl_1n",
                                                  "syl_6y",
                                                  "syl_3y",
                                                  "syl_1y",
                                                  "Data_millionCopiesIncome",
                                                  "Data_sevenDaysYearIncome",
                                                  "Data_fluctuationScale",
                                                  "Data_holderStructure",
                                                  "Data_assetAllocation",
                                                  "Data_currentFundManager",
                                                  "Data_buySedemption",
                                                  "swithSameType"};

using Values = std::vector<std::pair<std::string, std::string>>;

// A script of these variables, "/*comment*/var NAME = value;" each, the
// values given by name ("" for the others), ending with ";" as real ones.
std::string Script(const std::vector<std::string>& variables, const Values& values) {
    // The header mimics a real script's leading comment block. Every variable without a given
    // value gets the empty string literal "".
    std::string script = "/** * 测试数据 * @type {arry} *//*2024-03-15 14:00:00*/";
    for (const std::string& variable : variables) {
        std::string value = "\"\"";
        // The loop does not stop at a match, so a name given twice takes its last value.
        for (const auto& [name, text] : values) {
            if (name == variable) {
                value = text;
            }
        }
        // Only ishb, the first variable, has no comment before its var.
        script += (variable == "ishb" ? "var " : "/*注释*/var ") + variable + " = " + value + ";";
    }
    return script;
}

std::vector<std::string> With(std::vector<std::string> variables, std::string_view before,
                              std::string added) {
    // If before is absent, std::find returns end() and added is appended instead.
    variables.insert(std::find(variables.begin(), variables.end(), before), std::move(added));
    return variables;
}

std::vector<std::string> Without(std::vector<std::string> variables, std::string_view dropped) {
    // std::erase removes every element equal to dropped, not just the first.
    std::erase(variables, std::string(dropped));
    return variables;
}

TEST(EastmoneyRecord, StatementsAreFoundByTheirVariableWherevertheyStand) {
    const Values priced = {{"ishb", "false"},
                           {"Data_fundSharesPositions", PairSeries(18, 80, 0.5)},
                           {"Data_rateInSimilarType", R"([{"x":1,"y":1696,"sc":"2763"}])"},
                           {"Data_rateInSimilarPersent", PairSeries(121)},
                           {"Data_currentFundManager", "[" + Manager("张三") + "] "}};
    // The record has 28 cells joined by 27 commas. The 12 commas stand for the 11 empty cells
    // between the rank cells and the manager's twelve.
    const std::string pricedRecord = "8.5,88.5,100,56.32,121" + std::string(12, ',') +
                                     "88.8,96.7,36.7,30.0,79.4,73.45,张三,8年又179天,183.18,72.55,51.88,1";
    Values money = {{"ishb", "true"},
                    {"Data_millionCopiesIncome", PairSeries(30, 0.6, 0.01)},
                    {"Data_currentFundManager", "[" + Manager("张三") + "]"}};
    const struct {
        const char* label;
        std::string script;
        std::string record;
        std::vector<std::string> missing;
    } cases[] = {
        {"as the service sends it", Script(kPricedVariables, priced), pricedRecord, {}},
        {"a statement inserted before the positions",
         Script(With(kPricedVariables, "Data_fundSharesPositions", "Data_positionNote"), priced),
         pricedRecord,
         {}},
        {"the older layout",
         Script(Without(Without(kPricedVariables, "stockCodesNew"), "zqCodesNew"), priced),
         pricedRecord,
         {}},
        {"the trailing blanks", Script(kPricedVariables, priced) + " \r\n", pricedRecord, {}},
        // Income series are no positions: those cells stay empty, and a money
        // fund's script never has them, so nothing is missing.
        {"a money fund",
         Script(kMoneyVariables, money),
         std::string(16, ',') + "88.8,96.7,36.7,30.0,79.4,73.45,张三,8年又179天,183.18,72.55,51.88,1",
         {}},
        {"no manager statement",
         Script(Without(kPricedVariables, "Data_currentFundManager"), priced),
         "8.5,88.5,100,56.32,121" + std::string(23, ','),
         {"Data_currentFundManager"}},
        {"an error page",
         "<html>页面未找到</html>",
         std::string(27, ','),
         {"Data_fundSharesPositions", "Data_rateInSimilarPersent", "Data_fluctuationScale",
          "Data_holderStructure", "Data_performanceEvaluation", "Data_currentFundManager"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> missing;
        const ProfileFields fields = EastmoneyProfile::FieldsOfScript(c.script, &missing);
        EXPECT_EQ(EastmoneyProfile::RecordText(fields), c.record);
        EXPECT_EQ(missing, c.missing);
    }
    // The notice text must name each missing variable it is given.
    EXPECT_NE(EastmoneyProfile::MissingStatementsNotice({"Data_currentFundManager"})
                  .find("Data_currentFundManager"),
              std::string::npos);
}

TEST(EastmoneyRecord, StatementsNameTheirVariableAfterAnyComment) {
    const struct {
        std::string piece;
        std::string name; // empty: no assignment
        std::string value;
    } cases[] = {
        {"/** * 测试数据 * @type {arry} *//*2024-03-15 14:00:00*/var ishb=false", "ishb", "false"},
        {"/*现任基金经理*/var Data_currentFundManager =[{\"pic\":\"a.jpg?x=1\"}] ", "Data_currentFundManager",
         "[{\"pic\":\"a.jpg?x=1\"}]"},
        {"  var\tfS_code = \"000001\"", "fS_code", "\"000001\""},
        {"/*没有结束的注释 var x = 1", "", ""},
        {"variable = 1", "", ""},
        {"var = 1", "", ""},
        {"var x 1", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // A ";" is appended to each piece, so each piece is exactly one statement. The value may
        // itself contain "=", as in "?x=1", and keeps it.
        const auto named = EastmoneyProfile::NamedStatements(c.piece + ";");
        // Nothing is named for an unclosed comment, "var" not followed by a blank ("variable"), a
        // missing name, a missing "=" or an empty piece.
        if (c.name.empty()) {
            EXPECT_TRUE(named.empty()) << c.piece;
            continue;
        }
        ASSERT_EQ(named.size(), 1u) << c.piece;
        EXPECT_EQ(named[0].name, c.name);
        EXPECT_EQ(named[0].value, c.value);
    }
}

TEST(EastmoneyRecord, TimestampIsThreeMonthsAgoInMilliseconds) {
    const std::string stamp = EastmoneyProfile::Timestamp();
    // Thirteen digits ending in "000": milliseconds of a whole second.
    ASSERT_EQ(stamp.size(), 13u);
    EXPECT_TRUE(stamp.ends_with("000"));
    const long long ago = std::time(nullptr) - std::stoll(stamp) / 1000;
    // 88 to 93 days back allows any three calendar months plus slack for the clock between the two
    // reads.
    EXPECT_GT(ago, 88LL * 86400);
    EXPECT_LT(ago, 93LL * 86400);
}

} // namespace
} // namespace fs
