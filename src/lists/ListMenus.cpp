/*
 * Holds the texts and action tables of the fund lists' pop-up menus. Each of the four menus A to D
 * has one text, whose "\r\n"-separated lines become its items through SplitMenuText, and an array
 * of ListAction in the same order. ListMenuAction turns a 1-based item id into the action at that
 * position. The batch-result menu works another way: a fixed list of item texts, and a small table
 * that gives an action only for certain pairs of item id and page. A menu's text lines and its
 * array must keep the same count and order, or ids land on the wrong action.
 */
#include "lists/ListMenus.h"

#include <array>

namespace fs {

namespace {

// The wide gaps are full-width spaces (\u3000), written as escapes so that
// they cannot be mistaken for ordinary spaces.
constexpr std::string_view kMenuA = "-查看详情-\u3000\u3000\u3000-快捷键:双击列表项\r\n"
                                    "- 买\u3000入 -\u3000\u3000\u3000-天天基金/同花顺买入\r\n"
                                    "- 删\u3000除 -\u3000\u3000\u3000-可多选:快捷键Delete\r\n"
                                    "-查看持仓股票-\u3000-可Ctrl多选\r\n"
                                    "-放入我的查询-\u3000-可多选:快捷键Ins\r\n"
                                    "-排名历史-\u3000\u3000\u3000-每日榜存档走势\r\n"
                                    "-得分解释-\u3000\u3000\u3000-各周期贡献与排名区间\r\n"
                                    "-展开份额-\u3000\u3000\u3000-列出同一基金各份额\r\n"
                                    "-份额比较-\u3000\u3000\u3000-持有多久选A类或C类\r\n"
                                    "-估值准确度-\u3000\u3000-持仓估算与公布涨幅";

// Line i of this text pairs with entry i of kActionsB; both have ten entries.
constexpr std::string_view kMenuB = "-查看详情-\u3000\u3000\u3000\u3000-快捷键:双击列表项\r\n"
                                    "- 买\u3000入 -\u3000\u3000\u3000\u3000-天天基金/同花顺买入\r\n"
                                    "- 卖\u3000出 -\u3000\u3000\u3000\u3000-天天基金/同花顺卖出\r\n"
                                    "- 删\u3000除 -\u3000\u3000\u3000\u3000-可多选:快捷键Delete\r\n"
                                    "-查看持仓股票-\u3000\u3000-可Ctrl多选\r\n"
                                    "-放入我的查询-\u3000\u3000-可多选:快捷键Ins\r\n"
                                    "-得分排序中删除-\u3000-可Ctrl多选\r\n"
                                    "-排名历史-\u3000\u3000\u3000\u3000-每日榜存档走势\r\n"
                                    "-得分解释-\u3000\u3000\u3000\u3000-各周期贡献与排名区间\r\n"
                                    "-估值准确度-\u3000\u3000\u3000-持仓估算与公布涨幅";

constexpr std::string_view kMenuC = "-查看详情-\u3000\u3000\u3000\u3000-快捷键:双击列表项\r\n"
                                    "- 买\u3000入 -\u3000\u3000\u3000\u3000-天天基金/同花顺买入\r\n"
                                    "- 删\u3000除 -\u3000\u3000\u3000\u3000-可多选:快捷键Delete\r\n"
                                    "-查看持仓股票-\u3000\u3000-可Ctrl多选\r\n"
                                    "-放入我的查询-\u3000\u3000-可多选:快捷键Ins\r\n"
                                    "-得分排序中删除-\u3000-可Ctrl多选\r\n"
                                    "-我的查询中删除-\u3000-可Ctrl多选\r\n"
                                    "-排名历史-\u3000\u3000\u3000\u3000-每日榜存档走势\r\n"
                                    "-得分解释-\u3000\u3000\u3000\u3000-各周期贡献与排名区间\r\n"
                                    "-估值准确度-\u3000\u3000\u3000-持仓估算与公布涨幅";

constexpr std::string_view kMenuD = "-查看详情-\u3000\u3000\u3000\u3000-快捷键:双击列表项\r\n"
                                    "- 买\u3000入 -\u3000\u3000\u3000\u3000-天天基金/同花顺买入\r\n"
                                    "- 删\u3000除 -\u3000\u3000\u3000\u3000-可多选:快捷键Delete\r\n"
                                    "-查看持仓股票-\u3000\u3000-可Ctrl多选\r\n"
                                    "-放入我的查询-\u3000\u3000-可多选:快捷键Ins\r\n"
                                    "-得分排序中删除-\u3000-可Ctrl多选\r\n"
                                    "-我的查询中删除-\u3000-可Ctrl多选\r\n"
                                    "-去除含该股基金-\u3000-在左侧列表里删除\r\n"
                                    "-去除含该股基金-\u3000-在我的查询里删除\r\n"
                                    "-排名历史-\u3000\u3000\u3000\u3000-每日榜存档走势\r\n"
                                    "-得分解释-\u3000\u3000\u3000\u3000-各周期贡献与排名区间\r\n"
                                    "-估值准确度-\u3000\u3000\u3000-持仓估算与公布涨幅";

using enum ListAction;

// Ten entries, one for each line of kMenuA in order, so item id 1 is Details and id 10 is
// EstimateAccuracy.
constexpr std::array kActionsA{Details,
                               Buy,
                               Delete,
                               Holdings,
                               ToMyQuery,
                               RankHistory,
                               ScoreExplanation,
                               ExpandShareClasses,
                               CompareShareClasses,
                               EstimateAccuracy};
// Differs from menu A by Sell and RemoveFromRanking and has no share-class actions; ten entries,
// matching kMenuB.
constexpr std::array kActionsB{Details,           Buy,         Sell,
                               Delete,            Holdings,    ToMyQuery,
                               RemoveFromRanking, RankHistory, ScoreExplanation,
                               EstimateAccuracy};
// Ten entries, matching the ten lines of kMenuC.
constexpr std::array kActionsC{Details,           Buy,         Delete,
                               Holdings,          ToMyQuery,   RemoveFromRanking,
                               RemoveFromMyQuery, RankHistory, ScoreExplanation,
                               EstimateAccuracy};
// Twelve entries; the two DropStockHolders actions match the two lines of kMenuD that share the
// same label and differ only in their second column.
constexpr std::array kActionsD{Details,
                               Buy,
                               Delete,
                               Holdings,
                               ToMyQuery,
                               RemoveFromRanking,
                               RemoveFromMyQuery,
                               DropStockHoldersFromHoldings,
                               DropStockHoldersFromMyQuery,
                               RankHistory,
                               ScoreExplanation,
                               EstimateAccuracy};

// Ids are 1-based. For example, id 3 in menu A gives actions[2], which is Delete; id 0, a negative
// id or an id past N gives None.
template <std::size_t N> ListAction ActionAt(const std::array<ListAction, N>& actions, int id) {
    return id >= 1 && static_cast<std::size_t>(id) <= N ? actions[static_cast<std::size_t>(id) - 1] : None;
}

// The page numbers BatchResultMenuAction compares with the caller's currentPage.
constexpr int kRankingPage = 1;
constexpr int kMyQueryPage = 12;

} // namespace

std::string_view ListMenuText(ListMenu menu) {
    switch (menu) {
    case ListMenu::A:
        return kMenuA;
    case ListMenu::B:
        return kMenuB;
    case ListMenu::C:
        return kMenuC;
    case ListMenu::D:
        return kMenuD;
    }
    // Reached only by a ListMenu value outside the four enumerators; it gives an empty text.
    return {};
}

// Always gives at least one item. An empty text gives one empty item, and a trailing "\r\n" gives
// a trailing empty item; for example "a\r\nb" gives {"a", "b"}.
std::vector<std::string> SplitMenuText(std::string_view text) {
    static constexpr std::string_view kSeparator = "\r\n";
    std::vector<std::string> items;
    for (;;) {
        const std::size_t end = text.find(kSeparator);
        // With npos, substr takes the rest of the text as the last item.
        items.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            return items;
        }
        // Drops the line and its separator, so the next search starts on the following line.
        text.remove_prefix(end + kSeparator.size());
    }
}

