/*
 * Runs the rank command over a six-fund table and checks which rows it prints and in what order.
 * The fixture points the data directory at a temporary directory for the test's lifetime, and
 * SetUp writes the table there before any case runs. Each parameterised case gives sort and filter
 * options and the expected order, written as the last two digits of each code. Refusal cases
 * expect exit code 2, nothing on standard output and a given phrase on standard error. A last test
 * checks that the help text lists every filter criterion with its default boxes.
 */
#include "cli/CliCommands.h"

#include "platform/DataDirectory.h"
#include "ranking/FilterCriterionTable.h"
#include "ranking/FundTableSeed.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace fs::cli {
namespace {

// Six funds of the ranked table, best composite first. Names, years and
// dates are chosen so that each sort kind gives its own order: 阿 comes
// before 一 and 中 in GBK although it comes after them in Unicode.
std::vector<test::SeedFund> ScreeningFunds() {
    // One literal fund. The seed code's number equals the fund's place in the unsorted ranking,
    // which codes() relies on when rows are not renumbered.
    struct Row {
        const char* code;
        const char* name;
        double composite;
        double year;
        const char* date;
    };
    // The default name exclusions (封闭, 持有, 定, 债) remove 02 for 债, 04 for 定 and 06 for 持有, which
    // leaves 01, 03 and 05.
    const Row rows[] = {
        {"000001", "中欧医疗", 420, 30, "2024-03-15"},   {"000002", "一号纯债", 380, 55.5, "2024-03-14"},
        {"000003", "阿尔法优选", 350, 30, "2023-12-29"}, {"000004", "中证500定投", 290, 9.5, "2024-03-15"},
        {"000005", "一带一路", 120, 10.2, "2024-1-5"},   {"000006", "阿里巴巴持有", 30, -4, ""},
    };
    std::vector<test::SeedFund> funds;
    for (const Row& row : rows) {
        test::SeedFund fund;
        fund.code = row.code;
        fund.name = row.name;
        fund.composite = row.composite;
        fund.year = row.year;
        fund.netDate = row.date;
        funds.push_back(fund);
    }
    return funds;
}

// Splits one output line at tabs. An empty line gives no fields, and a trailing tab adds no empty
// last field, because getline fails when it extracts nothing.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) {
        fields.push_back(field);
    }
    return fields;
}

class RankScreeningTest : public ::testing::Test {
protected:
    // home is built before this body runs, so its path is valid here. The override is set before
    // SetUp writes the table into it, and it is cleared again in the destructor.
    RankScreeningTest() { SetDataDirectoryOverride(home.path()); }
    ~RankScreeningTest() override { SetDataDirectoryOverride(""); }

    void SetUp() override {
        // The ranked table goes into the temporary home under the file name the rank command
        // reads; the ASSERT ends the test if writing fails.
        ASSERT_TRUE(test::WriteFundTableFile(home.file("paixudata.edb"), ScreeningFunds()));
    }

    // Puts "--limit 100" ahead of the case's own options, so a row limit does not cut any of the
    // six rows.
    int run(Arguments args) {
        args.insert(args.begin(), {"--limit", "100"});
        return RunRankCommand(args, out, err);
    }

    // The codes of the printed rows. A filter renumbers the rows 1, 2, 3 …;
    // a sort alone leaves each row its number, as in the window.
    std::vector<std::string> codes(bool renumbered) const {
        std::vector<std::string> result;
        // Parses whatever the command printed to out.
        std::istringstream in(out.str());
        std::string line;
        // The first line holds the column headings and carries no code.
        std::getline(in, line); // headings
        while (std::getline(in, line)) {
            const std::vector<std::string> fields = Fields(line);
            const std::string code = fields.at(1);
            // Unfiltered rows keep their ranking number, which equals the code read as an integer
            // ("000004" gives 4). Filtered rows must count 1, 2, 3 in print order.
            EXPECT_EQ(fields.at(0),
                      renumbered ? std::to_string(result.size() + 1) : std::to_string(std::stoi(code)));
            // "000004" becomes "04".
            result.push_back(code.substr(4)); // the last two digits say enough
        }
        return result;
    }

    test::TempDir home;
    std::ostringstream out;
    std::ostringstream err;
};

// label names the generated test. codes is the expected print order as two-digit code endings; an
// empty list means that no row may be printed.
struct ScreeningCase {
    const char* label;
    Arguments args;
    std::vector<std::string> codes;
};

