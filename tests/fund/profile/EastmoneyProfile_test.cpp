#include "fund/profile/EastmoneyProfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs {
namespace {

using Fields = std::vector<std::string>;

// [[ms, value], …] with values start, start + step, …
std::string PairSeries(int count, double start = 1, double step = 1) {
    std::string text = "[";
    for (int k = 0; k < count; ++k) {
        text += (k == 0 ? "[" : ",[") + std::to_string(1709827200000LL + k * 86400000LL) + "," +
                std::to_string(start + step * k) + "]";
    }
    return text + "]";
}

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

TEST(EastmoneyParts, PositionNeedsMoreThan21Entries) {
    EXPECT_EQ(EastmoneyProfile::PositionPart(PairSeries(18)), (Fields{"", ""})) << "the real length";
    EXPECT_EQ(EastmoneyProfile::PositionPart(PairSeries(21)), (Fields{"", ""}));
    // 22 entries: entry 21 against entry 1.
    EXPECT_EQ(EastmoneyProfile::PositionPart(PairSeries(22, 80, 0.5)), (Fields{"10", "90.5"}));
    EXPECT_EQ(EastmoneyProfile::PositionPart("[]"), (Fields{"", ""}));
    EXPECT_EQ(EastmoneyProfile::PositionPart("[[1,2],[3"), (Fields{"", ""})) << "cut short";
}

TEST(EastmoneyParts, RankStatisticsOfTheLast120Entries) {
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
    EXPECT_EQ(EastmoneyProfile::SizePart(five), (Fields{"24.23", "24.24"}));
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
    EXPECT_EQ(
        EastmoneyProfile::HoldersPart(
            R"j({"series":[{"name":"机构持有比例","data":[37.1,37.04,55.08,52.99]},)j"
            R"j({"name":"个人持有比例","data":[62.8,62.9,44.84,46.93]},)j"
            R"j({"name":"内部持有比例","data":[0.1,0.06,0.08,0.08]}],"categories":["a","b","c","d"]})j"),
        (Fields{"46.93", "52.99", "0.08"}));
    EXPECT_EQ(EastmoneyProfile::HoldersPart("{}"), (Fields{"", "", ""}));

    EXPECT_EQ(EastmoneyProfile::EvaluationPart(
                  R"j({"avr":"77.50","categories":["a","b","c","d","e"],"dsc":["1","2","3","4","5"],)j"
                  R"j("data":[80.0,100.0,50.0,50.0,70.0]})j"),
              (Fields{"80.0", "100.0", "50.0", "50.0", "70.0", "77.50"}));
    EXPECT_EQ(EastmoneyProfile::EvaluationPart("{}"), Fields(6));

    const Fields one = EastmoneyProfile::ManagerPart("[" + Manager("张三") + "] ");
    EXPECT_EQ(one, (Fields{"88.8", "96.7", "36.7", "30.0", "79.4", "73.45", "张三", "8年又179天", "183.18",
                           "72.55", "51.88", "1"}));
    const Fields three = EastmoneyProfile::ManagerPart("[" + Manager("李四", false) + "," + Manager("王五") +
                                                       "," + Manager("赵六") + "]");
    EXPECT_EQ(three[6], "李四") << "only the first manager's data";
    EXPECT_EQ(three[10], "") << "no CSI 300 figure";
    EXPECT_EQ(three[11], "3");
    EXPECT_EQ(EastmoneyProfile::ManagerPart("[] "), Fields(12));
}

std::string Script(int statements, const std::vector<std::pair<int, std::string>>& values,
                   bool endsWithSemicolon = true) {
    std::string script = "/** * 测试数据 * @type {arry} *//*2024-03-15 14:00:00*/";
    for (int k = 0; k < statements; ++k) {
        std::string value = "\"\"";
        for (const auto& [index, text] : values) {
            if (index == k) {
                value = text;
            }
        }
        script += "/*注释*/var v" + std::to_string(k) + " = " + value;
        if (k + 1 < statements || endsWithSemicolon) {
            script += ";";
        }
    }
    return script;
}

TEST(EastmoneyRecord, AWellFormedScriptKeeps28FieldsAndRaisesNoError) {
    const std::vector<std::pair<int, std::string>> values = {
        {14, PairSeries(25)}, {19, PairSeries(121)}, {24, "[" + Manager("张三") + "] "}};
    bool wellFormed = false;
    ProfileFields fields = EastmoneyProfile::FieldsOfScript(Script(27, values), &wellFormed);
    EXPECT_TRUE(wellFormed) << "the empty piece after the final ';' is no statement";
    EXPECT_EQ(fields[1], "25");
    EXPECT_EQ(fields[4], "121");
    EXPECT_EQ(fields[22], "张三");
    EXPECT_EQ(EastmoneyProfile::RecordText(fields),
              "20,25,100,56.32,121" + std::string(12, ',') +
                  "88.8,96.7,36.7,30.0,79.4,73.45,张三,8年又179天,183.18,72.55,51.88,1");

    EastmoneyProfile::FieldsOfScript(Script(27, values, false), &wellFormed);
    EXPECT_TRUE(wellFormed);
    EastmoneyProfile::FieldsOfScript(Script(27, values) + " \r\n", &wellFormed);
    EXPECT_TRUE(wellFormed) << "a blank tail is no statement either";
}

TEST(EastmoneyRecord, ACutScriptLeavesTheMissingPartsEmpty) {
    std::string script = Script(27, {{14, PairSeries(25)}, {24, "[" + Manager("张三") + "]"}});
    script.resize(script.find("var v20"));
    bool wellFormed = true;
    const ProfileFields fields = EastmoneyProfile::FieldsOfScript(script, &wellFormed);
    EXPECT_FALSE(wellFormed);
    EXPECT_EQ(fields[1], "25");
    for (std::size_t k = 5; k < fields.size(); ++k) {
        EXPECT_EQ(fields[k], "") << k;
    }
    EXPECT_EQ(EastmoneyProfile::RecordText(EastmoneyProfile::FieldsOfScript("<html>页面未找到</html>")),
              std::string(27, ','));
}

TEST(EastmoneyRecord, TimestampIsThreeMonthsAgoInMilliseconds) {
    const std::string stamp = EastmoneyProfile::Timestamp();
    ASSERT_EQ(stamp.size(), 13u);
    EXPECT_TRUE(stamp.ends_with("000"));
    const long long ago = std::time(nullptr) - std::stoll(stamp) / 1000;
    EXPECT_GT(ago, 88LL * 86400);
    EXPECT_LT(ago, 93LL * 86400);
}

} // namespace
} // namespace fs
