#pragma once

#include <array>
#include <string>

namespace fs {

class FundList;

inline constexpr int kFilterCriterionCount = 20;

// One criterion as the filter window holds it: ticked or not, and the texts
// of its boxes. A keyword criterion has only the first box (its words,
// separated by ASCII commas).
struct FilterCriterion {
    bool ticked = false;
    std::string minimum;
    std::string maximum;
};

// The twenty criteria, numbered 1 to 20 in the order they are tested:
//  1 grade (whole)            2 composite (whole)       3 position in the list (whole)
//  4 day change               5 week                    6 month
//  7 quarter                  8 year                    9 three years
// 10 career days             11 alpha                  12 name contains a word
// 13 name contains no word   14 fund overall rating    15 manager overall ability
// 16 rank drift              17 size quarter on quarter 18 trend code
// 19 a theme contains a word 20 no theme contains a word
// The others are of kind number: decimal values compared with the 1e-7
// tolerance. Empty or non-numeric texts count as 0.
class FilterCriteria {
public:
    // Criteria outside 1..20 are ignored (an unticked dummy).
    FilterCriterion& operator[](int criterion);
    const FilterCriterion& operator[](int criterion) const;

private:
    std::array<FilterCriterion, kFilterCriterionCount> items_{};
    FilterCriterion outside_{};
};

// Deletes from the list every row that fails a ticked criterion, as one bulk
// change, then renumbers column 0 of the remaining rows 1, 2, 3 ... The cells
// tested are those of the column map; cells a list does not have are empty.
// Returns the number of rows deleted.
//
// Range criteria: a row passes when min <= value <= max (whole numbers: the
// fractions of value and bounds are dropped first; numbers: with the 1e-7
// tolerance).
// Keyword criteria: the box's text split at ","; a word occurs when it is
// found, case-sensitive, in the cell. An empty word (two commas in a row, a
// comma at either end) is no word at all, so "," counts as an empty box. With
// no words, "contains" (12, 19) fails every row and "contains no" (13, 20)
// fails none.
int FilterList(FundList& list, const FilterCriteria& criteria);

// Which list a filter acts on, by the current page of the main window's tab
// control: page 0 the home list, page 1 the ranking list, page 12 the
// my-query list; no list on the other pages.
enum class FilterTarget { None, HomeList, RankingList, MyQueryList };
FilterTarget FilterTargetForPage(int page);

} // namespace fs
