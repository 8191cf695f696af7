/*
 * Holds the label and default box texts of the twenty filter criteria in criterion order, and
 * builds from them the unticked starting set of criteria.
 */
#include "ranking/FilterCriterionTable.h"

#include <array>

namespace fs {

namespace {

// Entry n - 1 is criterion n. The order must match kRules in FundFilter.cpp, which tests criterion
// n with the rule at the same index.
constexpr std::array<FilterCriterionForm, kFilterCriterionCount> kForms = {{
    {" 振幅评分小于", "", "99"},
    {" 综合评分大于", "300", "9999"},
    {"排位前多少的", "", "100"},
    {"  日收益%大于", "", "99"},
    {"  周收益%大于", "", "999"},
    {"  月收益%大于", "", "999"},
    {"  季收益%大于", "10", "999"},
    {"  年收益%大于", "25", "9999"},
    {"三年收益%大于", "66", "9999"},
    {"任职天数区间", "200", "9999"},
    {" 阿尔法 区间", "-20", "999"},
    {"关 键 字 包含", "", "", true},
    {"关 键 字 排除", "封闭,持有,定,债", "", true},
    {"基金综合评价", "30", "100"},
    {"经理综合评价", "30", "100"},
    {"排名浮动", "-30", "100"},
    {"规模环比", "-30", "100"},
    {"  多头排列", "", "111"},
    {"重仓概念包含", "", "", true},
    {"重仓概念排除", "房地产", "", true},
}};

} // namespace

const FilterCriterionForm& FilterCriterionFormOf(int criterion) {
    static constexpr FilterCriterionForm kNone{};
    // Out-of-range numbers get one shared empty form, with an empty label and empty defaults.
    if (criterion < 1 || criterion > kFilterCriterionCount) {
        return kNone;
    }
    return kForms[static_cast<std::size_t>(criterion - 1)];
}

FilterCriteria DefaultFilterCriteria() {
    FilterCriteria criteria;
    for (int number = 1; number <= kFilterCriterionCount; ++number) {
        const FilterCriterionForm& form = FilterCriterionFormOf(number);
        criteria[number] =
            FilterCriterion{false, std::string(form.minimumDefault), std::string(form.maximumDefault)};
    }
    return criteria;
}

} // namespace fs
