#pragma once

#include "ranking/RankingFill.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

class FundList;
class ShareClassFamilies;
class TableStore;
struct ShareClassMember;

// The name a family's row shows: the name of the class that stands for it,
// then the other classes' letters and codes, "某某成长混合A (+C 012345, E 014567)".
std::string GroupedFundName(std::string_view name, std::string_view code,
                            const std::vector<ShareClassMember>& members);

// RankingFill with one row per share-class family: walking the table in its
// order (best composite first), the first class met stands for its family and
// the family's other classes are left out; its name is the GroupedFundName.
// Funds without a family have their row as always. The limit counts rows.
RankingFillResult GroupedRankingFill(FundList& list, TableStore& store, std::int64_t limit,
                                     const ShareClassFamilies& families);

// "展开份额": puts the other classes of the family of the fund in `row` right
// below it, from the store's current table, numbered "N.1", "N.2" … after
// the row's own number N. Classes already right below are not added again.
// The number of rows added.
int ExpandShareClasses(FundList& list, int row, TableStore& store, const ShareClassFamilies& families);

} // namespace fs
