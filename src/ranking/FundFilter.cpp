/*
 * Filters a fund list by up to twenty ticked criteria. ActiveCriteria reads each ticked
 * criterion's boxes once, parses them by the test its rule names and resolves its columns through
 * FundListColumns. FilterList then looks up each row's tested cells and stops at the first
 * criterion the row fails. Only after the whole pass does it remove the collected rows and
 * renumber column 0, so the position criterion sees every row at its place before filtering.
 */
#include "ranking/FundFilter.h"

#include "lists/FundList.h"
#include "lists/FundListColumns.h"
#include "toolkit/NumberText.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace fs {

namespace {

enum class Test { Whole, Number, Position, KeepIfAnyWord, DropIfAnyWord };

// The test of one criterion and the column-map members it reads; null members mean no column, as
// for the position test.
struct Rule {
    Test test;
    int FundListColumns::*column = nullptr;
    int FundListColumns::*secondColumn = nullptr; // keyword criteria on both themes
};

using C = FundListColumns;
// Index n - 1 holds criterion n, following the numbering in FundFilter.h and the forms table.
constexpr Rule kRules[kFilterCriterionCount] = {
    {Test::Whole, &C::grade},
    {Test::Whole, &C::composite},
    {Test::Position},
    {Test::Number, &C::dayChange},
    {Test::Number, &C::week},
    {Test::Number, &C::month},
    {Test::Number, &C::quarter},
    {Test::Number, &C::year},
    {Test::Number, &C::threeYears},
    {Test::Number, &C::careerDays},
    {Test::Number, &C::alpha},
    {Test::KeepIfAnyWord, &C::name},
    {Test::DropIfAnyWord, &C::name},
    {Test::Number, &C::overallRating},
    {Test::Number, &C::overallAbility},
    {Test::Number, &C::rankDrift},
    {Test::Number, &C::sizeQuarterOnQuarter},
    {Test::Number, &C::trendCode},
    {Test::KeepIfAnyWord, &C::theme1, &C::theme2},
    {Test::DropIfAnyWord, &C::theme1, &C::theme2},
};

// A ticked criterion with its boxes read and its columns looked up. The boxes
// cannot change while the filter runs, so reading them once per pass gives
// what reading them for every row would.
struct ActiveCriterion {
    Test test = Test::Number;
    int column = -1;
    int secondColumn = -1;
    std::int64_t wholeMin = 0;
    std::int64_t wholeMax = 0;
    double min = 0.0;
    double max = 0.0;
    std::vector<std::string> words;
};

// Splits at every ASCII comma and keeps only non-empty pieces. Example: ",a,,b," gives "a" and
// "b". The <= bound lets the text after the last comma, or an empty text, take one final turn.
std::vector<std::string> WordsOf(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            comma = text.size();
        }
        if (comma > start) {
            words.emplace_back(text.substr(start, comma - start));
        }
        start = comma + 1;
    }
    return words;
}

