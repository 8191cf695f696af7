#pragma once

#include "ranking/FundFilter.h"

#include <string_view>

namespace fs {

// What the filter window shows of one criterion when it opens: the label
// beside its check box (with the window's leading blanks) and the default
// texts of its boxes. Keyword criteria have one box only; their maximum is
// empty. The window and the command line both start from this table, so a
// criterion ticked on the command line tests what the window would.
struct FilterCriterionForm {
    std::string_view label;
    std::string_view minimumDefault;
    std::string_view maximumDefault;
    bool keyword = false;
};

// The form of criterion 1..20; an empty form outside that range.
const FilterCriterionForm& FilterCriterionFormOf(int criterion);

// Every criterion unticked with its boxes at their defaults, as the window
// starts.
FilterCriteria DefaultFilterCriteria();

} // namespace fs