class RankScreeningCaseTest : public RankScreeningTest,
                              public ::testing::WithParamInterface<ScreeningCase> {};

TEST_P(RankScreeningCaseTest, ListsTheRowsTheWindowWouldShow) {
    const ScreeningCase& c = GetParam();
    ASSERT_EQ(run(c.args), 0) << err.str();
    // A case counts as filtered if any argument starts with "--filter". This covers both
    // "--filter" followed by a separate value and the "--filter=13" form.
    bool filtered = false;
    for (const std::string& arg : c.args) {
        filtered = filtered || arg.starts_with("--filter");
    }
    EXPECT_EQ(codes(filtered), c.codes);
}

using Codes = std::vector<std::string>;

// Worked orders. The years are 30, 55.5, 30, 9.5, 10.2 and -4, so sorting by 一年 descending gives
// 02, 01, 03, 05, 04, 06, and ascending gives 06, 04, 05, 01, 03, 02. Sorting by column 9 expects
// the same order as 一年. Names in GBK ascending give 阿尔法 03, 阿里 06, 一带 05, 一号 02, 中欧 01, 中证 04.
// Dates descending give 01 and 04 (both 2024-03-15), then 02, 05, 03 and 06.
INSTANTIATE_TEST_SUITE_P(
    Sorts, RankScreeningCaseTest,
    ::testing::Values(
        ScreeningCase{"no_options_keep_the_ranking", {}, Codes{"01", "02", "03", "04", "05", "06"}},
        // Ties (01 and 03 both 30) keep their order either way.
        ScreeningCase{
            "number_descending_first", {"--sort", "一年"}, Codes{"02", "01", "03", "05", "04", "06"}},
        ScreeningCase{"number_ascending_second",
                      {"--sort", "一年", "--ascending"},
                      Codes{"06", "04", "05", "01", "03", "02"}},
        ScreeningCase{"column_by_index", {"--sort=9"}, Codes{"02", "01", "03", "05", "04", "06"}},
        ScreeningCase{"text_in_gbk_order",
                      {"--sort", "基金名称", "--ascending"},
                      Codes{"03", "06", "05", "02", "01", "04"}},
        // The empty date is the earliest; 2024-1-5 reads as a date.
        ScreeningCase{"date", {"--sort", "净值日期"}, Codes{"01", "04", "02", "05", "03", "06"}}),
    [](const auto& info) { return std::string(info.param.label); });

// Range bounds are inclusive. With 2=100:360 the composites 350, 290 and 120 pass, giving 03, 04,
// 05, and 8=9.5:10.2 keeps both ends, 04 and 05. Two criteria intersect: {01,02,03} and {01,03,05}
// give 01 and 03. With 12=阿,,一, names containing 阿 or 一 pass and the empty word matches nothing,
// so 01 and 04 drop out. Position counts rows after the sort, so 3=2:3 in ranking order gives 02
// and 03.
INSTANTIATE_TEST_SUITE_P(
    Filters, RankScreeningCaseTest,
    ::testing::Values(
        // 综合评分 300 to 9999 by default.
        ScreeningCase{"composite_defaults", {"--filter", "2"}, Codes{"01", "02", "03"}},
        // 封闭, 持有, 定, 债 by default.
        ScreeningCase{"name_exclusion_defaults", {"--filter", "13"}, Codes{"01", "03", "05"}},
        ScreeningCase{"two_criteria_are_one_press", {"--filter", "2", "--filter=13"}, Codes{"01", "03"}},
        ScreeningCase{"range_given", {"--filter", "2=100:360"}, Codes{"03", "04", "05"}},
        ScreeningCase{"empty_minimum_is_zero", {"--filter", "2=:200"}, Codes{"05", "06"}},
        // An empty maximum is 0 as an empty box is: nothing above it stays.
        ScreeningCase{"empty_maximum_is_zero", {"--filter", "2=100:"}, Codes{}},
        ScreeningCase{"decimal_range", {"--filter", "8=9.5:10.2"}, Codes{"04", "05"}},
        ScreeningCase{
            "keywords_with_an_empty_word", {"--filter", "12=阿,,一"}, Codes{"02", "03", "05", "06"}},
        ScreeningCase{"empty_include_box_keeps_nothing", {"--filter", "12="}, Codes{}},
        ScreeningCase{
            "empty_exclude_box_keeps_all", {"--filter", "13="}, Codes{"01", "02", "03", "04", "05", "06"}},
        ScreeningCase{"later_filter_of_a_criterion_wins",
                      {"--filter", "2=0:100", "--filter", "2"},
                      Codes{"01", "02", "03"}},
        // The sort comes first: the top two by year, not by composite.
        ScreeningCase{"position_after_the_sort", {"--filter", "3=:2", "--sort", "一年"}, Codes{"02", "01"}},
        ScreeningCase{"position_window", {"--filter", "3=2:3"}, Codes{"02", "03"}}),
    [](const auto& info) { return std::string(info.param.label); });

