/*
 * Checks the texts of the four list menus and of the batch-result menu, and which action each item
 * triggers. Wide and WideItems turn the "<W>" marker into full-width spaces, so the expected items
 * can be written readably. ListMenuText is split with SplitMenuText at CRLF before the comparison.
 * ListMenuAction maps a 1-based item identifier to an action by its position.
 * BatchResultMenuAction also takes a page, and the cases show that an item acts only on its own
 * page.
 */
#include "lists/ListMenus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs {
namespace {

// The menu items as written, with "<W>" standing for one full-width space
// (U+3000), so a half-width space or a missing gap shows up here.
std::string Wide(std::string text) {
    static const std::string kMarker = "<W>";
    // The search resumes at the replacement's start. U+3000 contains no '<', so it can never be
    // matched again.
    for (std::size_t at = text.find(kMarker); at != std::string::npos; at = text.find(kMarker, at)) {
        text.replace(at, kMarker.size(), "\u3000");
    }
    return text;
}

std::vector<std::string> WideItems(const std::vector<std::string>& items) {
    std::vector<std::string> wide;
    for (const std::string& item : items) {
        wide.push_back(Wide(item));
    }
    return wide;
}

TEST(MenuActionsTest, MenuTextsAreExactlyTheItemsInOrder) {
    // Menu C's first seven items. Menu D repeats them and adds two more, and both menus then get
    // the three archive items. Menu A's items have one full-width space fewer in each gap than
    // those of B, C and D.
    std::vector<std::string> c = {
        "-查看详情-<W><W><W><W>-快捷键:双击列表项",
        "- 买<W>入 -<W><W><W><W>-天天基金/同花顺买入",
        "- 删<W>除 -<W><W><W><W>-可多选:快捷键Delete",
        "-查看持仓股票-<W><W>-可Ctrl多选",
        "-放入我的查询-<W><W>-可多选:快捷键Ins",
        "-得分排序中删除-<W>-可Ctrl多选",
        "-我的查询中删除-<W>-可Ctrl多选",
    };
    // The copy is taken before anything is appended, so the two extra items go into D only.
    std::vector<std::string> d = c;
    d.push_back("-去除含该股基金-<W>-在左侧列表里删除");
    d.push_back("-去除含该股基金-<W>-在我的查询里删除");
    // Every menu ends with the archive's two windows, after the items whose
    // identifiers other code relies on.
    for (std::vector<std::string>* menu : {&c, &d}) {
        menu->push_back("-排名历史-<W><W><W><W>-每日榜存档走势");
        menu->push_back("-得分解释-<W><W><W><W>-各周期贡献与排名区间");
        menu->push_back("-估值准确度-<W><W><W>-持仓估算与公布涨幅");
    }
    struct Case {
        ListMenu menu;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {ListMenu::A,
         {"-查看详情-<W><W><W>-快捷键:双击列表项", "- 买<W>入 -<W><W><W>-天天基金/同花顺买入",
          "- 删<W>除 -<W><W><W>-可多选:快捷键Delete", "-查看持仓股票-<W>-可Ctrl多选",
          "-放入我的查询-<W>-可多选:快捷键Ins", "-排名历史-<W><W><W>-每日榜存档走势",
          "-得分解释-<W><W><W>-各周期贡献与排名区间", "-展开份额-<W><W><W>-列出同一基金各份额",
          "-份额比较-<W><W><W>-持有多久选A类或C类", "-估值准确度-<W><W>-持仓估算与公布涨幅"}},
        {ListMenu::B,
         {"-查看详情-<W><W><W><W>-快捷键:双击列表项", "- 买<W>入 -<W><W><W><W>-天天基金/同花顺买入",
          "- 卖<W>出 -<W><W><W><W>-天天基金/同花顺卖出", "- 删<W>除 -<W><W><W><W>-可多选:快捷键Delete",
          "-查看持仓股票-<W><W>-可Ctrl多选", "-放入我的查询-<W><W>-可多选:快捷键Ins",
          "-得分排序中删除-<W>-可Ctrl多选", "-排名历史-<W><W><W><W>-每日榜存档走势",
          "-得分解释-<W><W><W><W>-各周期贡献与排名区间", "-估值准确度-<W><W><W>-持仓估算与公布涨幅"}},
        {ListMenu::C, c},
        {ListMenu::D, d},
    };
    for (const Case& menuCase : cases) {
        EXPECT_EQ(SplitMenuText(ListMenuText(menuCase.menu)), WideItems(menuCase.items));
    }
}

TEST(MenuActionsTest, ItemIdentifiersMapToActionsByPosition) {
    using enum ListAction;
    struct Case {
        ListMenu menu;
        std::vector<ListAction> actions; // for identifiers 1, 2, ...
    };
    const Case cases[] = {
        {ListMenu::A,
         {Details, Buy, Delete, Holdings, ToMyQuery, RankHistory, ScoreExplanation, ExpandShareClasses,
          CompareShareClasses, EstimateAccuracy}},
        {ListMenu::B,
         {Details, Buy, Sell, Delete, Holdings, ToMyQuery, RemoveFromRanking, RankHistory, ScoreExplanation,
          EstimateAccuracy}},
        {ListMenu::C,
         {Details, Buy, Delete, Holdings, ToMyQuery, RemoveFromRanking, RemoveFromMyQuery, RankHistory,
          ScoreExplanation, EstimateAccuracy}},
        {ListMenu::D,
         {Details, Buy, Delete, Holdings, ToMyQuery, RemoveFromRanking, RemoveFromMyQuery,
          DropStockHoldersFromHoldings, DropStockHoldersFromMyQuery, RankHistory, ScoreExplanation,
          EstimateAccuracy}},
    };
    for (const Case& c : cases) {
        const int count = static_cast<int>(c.actions.size());
        // The item count is asserted first, so the identifier loop cannot index past the expected
        // actions.
        ASSERT_EQ(static_cast<int>(SplitMenuText(ListMenuText(c.menu)).size()), count);
        for (int id = 1; id <= count; ++id) {
            EXPECT_EQ(ListMenuAction(c.menu, id), c.actions[static_cast<std::size_t>(id) - 1]) << id;
        }
        // A dismissed menu and identifiers past the end do nothing.
        EXPECT_EQ(ListMenuAction(c.menu, 0), None);
        EXPECT_EQ(ListMenuAction(c.menu, count + 1), None);
        EXPECT_EQ(ListMenuAction(c.menu, -1), None);
    }
}

TEST(MenuActionsTest, SplitMenuTextCutsAtCrLfOnly) {
    // A lone "\n" stays inside an item, and a trailing CRLF yields one empty last item.
    EXPECT_EQ(SplitMenuText("a\r\nb\nc\r\n"), (std::vector<std::string>{"a", "b\nc", ""}));
    EXPECT_EQ(SplitMenuText("one"), (std::vector<std::string>{"one"}));
}

TEST(MenuActionsTest, BatchResultItemsActOnlyOnTheirPage) {
    const std::vector<std::string>& items = BatchResultMenuItems();
    // Identifiers are 1-based, so items[3] is the item with identifier 4, and items[6] and
    // items[7] are identifiers 7 and 8.
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[3], "查是否买过");
    EXPECT_EQ(items[6], "删除 得分排序中-去除选择的基金");
    EXPECT_EQ(items[7], "删除 我的查询中-去除选择的基金");

    using enum BatchResultAction;
    struct Case {
        int id;
        int page;
        BatchResultAction action;
    };
    // Identifier 4 acts only on page 1, identifier 7 only on page 12 and identifier 8 only on page
    // 1. Every other identifier does nothing on either page.
    const Case cases[] = {
        {4, 1, FindInMyQuery}, {4, 0, None},
        {4, 12, None},         {7, 12, RemoveFromRanking},
        {7, 1, None},          {8, 1, RemoveFromMyQuery},
        {8, 12, None},         {1, 1, None},
        {2, 12, None},         {3, 1, None},
        {5, 1, None},          {6, 12, None},
        {9, 12, None},         {10, 1, None},
        {0, 1, None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BatchResultMenuAction(c.id, c.page), c.action) << c.id << " on page " << c.page;
    }
}

} // namespace
} // namespace fs
