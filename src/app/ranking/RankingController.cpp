/*
 * Wires one main window's ranking button, list headings, share-class check box and the filter
 * window's request to the process-wide lists held by AppContext. A heading click is matched to a
 * rule by view name; the rule picks the shared or secondary sort direction, the row count above
 * which a Yes/No question comes first, the column-kind function and whether the market index is
 * recomputed. The ranking run opens the ranked table under the store's hold and fills the list
 * either plainly or grouped by share-class family, then shows its notices and recomputes the
 * index. The constructor also installs a sink that writes the market index into the window's box
 * from any thread.
 */
#include "ranking/RankingController.h"

#include "lists/FundListModel.h"
#include "shell/AppContext.h"
#include "ranking/FilterWindow.h"
#include "ranking/ShareClassActions.h"
#include "shell/MessageBoxes.h"
#include "shell/NoticePopup.h"

#include "fund/FundScoring.h"
#include "fund/FundTable.h"
#include "lists/FundList.h"
#include "ranking/ColumnSort.h"
#include "ranking/FundFilter.h"
#include "ranking/GroupedRanking.h"
#include "ranking/RankingFill.h"
#include "ranking/ShareClassMarket.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QThread>

namespace fs::gui {

namespace {

// Index of the ranking tab, which runRanking switches to before filling.
constexpr int kRankingPage = 1;

constexpr int kSharedQuestionRows = 1000;
constexpr int kSecondaryQuestionRows = 2000;

const char16_t* const kRankingWaitNotice =
    u"正在下载数据，数据量大，请稍候~\r\n\r\n为什么不做多线程等优化，因为作者已经做了后台多线程，"
    u"等几十种优化方式，\r\n得出的结论是：任何前台的动态、人性化体验，都影响性能。\r\n还是老实卡着吧，"
    u"能快20-60秒呢！";
const char16_t* const kSharedQuestion = u"表内数据大于1000个，可能会卡死一会儿，确定要排序吗？";
const char16_t* const kSecondaryQuestion = u"表内数据大于2000个，可能会卡死一会儿，确定要排序吗？";

// The market index box belongs to the one controller that registered it; a
// controller going away unregisters only its own.
const RankingController* indexSinkOwner = nullptr;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A control of the window itself, never one of its companion windows, which
// reuse some names.
template <typename T> T* OwnControl(QWidget& window, const QString& name) {
    // findChildren searches recursively, so a companion window parented to this one can contribute
    // a control with the same name; the first control whose top-level window is `window` wins,
    // else nullptr.
    const QList<T*> found = window.findChildren<T*>(name);
    for (T* control : found) {
        if (control->window() == &window) {
            return control;
        }
    }
    return nullptr;
}

// One list's heading behaviour; `direction` returns a process-wide object, so rules sharing a
// function share one alternation, and questionAbove is a strict limit.
struct HeadingRule {
    const char16_t* view;
    SortDirection& (*direction)();
    int questionAbove;
    const char16_t* question;
    SortKind (*kindOf)(int column);
    bool updatesMarketIndex;
};

// Entry 0 is the rule SortWithSharedDirection uses, so reordering this table changes that
// function's behaviour.
const HeadingRule kHeadingRules[] = {
    {u"超级列表框2", &SharedSortDirection, kSharedQuestionRows, kSharedQuestion, &FundListColumnKind, true},
    {u"超级列表框4", &SharedSortDirection, kSharedQuestionRows, kSharedQuestion, &FundListColumnKind, false},
    {u"超级列表框1", &SecondarySortDirection, kSecondaryQuestionRows, kSecondaryQuestion, &HomeListColumnKind,
     false},
    {u"超级列表框3", &SecondarySortDirection, kSecondaryQuestionRows, kSecondaryQuestion, &FundListColumnKind,
     false},
};

// Matched by object name; a view with no entry here gives nullptr, and its heading clicks do
// nothing.
const HeadingRule* RuleForView(const QString& name) {
    for (const HeadingRule& rule : kHeadingRules) {
        if (name == QString::fromUtf16(rule.view)) {
            return &rule;
        }
    }
    return nullptr;
}

bool SortWithDirection(FundList& list, int column, const HeadingRule& rule, QWidget* parent) {
    // Only a count above the limit asks: 1000 rows sort silently, 1001 ask first, and a No returns
    // before the direction is touched so the next click tries the same way.
    if (list.rowCount() > rule.questionAbove &&
        !AskYesNo(QString::fromUtf16(rule.question), QString(), parent)) {
        return false;
    }
    SortDirection& direction = rule.direction();
    SortListByColumn(list, column, rule.kindOf(column), direction.ascending());
    // Flipping after the sort makes the next click on any list sharing this direction sort the
    // other way, even on a different column.
    direction.flip();
    return true;
}

// Maps the current tab to one of three process-wide lists; a page mapped to None gives nullptr and
// the filter does nothing.
FundList* FilterTargetList(int page) {
    AppContext& context = AppContext::Instance();
    switch (FilterTargetForPage(page)) {
    case FilterTarget::HomeList:
        return &context.homeList();
    case FilterTarget::RankingList:
        return &context.rankingList();
    case FilterTarget::MyQueryList:
        return &context.myQueryList();
    case FilterTarget::None:
        break;
    }
    return nullptr;
}

} // namespace

RankingController::RankingController(QWidget& window, QTabWidget& pages, FilterWindow& filterWindow)
    : QObject(&window), window_(&window), pages_(&pages), filterWindow_(&filterWindow) {
    // A missing limit box is tolerated: runRanking then passes empty text to RankingLimitOf.
    limitBox_ = OwnControl<QLineEdit>(window, QStringLiteral("编辑框_得分排序数量"));
    if (auto* button = OwnControl<QPushButton>(window, QStringLiteral("按钮_得分排序"))) {
        connect(button, &QPushButton::clicked, this, &RankingController::runRanking);
    }
    connect(&filterWindow, &FilterWindow::filterRequested, this, &RankingController::filterCurrentList);
    connectHeadings();
    connectShareClasses();

    // The index may be recomputed on another thread (the fund profile); the
    // box is only ever touched on its own.
    QPointer<QLineEdit> indexBox = OwnControl<QLineEdit>(window, QStringLiteral("编辑框_市场指数"));
    // Recorded so the destructor clears the sink only when this controller installed the latest
    // one; an older controller's destructor then leaves a newer sink alone.
    indexSinkOwner = this;
    // The sink holds only a QPointer to the box, so a call after the box is destroyed does
    // nothing.
    FundScoring::SetMarketIndexSink([indexBox](const std::string& text) {
        if (indexBox.isNull()) {
            return;
        }
        const QString shown = Q(text);
        // On the box's own thread the text is set at once; from another thread it is queued to the
        // box, and the pointer is checked again when the queued call runs because the box may be
        // gone by then.
        if (QThread::currentThread() == indexBox->thread()) {
            indexBox->setText(shown);
            return;
        }
        QMetaObject::invokeMethod(
            indexBox.data(),
            [indexBox, shown] {
                if (!indexBox.isNull()) {
                    indexBox->setText(shown);
                }
            },
            Qt::QueuedConnection);
    });
}

RankingController::~RankingController() {
    if (indexSinkOwner == this) {
        indexSinkOwner = nullptr;
        // An empty function detaches the box from index updates.
        FundScoring::SetMarketIndexSink({});
    }
}

void RankingController::connectHeadings() {
    for (const HeadingRule& rule : kHeadingRules) {
        QTableView* view = OwnControl<QTableView>(*window_, QString::fromUtf16(rule.view));
        if (view == nullptr) {
            continue;
        }
        QPointer<QTableView> guarded(view);
        // The guard drops clicks that arrive after the view is destroyed; views not found in the
        // window were skipped and get no connection.
        connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, guarded](int column) {
            if (!guarded.isNull()) {
                sortAtHeading(*guarded, column);
            }
        });
    }
}

