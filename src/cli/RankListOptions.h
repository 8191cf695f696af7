#pragma once

#include "cli/CliCommands.h"
#include "cli/RankExportOptions.h"
#include "ranking/FundFilter.h"

#include <iosfwd>
#include <optional>

namespace fs {
class FundList;
}

namespace fs::cli {

// The rank command's screening of the ranking list, as a user does it in the
// window:
//   --filter N            ticks criterion N (1-20, the filter window's order)
//                         with the window's default boxes;
//   --filter N=MIN:MAX    ticks it with these boxes (either side may be empty);
//   --filter N=WORDS      ticks a keyword criterion (12, 13, 19, 20) with
//                         these comma-separated words;
//   --sort HEADING        sorts by the column with that heading, or with that
//                         0-based index, descending as a first heading click;
//   --ascending           the second click's order.
// All filters together are one press of "筛选列表"; the sort comes first.
struct RankListOptions {
    FilterCriteria criteria;
    bool filter = false;
    std::optional<int> sortColumn;
    bool ascending = false;

    RankListOptions();
};

// Reads the option at args[i], moving i onto its value when it takes one.
// NotMine leaves everything as it was; Refused has explained itself on err.
OptionOutcome TakeRankListOption(const Arguments& args, std::size_t& i, RankListOptions& options,
                                 std::ostream& err);

// Once every argument is read: --ascending needs --sort. False with the
// reason on err.
bool CheckRankListOptions(const RankListOptions& options, std::ostream& err);

// The usage lines of these options, with the twenty criteria, their labels
// and their default boxes.
void PrintRankListUsage(std::ostream& out);

// The column of the 76-column ranking list a --sort value names: its heading
// when exactly one column carries it, else its 0-based index. nullopt when
// neither fits; `why` then says so.
std::optional<int> RankingColumnNamed(std::string_view value, std::string& why);

// Sorts the filled ranking list (when asked), then filters it (when asked),
// with the window's own routines.
void ApplyRankListOptions(FundList& list, const RankListOptions& options);

} // namespace fs::cli