ListAction ListMenuAction(ListMenu menu, int id) {
    switch (menu) {
    case ListMenu::A:
        return ActionAt(kActionsA, id);
    case ListMenu::B:
        return ActionAt(kActionsB, id);
    case ListMenu::C:
        return ActionAt(kActionsC, id);
    case ListMenu::D:
        return ActionAt(kActionsD, id);
    }
    // Same fallback as ListMenuText: an unknown menu gives None.
    return None;
}

const std::vector<std::string>& BatchResultMenuItems() {
    // Built once, on the first call; the returned reference stays valid for the rest of the
    // process.
    static const std::vector<std::string> kItems = {
        "买入",
        "卖出",
        "删除",
        "查是否买过",
        "查看该基持仓股票",
        "放入 我的查询",
        "删除 得分排序中-去除选择的基金",
        "删除 我的查询中-去除选择的基金",
        "删除 我的查询中-去除有该股的基金",
        "基金持仓-查询该股评级走势",
    };
    return kItems;
}

// Only three pairs of id and page give an action. For example, id 4 on the ranking page gives
// FindInMyQuery, while id 4 on the my-query page gives None, as does every other id.
BatchResultAction BatchResultMenuAction(int id, int currentPage) {
    struct Entry {
        int id;
        int page;
        BatchResultAction action;
    };
    static constexpr Entry kEntries[] = {
        {4, kRankingPage, BatchResultAction::FindInMyQuery},
        {7, kMyQueryPage, BatchResultAction::RemoveFromRanking},
        {8, kRankingPage, BatchResultAction::RemoveFromMyQuery},
    };
    // A linear scan of three entries; the first entry that matches both id and page decides the
    // result.
    for (const Entry& entry : kEntries) {
        if (entry.id == id && entry.page == currentPage) {
            return entry.action;
        }
    }
    return BatchResultAction::None;
}

} // namespace fs