void RankingController::connectShareClasses() {
    // Without this check box groupsClasses stays false, so every ranking is ungrouped.
    groupBox_ = OwnControl<QCheckBox>(*window_, QStringLiteral("选择框_合并份额"));
    if (groupBox_) {
        // A click regroups what is shown; the settings file's tick at
        // start-up has nothing to regroup yet.
        connect(groupBox_, &QCheckBox::clicked, this, [this] {
            // A click while the ranking list is empty only changes the tick, which the next run
            // picks up.
            if (AppContext::Instance().rankingList().rowCount() > 0) {
                runRanking();
            }
        });
    }
    // Tooltips go only on the ranking list's model and only when it is a FundListModel; the
    // guarded pointer makes them report ungrouped once the controller is gone.
    if (QTableView* view = OwnControl<QTableView>(*window_, QStringLiteral("超级列表框2"))) {
        if (auto* model = qobject_cast<FundListModel*>(view->model())) {
            QPointer<RankingController> self(this);
            InstallShareClassTooltips(*model, window_, [self] { return self && self->groupsClasses(); });
        }
    }
}

bool RankingController::groupsClasses() const {
    return groupBox_ && groupBox_->isChecked();
}

void RankingController::runRanking() {
    // The waiting notice lets other events run; a second click meanwhile
    // would start a second fill inside the first.
    if (ranking_) {
        return;
    }
    // Every path below reaches the reset at the end; a return added in between would block all
    // later runs.
    ranking_ = true;
    if (pages_) {
        pages_->setCurrentIndex(kRankingPage);
    }
    // Shown for 100 ms with no sound before the blocking fill begins.
    ShowNotice(100, QString::fromUtf16(kRankingWaitNotice), 0);

    AppContext& context = AppContext::Instance();
    TableStore& tables = context.tables();
    FundList& list = context.rankingList();
    // An empty or missing box hands RankingLimitOf empty text.
    const std::int64_t limit = RankingLimitOf(limitBox_ ? limitBox_->text().toStdString() : std::string());
    RankingFillResult result;
    std::shared_ptr<const ShareClassMarket> classes;
    {
        // A download or a popularity look-up may have left the download
        // table current; the ranking lists the ranked one.
        const auto hold = tables.Hold();
        FundTable::Open(tables, FundTable::RankedPath());
        if (groupsClasses()) {
            // The market snapshot is kept beyond the block so the company check below can use it.
            classes = CurrentShareClassMarket();
            result = GroupedRankingFill(list, tables, limit, classes->Families());
        } else {
            result = RankingFill(list, tables, limit);
        }
    }
    // Grouping without company data still fills the list; this extra notice then asks for a fresh
    // download.
    if (classes && !classes->KnowsCompanies()) {
        ShowNotice(2000, QStringLiteral("合并份额需要基金公司信息：请重新“① 下载数据”一次。"), 2);
    }
    ShowNotice(2000, Q(RankingFillNotice(result)), 1);
    // Recomputed on every run, grouped or not; the sink then writes the result into the index box.
    FundScoring::UpdateMarketIndex(list);
    ranking_ = false;
}