struct RefusalCase {
    const char* label;
    Arguments args;
    const char* errPart;
};

class RankScreeningRefusalTest : public RankScreeningTest,
                                 public ::testing::WithParamInterface<RefusalCase> {};

// A refusal must print nothing at all on standard output, not even the heading line.
TEST_P(RankScreeningRefusalTest, ExplainsAndExitsWith2) {
    const RefusalCase& c = GetParam();
    EXPECT_EQ(run(c.args), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find(c.errPart), std::string::npos) << err.str();
}

// Most cases match only part of the message. The sort index message gives the valid range as 0 to
// 75, and the heading 间隔 belongs to both column 47 and column 69, so it cannot pick one.
INSTANTIATE_TEST_SUITE_P(
    Cases, RankScreeningRefusalTest,
    ::testing::Values(
        RefusalCase{"filter_without_value", {"--filter"}, "--filter needs a criterion"},
        RefusalCase{"criterion_zero", {"--filter", "0"}, "'0' is not a filter criterion from 1 to 20"},
        RefusalCase{"criterion_21", {"--filter", "21=1:2"}, "'21' is not a filter criterion"},
        RefusalCase{"criterion_not_a_number", {"--filter", "二"}, "'二' is not a filter criterion"},
        RefusalCase{"criterion_signed", {"--filter", "+2"}, "'+2' is not a filter criterion"},
        RefusalCase{
            "range_without_colon", {"--filter", "2=300"}, "cannot read the range '300' of criterion 2"},
        RefusalCase{"range_with_words", {"--filter", "8=abc:99"}, "cannot read the range 'abc:99'"},
        RefusalCase{"range_with_two_colons", {"--filter", "8=1:2:3"}, "cannot read the range '1:2:3'"},
        RefusalCase{"range_with_lone_sign", {"--filter", "8=-:3"}, "cannot read the range '-:3'"},
        RefusalCase{"sort_without_value", {"--sort"}, "--sort needs a column"},
        RefusalCase{"unknown_heading",
                    {"--sort", "两年"},
                    "no column of the ranking list has the heading or number '两年'"},
        RefusalCase{"index_beyond_the_list", {"--sort", "76"}, "'76' (0 to 75)"},
        RefusalCase{"heading_of_several_columns", {"--sort", "间隔"}, "names several columns (47, 69)"},
        RefusalCase{"ascending_alone", {"--ascending"}, "--ascending goes with --sort"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(RankScreeningTest, HelpListsEveryCriterionWithItsDefaultBoxes) {
    ASSERT_EQ(RunRankCommand({"--help"}, out, err), 0);
    const std::string help = out.str();
    for (int number = 1; number <= kFilterCriterionCount; ++number) {
        // Each criterion's label and default boxes come from the same table the command uses, so
        // the expected line follows that table.
        const FilterCriterionForm& form = FilterCriterionFormOf(number);
        std::string label(form.label);
        // Leading spaces are stripped from the label before the expected line is built.
        label.erase(0, label.find_first_not_of(' '));
        // The number is right-aligned to four characters ("   1", "  20"), then two spaces, the
        // label and two more spaces follow.
        std::string line = (number < 10 ? "   " : "  ") + std::to_string(number) + "  " + label + "  ";
        // Keyword criteria show a single words box filled from minimumDefault; range criteria show
        // their min and max defaults.
        line += form.keyword ? "words \"" + std::string(form.minimumDefault) + "\""
                             : "min \"" + std::string(form.minimumDefault) + "\" max \"" +
                                   std::string(form.maximumDefault) + "\"";
        // Appending the newline requires the expected line to end exactly there.
        EXPECT_NE(help.find(line + "\n"), std::string::npos) << line;
    }
}

} // namespace
} // namespace fs::cli
