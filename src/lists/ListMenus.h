#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fs {

// The context menus of the fund lists. Item identifiers are the 1-based
// positions of the items; 0 is a dismissed menu. "-排名历史-" and
// "-得分解释-" follow the items every menu has always had, so the
// identifiers before them stay; menu A ends with "-展开份额-" and
// "-份额比较-" after them.
enum class ListMenu {
    A, // ranking and popularity lists
    B, // my-query and portfolio lists
    C, // funds of the holdings view
    D, // held stocks of the holdings view
};

enum class ListAction {
    None,
    Details,
    Buy,
    Sell,
    Delete,
    Holdings,
    ToMyQuery,
    RemoveFromRanking,            // from 超级列表框2
    RemoveFromMyQuery,            // from 超级列表框4
    DropStockHoldersFromHoldings, // from 超级列表框_基金持仓1
    DropStockHoldersFromMyQuery,  // from 超级列表框4
    RankHistory,                  // the fund's archived ranks
    ScoreExplanation,             // how the fund's score comes about
    ExpandShareClasses,           // the other classes of the fund's family below its row
    CompareShareClasses,          // A or C, and for how long a holding
    EstimateAccuracy,             // how far the fund's estimates were from its published changes
};

// The menu as one text, its items separated by "\r\n". The wide gaps inside
// the items are full-width spaces (U+3000), which line the hints up.
std::string_view ListMenuText(ListMenu menu);

// A menu text split at "\r\n" into its items.
std::vector<std::string> SplitMenuText(std::string_view text);

// The action of item `id` of the menu; None for 0 and unknown identifiers.
ListAction ListMenuAction(ListMenu menu, int id);

// The form menu "批量结果" of the home list: ten items, identifiers by
// position; separators stand between the items from "删除" (item 3) on.
// Three items act, each only while its page of the tab control is current.
inline constexpr std::string_view kBatchResultMenuTitle = "批量结果";
inline constexpr int kBatchResultFirstSeparatedItem = 3;

enum class BatchResultAction {
    None,
    FindInMyQuery,     // "查是否买过", page 1
    RemoveFromRanking, // "删除 得分排序中-去除选择的基金", page 12
    RemoveFromMyQuery, // "删除 我的查询中-去除选择的基金", page 1
};

const std::vector<std::string>& BatchResultMenuItems();

// The action of item `id` while tab page `currentPage` is shown: None for
// the items that do nothing and for every other page.
BatchResultAction BatchResultMenuAction(int id, int currentPage);

} // namespace fs
