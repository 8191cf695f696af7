/*
 * Connects three buttons to code-file work on the process-wide my-query list. Saving asks a
 * yes/no/cancel question. No writes the list's codes to the file at once. Yes shows the batch page
 * and puts the merged codes into its box. Whatever the answer, popularity is then recorded from
 * the file as read again from disk. Reading shows a notice, loads the code file into the batch
 * box, and only then fills the my-query list from that box.
 */
#include "lists/MyQueryController.h"

#include "shell/AppContext.h"
#include "lists/CodeBox.h"
#include "shell/MessageBoxes.h"
#include "lists/MyQueryFill.h"
#include "shell/NoticePopup.h"

#include "lists/CodeFile.h"
#include "lists/MyQuery.h"
#include "lists/RecordPopularity.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace fs::gui {

namespace {

// Tab index of the batch-query page, whose box takes the merged codes.
constexpr int kBatchQueryPage = 9;

constexpr const char16_t* kPortfolioView = u"超级列表框7";

const char16_t* const kSaveModeTitle = u"请选择保存模式";
const char16_t* const kSaveModeQuestion =
    u"选是，将列表中的基金代码，添加到原本已存储的带购买成本的基金后面，下一步手动保存，选是。（默认去重，会"
    u"删除偏下的方的"
    u"重复基金数据。）\r\n\r\n选否，只保存代码（默认以当前净值，保存100份基金，以备下次查询，容易看出走势）。"
    u"（点否后直接保"
    u"存了，慎重！），选否\r\n\r\n保存我的查询列表的数据，选取消，下一步手动保存。";
const char16_t* const kLoadingNotice =
    u"正在下载数据，数据量大，请稍候~"
    u"\r\n\r\n为什么不做多线程等优化，因为作者已经做了后台多线程，等几十种优化方式，\r\n"
    u"得出的结论是：任何前台的动态、人性化体验，都影响性能。\r\n还是老实卡着吧，能快20-60秒呢！";

} // namespace

MyQueryController::MyQueryController(QObject& owner, QTabWidget& pages)
    : QObject(&owner), pages_(&pages), notice_(&ShowNotice) {
    setObjectName(QStringLiteral("MyQueryController"));
    connectButton(u"按钮_我的查询_保存列表基金", [this] { saveMyQuery(); });
    connectButton(u"按钮_我的查询_读取自选基金", [this] { readSavedFunds(); });
    connectButton(u"按钮_我的收益_全部放入我的查询", [this] { portfolioToMyQuery(); });
}

MyQueryController::~MyQueryController() = default;

void MyQueryController::setNoticeSink(NoticeSink sink) {
    notice_ = sink ? std::move(sink) : NoticeSink(&ShowNotice);
}

void MyQueryController::connectButton(const char16_t* name, std::function<void()> action) {
    if (auto* button = pages_->findChild<QPushButton*>(QString::fromUtf16(name))) {
        connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    }
}

// Without the tab control no dialog is shown at all.
void MyQueryController::saveMyQuery() {
    if (!pages_) {
        return;
    }
    const FundList& myQuery = AppContext::Instance().myQueryList();
    // Cancel and any other answer fall to default and change nothing.
    switch (AskYesNoCancel(QString::fromUtf16(kSaveModeQuestion), QString::fromUtf16(kSaveModeTitle))) {
    case BoxAnswer::No:
        if (WriteCodeFile(MyQueryCodeLines(myQuery))) {
            ShowInformation(QStringLiteral("保存成功"));
        } else {
            ShowWarning(QStringLiteral("保存失败"));
        }
        break;
    case BoxAnswer::Yes:
        // The page switches first. If no code box is found, the page still switches but nothing is
        // merged.
        pages_->setCurrentIndex(kBatchQueryPage);
        if (QPlainTextEdit* box = FindCodeBox(*pages_)) {
            // The saved codes are read from disk here, before the merge.
            SetCodeBoxText(*box, MergeMyQueryIntoCodes(ReadCodeFile(), myQuery));
        }
        break;
    default:
        break;
    }
    // The file is read again so that a write made by the No branch is counted.
    RecordPopularity(PopularityCodesOfCodeFile(ReadCodeFile()));
}

void MyQueryController::readSavedFunds() {
    if (!pages_) {
        return;
    }
    // The notice appears before the blocking load, for 1000 ms with sound 0.
    notice_(1000, QString::fromUtf16(kLoadingNotice), 0);
    // This must come first, because FillMyQuery reads the box that this fills.
    LoadCodeFile(*pages_);
    FillMyQuery(*pages_);
}

void MyQueryController::portfolioToMyQuery() {
    // Until the portfolio page shows its list, there is nothing to take.
    const FundList* portfolio = pages_ ? ListOfView(FindListView(*pages_, kPortfolioView)) : nullptr;
    // With no portfolio list there is nothing to take, so the my-query list is untouched.
    if (portfolio) {
        PortfolioToMyQuery(*portfolio, AppContext::Instance().myQueryList(), FundTableAdder());
    }
}

} // namespace fs::gui
