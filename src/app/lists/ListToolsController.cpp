/*
 * Wires the list-tool buttons of the ranking, my-query and portfolio pages to operations on the
 * process-wide fund lists in AppContext. The constructor widens the stash list first. It then
 * finds each button and edit box by object name among the tab control's children and connects a
 * lambda; a control it cannot find is left unwired without error. Stash and restore use one stash
 * list for both pages, and every outcome goes through the replaceable notice sink. Lists behind
 * views are looked up at click time, not cached.
 */
#include "lists/ListToolsController.h"

#include "shell/AppContext.h"
#include "lists/CodeBox.h"
#include "lists/MyQueryFill.h"
#include "shell/NoticePopup.h"

#include "lists/Dedupe.h"
#include "lists/FindByCode.h"
#include "lists/RemoveMine.h"
#include "lists/Stash.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace fs::gui {

namespace {

// Tab index shown after the my-query funds are removed from the ranking list.
constexpr int kRankingPage = 1;

// Object names of the table views passed to FindListView.
constexpr const char16_t* kRankingView = u"超级列表框2";
constexpr const char16_t* kMyQueryView = u"超级列表框4";
constexpr const char16_t* kPortfolioView = u"超级列表框7";
constexpr const char16_t* kStashView = u"超级列表框8";

const char16_t* const kEmptyListNotice = u"空列表，逗我玩呢？";
const char16_t* const kStashedNotice = u"该页面的列表信息，已经暂存！\r\n\r\n得分排序页面和我的查询页面，共用"
                                       u"暂存信息。从他处暂存，点击取出暂存，为同一内容。";
const char16_t* const kStashEmptyNotice = u"暂存内容为空！请先暂存一个列表！";
const char16_t* const kRestoredNotice = u"已取出暂存的列表信息！\r\n\r\n得分排序页面和我的查询页面，共用暂存"
                                        u"信息。从他处暂存，点击取出暂存，为同一内容。";

// Converts a null-terminated UTF-16 literal for the notice calls.
QString Q(const char16_t* text) {
    return QString::fromUtf16(text);
}

// The stash keeps more columns than the form's stash list has; the extra
// ones are hidden spacers.
void WidenStash(QTabWidget& pages) {
    FundList& stash = AppContext::Instance().stashList();
    // A stash that already has enough columns is left alone, so a second call changes nothing.
    if (stash.columnCount() >= kStashColumnCount) {
        return;
    }
    // Read before the list is replaced, because afterwards columnCount() gives the wider count.
    // For example, with 6 form columns and a stash that keeps 10, columns 6 to 9 are hidden.
    const int formColumns = stash.columnCount();
    stash = FundList(StashLayoutFrom(stash.columns()));
    // Without the view the list is still widened; only the hiding is skipped.
    if (QTableView* view = FindListView(pages, kStashView)) {
        for (int column = formColumns; column < kStashColumnCount; ++column) {
            view->setColumnHidden(column, true);
        }
    }
}

} // namespace