bool AnyWordIn(const std::vector<std::string>& words, std::string_view cell) {
    for (const std::string& word : words) {
        if (cell.find(word) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

std::vector<ActiveCriterion> ActiveCriteria(const FilterCriteria& criteria) {
    const FundListColumns& columns = FundListColumns::Instance();
    std::vector<ActiveCriterion> active;
    for (int number = 1; number <= kFilterCriterionCount; ++number) {
        const FilterCriterion& criterion = criteria[number];
        if (!criterion.ticked) {
            continue;
        }
        const Rule& rule = kRules[number - 1];
        ActiveCriterion entry;
        entry.test = rule.test;
        // Pointer-to-member lookup into the one column map; a rule with no member gets -1.
        entry.column = rule.column ? columns.*rule.column : -1;
        entry.secondColumn = rule.secondColumn ? columns.*rule.secondColumn : -1;
        switch (rule.test) {
        case Test::Whole:
        case Test::Position:
            entry.wholeMin = WholeNumberOf(criterion.minimum);
            entry.wholeMax = WholeNumberOf(criterion.maximum);
            break;
        case Test::Number:
            entry.min = NumberOf(criterion.minimum);
            entry.max = NumberOf(criterion.maximum);
            break;
        case Test::KeepIfAnyWord:
        case Test::DropIfAnyWord:
            // Keyword criteria read their words from the first box only; the second box is not
            // used.
            entry.words = WordsOf(criterion.minimum);
            break;
        }
        active.push_back(std::move(entry));
    }
    return active;
}

// Inclusive at both ends: min 200 and max 9999 pass 200 and 9999 and fail 199.
bool WholeInRange(std::int64_t value, std::int64_t min, std::int64_t max) {
    if (max < value) {
        return false;
    }
    return value >= min;
}

// The cells one criterion tests in one row; the second only for the themes.
struct TestedCells {
    std::string_view first;
    std::string_view second;
};

bool Passes(const ActiveCriterion& c, const TestedCells& cells, int row) {
    switch (c.test) {
    case Test::Whole:
        return WholeInRange(WholeNumberOf(cells.first), c.wholeMin, c.wholeMax);
    case Test::Position:
        // Position is the 1-based row index in the list as it was before this pass, since no row
        // is removed until every row has been tested.
        return WholeInRange(row + 1, c.wholeMin, c.wholeMax);
    case Test::Number: {
        const double value = NumberOf(cells.first);
        return AtLeast(c.max, value) && AtLeast(value, c.min);
    }
    case Test::KeepIfAnyWord:
    case Test::DropIfAnyWord: {
        // Words are never empty, so the empty second cell of the name criteria can never match.
        const bool found = AnyWordIn(c.words, cells.first) || AnyWordIn(c.words, cells.second);
        return c.test == Test::KeepIfAnyWord ? found : !found;
    }
    }
    return true;
}

} // namespace

FilterCriterion& FilterCriteria::operator[](int criterion) {
    if (criterion < 1 || criterion > kFilterCriterionCount) {
        // Reset on each out-of-range access, so a value written through the dummy is gone by the
        // next such access and never reaches a real criterion.
        outside_ = FilterCriterion{};
        return outside_;
    }
    return items_[static_cast<std::size_t>(criterion - 1)];
}

const FilterCriterion& FilterCriteria::operator[](int criterion) const {
    static const FilterCriterion kOutside{};
    if (criterion < 1 || criterion > kFilterCriterionCount) {
        return kOutside;
    }
    return items_[static_cast<std::size_t>(criterion - 1)];
}

int FilterList(FundList& list, const FilterCriteria& criteria) {
    const std::vector<ActiveCriterion> active = ActiveCriteria(criteria);
    std::vector<int> drop;
    std::vector<TestedCells> cells(active.size());
    // With no ticked criterion no row is read, yet the removal of nothing and the renumbering
    // below still run.
    const int rows = active.empty() ? 0 : list.rowCount();
    for (int row = 0; row < rows; ++row) {
        // All cells of the row are looked up before any is parsed, so the
        // memory reads of a large list overlap instead of waiting in turn.
        for (std::size_t i = 0; i < active.size(); ++i) {
            cells[i].first = list.cell(row, active[i].column);
            cells[i].second =
                active[i].secondColumn >= 0 ? list.cell(row, active[i].secondColumn) : std::string_view();
        }
        // A row that fails once is deleted once; the rest of its tests could
        // only name it again.
        for (std::size_t i = 0; i < active.size(); ++i) {
            if (!Passes(active[i], cells[i], row)) {
                drop.push_back(row);
                break;
            }
        }
    }
    // The bulk change is held from here to the return, covering both the removal and the
    // renumbering; drop is in ascending row order.
    const BulkChange bulk(list);
    list.removeRows(drop);
    list.renumber();
    return static_cast<int>(drop.size());
}

FilterTarget FilterTargetForPage(int page) {
    switch (page) {
    case 0:
        return FilterTarget::HomeList;
    case 1:
        return FilterTarget::RankingList;
    case 12:
        return FilterTarget::MyQueryList;
    default:
        return FilterTarget::None;
    }
}

} // namespace fs