void RankingController::sortAtHeading(QTableView& view, int column) {
    // Both the rule and the list are looked up by the view's object name; a view with a rule but
    // no list in AppContext is ignored.
    const HeadingRule* rule = RuleForView(view.objectName());
    FundList* list = AppContext::Instance().listForView(view.objectName());
    if (rule == nullptr || list == nullptr) {
        return;
    }
    // Only the ranking list's rule sets updatesMarketIndex, and the index is recomputed only when
    // the sort ran, never after a No.
    if (SortWithDirection(*list, column, *rule, window_) && rule->updatesMarketIndex) {
        FundScoring::UpdateMarketIndex(*list);
    }
}

void RankingController::filterCurrentList() {
    if (!pages_ || !filterWindow_) {
        return;
    }
    FundList* list = FilterTargetList(pages_->currentIndex());
    if (list == nullptr) {
        return;
    }
    FilterCriteria criteria;
    // Each criterion's tick and both texts are copied by number; a keyword criterion's maximum
    // arrives as an empty string.
    for (int number = 1; number <= kFilterCriterionCount; ++number) {
        FilterCriterion& criterion = criteria[number];
        criterion.ticked = filterWindow_->isTicked(number);
        criterion.minimum = filterWindow_->minimumText(number).toStdString();
        criterion.maximum = filterWindow_->maximumText(number).toStdString();
    }
    FilterList(*list, criteria);
}

bool SortWithSharedDirection(FundList& list, int column, QWidget* parent) {
    // Uses the ranking list's rule but never recomputes the market index; that step belongs to
    // sortAtHeading alone.
    return SortWithDirection(list, column, kHeadingRules[0], parent);
}

int AddFundsByCodeWithNotice(FundList& list, const std::vector<std::string>& codes,
                             const std::vector<std::string>& extras, bool append) {
    const AddFundsResult result =
        AddFundsByCode(list, AppContext::Instance().tables(), codes, extras, append);
    // One notice lists every missing code; nothing is shown when all were found, and the return is
    // the count AddFundsByCode placed.
    if (!result.missingCodes.empty()) {
        ShowNotice(200, Q(CodesNotFoundNotice(result.missingCodes)), 0);
    }
    return result.placed;
}

} // namespace fs::gui