// pages_ is a QPointer, so it becomes null if the tab control is destroyed; the later checks rely
// on that.
ListToolsController::ListToolsController(QObject& owner, QTabWidget& pages)
    : QObject(&owner), pages_(&pages), notice_(&ShowNotice) {
    setObjectName(QStringLiteral("ListToolsController"));
    WidenStash(pages);
    AppContext& context = AppContext::Instance();

    // Only the my-query stash passes refuseEmpty, so an empty ranking list can still be stashed
    // over the shared stash.
    connectButton(u"按钮_得分排序_列表暂存", [this, &context] { stash(context.rankingList(), false); });
    connectButton(u"按钮_得分排序_取出暂存", [this, &context] { restore(context.rankingList()); });
    connectButton(u"按钮_我的查询_列表暂存", [this, &context] { stash(context.myQueryList(), true); });
    connectButton(u"按钮_我的查询_取出暂存", [this, &context] { restore(context.myQueryList()); });

    // Looked up once here. A missing box reaches findOrAdd as null, which then does nothing.
    auto* rankingBox = pages.findChild<QLineEdit*>(QStringLiteral("编辑框_得分排序_编号找基"));
    auto* myQueryBox = pages.findChild<QLineEdit*>(QStringLiteral("编辑框_我的查询_编号找基"));
    connectButton(u"按钮_得分排序_编号找基",
                  [this, rankingBox] { findOrAdd(FindListView(*pages_, kRankingView), rankingBox); });
    connectButton(u"按钮_我的查询_编号找基",
                  [this, myQueryBox] { findOrAdd(FindListView(*pages_, kMyQueryView), myQueryBox); });
    // Enter in the my-query box also finds or adds the code, then clears and refocuses the box for
    // the next code. The ranking box has no such handler.
    if (myQueryBox) {
        connect(myQueryBox, &QLineEdit::returnPressed, this, [this, myQueryBox] {
            findOrAdd(FindListView(*pages_, kMyQueryView), myQueryBox);
            myQueryBox->clear();
            myQueryBox->setFocus();
        });
    }

    connectButton(u"按钮15", [this] {
        if (FundList* list = listOfView(kMyQueryView)) {
            DedupeList(*list);
        }
    });
    // The portfolio list may get its model later than this controller: it
    // is looked up at the click.
    connectButton(u"按钮_我的收益_去重", [this] {
        if (FundList* list = listOfView(kPortfolioView)) {
            DedupeList(*list);
        }
    });
    connectButton(u"按钮_我的查询_在得分排序去除", [this] { removeMineFromRanking(); });
}

ListToolsController::~ListToolsController() = default;

// An empty sink falls back to ShowNotice, so notice_ is always callable.
void ListToolsController::setNoticeSink(NoticeSink sink) {
    notice_ = sink ? std::move(sink) : NoticeSink(&ShowNotice);
}

void ListToolsController::connectButton(const char16_t* name, std::function<void()> action) {
    if (auto* button = pages_->findChild<QPushButton*>(QString::fromUtf16(name))) {
        // The controller is the connection context, so the connection ends when the controller is
        // destroyed.
        connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    }
}

FundList* ListToolsController::listOfView(const char16_t* name) const {
    // Null when the tab control is gone or the view has no list.
    return pages_ ? ListOfView(FindListView(*pages_, name)) : nullptr;
}

void ListToolsController::stash(FundList& list, bool refuseEmpty) {
    if (refuseEmpty && list.rowCount() == 0) {
        // The notice arguments are duration in ms, text and sound: 1000 and 2 for a refusal, 2000
        // and 1 for success.
        notice_(1000, Q(kEmptyListNotice), 2);
        return;
    }
    StashRows(list, AppContext::Instance().stashList());
    notice_(2000, Q(kStashedNotice), 1);
}

void ListToolsController::restore(FundList& list) {
    // A false result from RestoreRows is reported as an empty stash.
    if (!RestoreRows(AppContext::Instance().stashList(), list)) {
        notice_(2000, Q(kStashEmptyNotice), 2);
        return;
    }
    notice_(2000, Q(kRestoredNotice), 1);
}

void ListToolsController::findOrAdd(QTableView* view, const QLineEdit* box) {
    FundList* list = ListOfView(view);
    if (list == nullptr || box == nullptr) {
        return;
    }
    // The typed text goes in as a UTF-8 std::string. FundTableAdder supplies the row when the code
    // is not already in the list.
    const int row = FindOrAdd(*list, box->text().toStdString(), FundTableAdder());
    ScrollToRow(view, row);
}

void ListToolsController::removeMineFromRanking() {
    AppContext& context = AppContext::Instance();
    RemoveMineFromRanking(context.myQueryList(), context.rankingList());
    // The removal runs even when the tab control is gone; only the page switch is skipped.
    if (pages_) {
        pages_->setCurrentIndex(kRankingPage);
    }
}

} // namespace fs::gui
