/*
 * Builds a ranking list that shows one row per share-class family and can later open a family
 * under its row. GroupedRankingFill walks the table store from its first record. It writes each
 * record that belongs to no family, or is the first of its family met in store order, and adds the
 * family's other classes to that row's name. ExpandShareClasses later inserts the missing classes
 * directly below a chosen row, numbered under it.
 */
#include "ranking/GroupedRanking.h"

#include "fund/FundTable.h"
#include "lists/FundList.h"
#include "lists/FundListColumns.h"
#include "lists/ListActions.h"
#include "platform/TableStore.h"
#include "ranking/ShareClassFamilies.h"

#include <chrono>
#include <unordered_set>

namespace fs {

namespace {

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// Example: name "X", code 000001 and members A 000001 and C 000002 give "X (+C 000002)". With no
// other member, the name is returned unchanged.
std::string GroupedFundName(std::string_view name, std::string_view code,
                            const std::vector<ShareClassMember>& members) {
    std::string others;
    for (const ShareClassMember& member : members) {
        if (member.code == FundCodeKey(code)) {
            continue;
        }
        others += others.empty() ? "" : ", ";
        others += member.letter;
        others += " " + member.code;
    }
    return others.empty() ? std::string(name) : std::string(name) + " (+" + others + ")";
}

RankingFillResult GroupedRankingFill(FundList& list, TableStore& store, std::int64_t limit,
                                     const ShareClassFamilies& families) {
    RankingFillResult result;
    if (!FundListColumns::IsInitialised()) {
        return result;
    }
    const int nameColumn = FundListColumns::Instance().name;
    const std::int64_t start = NowMs();
    const auto hold = store.Hold();
    const BulkChange bulk(list);
    list.clear();
    std::unordered_set<int> shown;
    store.GoFirst();
    for (int remaining = store.RecordCount(); remaining > 0; --remaining, store.Skip(1)) {
        const std::string code = store.ReadText(FundTable::Code);
        const int family = families.FamilyOf(code);
        // insert reports false when the family already has its row, so only the first record of
        // each family met is written.
        if (family >= 0 && !shown.insert(family).second) {
            continue;
        }
        const int row = list.insertRow(result.rowCount);
        list.setCell(row, 0, std::to_string(row + 1));
        WriteFundRecord(list, row, store);
        if (family >= 0) {
            list.setCell(row, nameColumn,
                         GroupedFundName(store.ReadText(FundTable::Name), code, families.Members(family)));
        }
        ++result.rowCount;
        // The limit counts written rows, not records read, so skipped family members do not use it
        // up.
        if (result.rowCount >= limit) {
            break;
        }
    }
    result.elapsedMs = NowMs() - start;
    return result;
}

int ExpandShareClasses(FundList& list, int row, TableStore& store, const ShareClassFamilies& families) {
    if (!FundListColumns::IsInitialised() || row < 0 || row >= list.rowCount()) {
        return 0;
    }
    const std::string code(list.cell(row, kFundCodeColumn));
    const int family = families.FamilyOf(code);
    if (family < 0) {
        return 0;
    }
    std::unordered_set<std::string> below;
    // Rows directly below that already belong to the same family, from an earlier expansion, are
    // collected so they are not inserted again and new rows go after them.
    for (int next = row + 1; next < list.rowCount(); ++next) {
        const std::string nextCode = FundCodeKey(list.cell(next, kFundCodeColumn));
        if (families.FamilyOf(nextCode) != family) {
            break;
        }
        below.insert(nextCode);
    }
    const std::string number(list.cell(row, 0));
    const auto hold = store.Hold();
    const BulkChange bulk(list);
    int added = 0;
    for (const ShareClassMember& member : families.Members(family)) {
        if (member.code == FundCodeKey(code) || below.contains(member.code)) {
            continue;
        }
        store.GoFirst();
        if (!store.FindNext(FundTable::Code, member.code)) {
            continue;
        }
        // Example: for a row numbered 3 with one family row already below it, the next class is
        // inserted after that row and numbered "3.2".
        const int inserted = list.insertRow(row + static_cast<int>(below.size()) + added + 1);
        ++added;
        list.setCell(inserted, 0,
                     number + "." + std::to_string(below.size() + static_cast<std::size_t>(added)));
        WriteFundRecord(list, inserted, store);
    }
    return added;
}

} // namespace fs
