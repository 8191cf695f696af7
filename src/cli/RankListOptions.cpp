/*
 * Parses and applies the rank command's screening options. TakeRankListOption claims --ascending,
 * --filter and --sort, the latter two in either the '--name VALUE' or the '--name=VALUE' form, and
 * records them in RankListOptions, whose criteria start from the default filter table.
 * CheckRankListOptions refuses --ascending without --sort once all arguments are read.
 * ApplyRankListOptions then sorts the filled list before filtering it. RankingColumnNamed resolves
 * a sort column by a unique heading or by its number.
 */
#include "cli/RankListOptions.h"

#include "lists/FundList.h"
#include "lists/FundListColumns.h"
#include "ranking/ColumnSort.h"
#include "ranking/FilterCriterionTable.h"

#include <charconv>
#include <ostream>
#include <string>
#include <vector>

namespace fs::cli {

namespace {

constexpr const char* kPrefix = "fundscorer-cli rank: ";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Only up to six digits are accepted, so the value always fits in an int and from_chars cannot
// fail. '007' gives 7, while '-1' and '1234567' give nullopt.
std::optional<int> SmallNumber(std::string_view text) {
    if (!AllDigits(text) || text.size() > 6) {
        return std::nullopt;
    }
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// A box as a user would fill it to mean a number: empty, or an optional sign,
// digits and an optional fraction. The window takes any text (what is not a
// number counts as 0), but on a command line such a text is a typing error.
bool IsBoxNumber(std::string_view text) {
    if (text.empty()) {
        return true;
    }
    if (text.front() == '+' || text.front() == '-') {
        text.remove_prefix(1);
    }
    bool digits = false;
    bool point = false;
    for (char c : text) {
        if (IsDigit(c)) {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

// The value after an option given as "--name VALUE" or "--name=VALUE";
// nullopt when the option is not `name`. `missing` is set when the value
// is absent.
std::optional<std::string> OptionValue(const Arguments& args, std::size_t& i, std::string_view name,
                                       bool& missing) {
    // The '=' check after the prefix keeps '--sorted' or '--filterx' from matching. '--filter='
    // yields an empty value without setting missing. In the separate form the next argument is
    // taken whatever it is, even another option.
    const std::string& arg = args[i];
    if (arg == name) {
        if (i + 1 >= args.size()) {
            missing = true;
            // This returns an engaged empty string rather than nullopt, so the caller's if still
            // claims the option and then sees missing.
            return std::string();
        }
        return args[++i];
    }
    if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 && arg[name.size()] == '=') {
        return arg.substr(name.size() + 1);
    }
    return std::nullopt;
}

// '5' ticks criterion 5 with its default boxes, '5=1:10' sets min 1 and max 10, and '5=:10' leaves
// the minimum empty. On a keyword criterion, '12=a,b' stores 'a,b' as the minimum and clears the
// maximum. A repeated number replaces the earlier setting for that criterion.
bool TakeFilter(std::string_view value, RankListOptions& options, std::ostream& err) {
    const std::size_t equals = value.find('=');
    const std::string_view numberText = value.substr(0, equals);
    const std::optional<int> number = SmallNumber(numberText);
    if (!number || *number < 1 || *number > kFilterCriterionCount) {
        err << kPrefix << "'" << numberText << "' is not a filter criterion from 1 to "
            << kFilterCriterionCount << " (see --help)\n";
        return false;
    }
    const FilterCriterionForm& form = FilterCriterionFormOf(*number);
    FilterCriterion criterion{true, std::string(form.minimumDefault), std::string(form.maximumDefault)};
    if (equals != std::string_view::npos) {
        const std::string_view boxes = value.substr(equals + 1);
        if (form.keyword) {
            criterion.minimum = std::string(boxes);
            criterion.maximum.clear();
        } else {
            const std::size_t colon = boxes.find(':');
            const std::string_view minimum = boxes.substr(0, colon);
            const std::string_view maximum =
                colon == std::string_view::npos ? std::string_view() : boxes.substr(colon + 1);
            // A range needs its colon, so '5=3' is refused rather than read as a minimum alone.
            if (colon == std::string_view::npos || !IsBoxNumber(minimum) || !IsBoxNumber(maximum)) {
                err << kPrefix << "cannot read the range '" << boxes << "' of criterion " << *number
                    << ": give MIN:MAX with numbers, either side may be empty\n";
                return false;
            }
            criterion.minimum = std::string(minimum);
            criterion.maximum = std::string(maximum);
        }
    }
    options.criteria[*number] = std::move(criterion);
    options.filter = true;
    return true;
}

// Only spaces are stripped; a label made only of spaces prints as empty.
std::string_view WithoutLeadingBlanks(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

} // namespace

RankListOptions::RankListOptions() : criteria(DefaultFilterCriteria()) {}

// An exact heading match is tried before any numeric reading, so a heading made of digits is taken
// as a heading. A heading shared by several columns is refused with their numbers, e.g. '(4, 9)',
// so the user can choose one by number. Numbers are accepted from 0 up to one less than the column
// count.
std::optional<int> RankingColumnNamed(std::string_view value, std::string& why) {
    const std::vector<ListColumn>& layout = RankingListLayout();
    std::vector<int> named;
    for (std::size_t column = 0; column < layout.size(); ++column) {
        if (layout[column].heading == value) {
            named.push_back(static_cast<int>(column));
        }
    }
    if (named.size() == 1) {
        return named.front();
    }
    if (named.size() > 1) {
        why = "the heading '" + std::string(value) + "' names several columns (";
        for (std::size_t k = 0; k < named.size(); ++k) {
            why += (k > 0 ? ", " : "") + std::to_string(named[k]);
        }
        why += "); give the column's number instead";
        return std::nullopt;
    }
    const std::optional<int> index = SmallNumber(value);
    if (index && *index < static_cast<int>(layout.size())) {
        return *index;
    }
    why = "no column of the ranking list has the heading or number '" + std::string(value) + "' (0 to " +
          std::to_string(layout.size() - 1) + ")";
    return std::nullopt;
}

OptionOutcome TakeRankListOption(const Arguments& args, std::size_t& i, RankListOptions& options,
                                 std::ostream& err) {
    if (args[i] == "--ascending") {
        options.ascending = true;
        return OptionOutcome::Taken;
    }
    bool missing = false;
    // Both spellings are accepted, and missing is set only when the separate form comes at the end
    // of the arguments.
    if (const std::optional<std::string> filter = OptionValue(args, i, "--filter", missing)) {
        if (missing) {
            err << kPrefix << "--filter needs a criterion number (see --help)\n";
            return OptionOutcome::Refused;
        }
        return TakeFilter(*filter, options, err) ? OptionOutcome::Taken : OptionOutcome::Refused;
    }
    if (const std::optional<std::string> sort = OptionValue(args, i, "--sort", missing)) {
        if (missing) {
            err << kPrefix << "--sort needs a column heading or number\n";
            return OptionOutcome::Refused;
        }
        std::string why;
        // A refused --sort leaves sortColumn empty, dropping any earlier --sort; the Refused
        // result stops the run anyway.
        options.sortColumn = RankingColumnNamed(*sort, why);
        if (!options.sortColumn) {
            err << kPrefix << why << "\n";
            return OptionOutcome::Refused;
        }
        return OptionOutcome::Taken;
    }
    return OptionOutcome::NotMine;
}

bool CheckRankListOptions(const RankListOptions& options, std::ostream& err) {
    if (options.ascending && !options.sortColumn) {
        err << kPrefix << "--ascending goes with --sort\n";
        return false;
    }
    return true;
}

void PrintRankListUsage(std::ostream& out) {
    out << "\nScreening, as in the window (the sort comes before the filter):\n"
           "  --sort HEADING  sort by the column with that heading (or its 0-based\n"
           "                  number), descending as a first click on the heading\n"
           "  --ascending     sort ascending, as a second click does\n"
           "  --filter N      tick filter criterion N with its default boxes; several\n"
           "                  --filter options are one press of \"筛选列表\", after the sort\n"
           "  --filter N=MIN:MAX   tick it with these boxes (either side may be empty)\n"
           "  --filter N=WORDS     a keyword criterion (12, 13, 19, 20) with these words,\n"
           "                  separated by commas\n\n"
           "Filter criteria (default boxes):\n";
    // Numbers below 10 get one extra space so that one- and two-digit numbers line up.
    for (int number = 1; number <= kFilterCriterionCount; ++number) {
        const FilterCriterionForm& form = FilterCriterionFormOf(number);
        out << (number < 10 ? "   " : "  ") << number << "  " << WithoutLeadingBlanks(form.label) << "  ";
        if (form.keyword) {
            out << "words \"" << form.minimumDefault << "\"\n";
        } else {
            out << "min \"" << form.minimumDefault << "\" max \"" << form.maximumDefault << "\"\n";
        }
    }
}

// The sort comes before the filter, matching the usage text. FundListColumnKind supplies the
// chosen column's kind to the sort.
void ApplyRankListOptions(FundList& list, const RankListOptions& options) {
    if (options.sortColumn) {
        SortListByColumn(list, *options.sortColumn, FundListColumnKind(*options.sortColumn),
                         options.ascending);
    }
    if (options.filter) {
        // All ticked criteria are applied in one call, as one press of the filter button.
        FilterList(list, options.criteria);
    }
}

} // namespace fs::cli
