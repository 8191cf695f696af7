/*
 * Wires the batch-query page's buttons and its line-count timer, all found by object name among
 * the tab pages, to work on the code box. Each button handler reads the box through CodeBoxText,
 * hands the "\r\n" text to a line routine and writes the result back with SetCodeBoxText. The
 * textChanged connection raises boxChanged_. countLines, run on each timer tick, recounts only
 * while that flag is up and otherwise shows the cached lineCount_ again. A control that is not
 * found is left unwired.
 */
#include "lists/BatchQueryController.h"

#include "shell/AppContext.h"
#include "lists/CodeBox.h"
#include "shell/MessageBoxes.h"
#include "lists/MyQueryFill.h"
#include "shell/NoticePopup.h"

#include "lists/CodeFile.h"
#include "lists/CodeLines.h"
#include "lists/Dedupe.h"
#include "lists/FundNames.h"
#include "lists/WencaiPage.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <string>
#include <vector>

namespace fs::gui {

namespace {

// A notice naming a million codes helps nobody and takes long to lay out:
// beyond this many only the count is given.
constexpr std::size_t kMostCodesNamed = 20;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Names at most kMostCodesNamed codes, joined with the enumeration comma. For example, 25 missing
// codes give the first 20 followed by the total count 25, while 3 codes give just those 3 and no
// count.
QString MissingNamesNotice(const std::vector<std::string>& missing) {
    std::string named;
    for (std::size_t i = 0; i < missing.size() && i < kMostCodesNamed; ++i) {
        if (i > 0) {
            named += "、";
        }
        named += missing[i];
    }
    if (missing.size() > kMostCodesNamed) {
        named += " 等 " + std::to_string(missing.size()) + " 个";
    }
    return Q("代码  " + named + "  的基金，未找到！");
}

} // namespace

// box_ is looked up only here, so a code box added later is not found. While box_ is null, every
// box operation returns early.
BatchQueryController::BatchQueryController(QObject& owner, QTabWidget& pages)
    : QObject(&owner), pages_(&pages), box_(FindCodeBox(pages)), notice_(&ShowNotice) {
    setObjectName(QStringLiteral("BatchQueryController"));

    if (box_) {
        // The count is taken again only after an edit: a ten-megabyte box
        // is not re-read every second for nothing.
        connect(box_, &QPlainTextEdit::textChanged, this, [this] { boxChanged_ = true; });
    }
    // Without this timer nothing calls countLines, and 编辑框_支基金 is then only set by ShowLineCount.
    if (auto* timer = pages.findChild<QTimer*>(QStringLiteral("时钟_批量查询"))) {
        connect(timer, &QTimer::timeout, this, &BatchQueryController::countLines);
    }

    // A name not found among the pages leaves that button unwired.
    connectButton(u"按钮_批量查询_读取自选基金列表", [this] { LoadCodeFile(*pages_); });
    connectButton(u"按钮_批量查询_保存左侧基金代码", [this] { saveBox(); });
    connectButton(u"按钮_批量查询_读取基金名称", [this] { addNames(); });
    connectButton(u"按钮_批量查询_我的查询", [this] { FillMyQuery(*pages_); });
    connectButton(u"按钮_批量查询_仅去重", [this] { rewriteBox(&DedupeLines); });
    connectButton(u"按钮_批量查询_保留前六位并去重", [this] { rewriteBox(&CutAndDedupeLines); });
    connectButton(u"按钮_批量查询_分析问财", [this] { analyseWencaiPage(); });
    connectButton(u"按钮_批量查询_清空问财编辑框", [this] {
        // Both page-source boxes are cleared; a box that is not found is skipped.
        for (const char* name : {"编辑框_网页1", "编辑框_网页2"}) {
            if (auto* source = pages_->findChild<QPlainTextEdit*>(QString::fromUtf8(name))) {
                source->clear();
            }
        }
    });
    // "← 清空" and the 同花顺 analysis button beside 编辑框_网页1 do nothing.
}

BatchQueryController::~BatchQueryController() = default;

// A null sink falls back to ShowNotice, so notice_ is never empty when addNames calls it.
void BatchQueryController::setNoticeSink(NoticeSink sink) {
    notice_ = sink ? std::move(sink) : NoticeSink(&ShowNotice);
}

void BatchQueryController::connectButton(const char16_t* name, std::function<void()> action) {
    if (auto* button = pages_->findChild<QPushButton*>(QString::fromUtf16(name))) {
        // The action is moved into the lambda. With this as the context object, the connection
        // ends when the controller is destroyed.
        connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    }
}

// The cleaner sees the "\r\n" form of the text, and SetCodeBoxText drops the carriage return of
// each pair again on the way back.
void BatchQueryController::rewriteBox(const std::function<std::string(std::string_view)>& clean) {
    if (box_) {
        SetCodeBoxText(*box_, clean(CodeBoxText(*box_)));
    }
}

void BatchQueryController::saveBox() {
    if (!box_) {
        return;
    }
    const std::string text = CodeBoxText(*box_);
    // An empty box, or one holding only a single line break, has nothing to save, and no message
    // is shown.
    if (text.empty() || text == kLineBreak) {
        return;
    }
    if (WriteCodeFile(text)) {
        ShowInformation(QStringLiteral("保存成功"));
    } else {
        ShowWarning(QStringLiteral("保存失败"));
    }
}

void BatchQueryController::addNames() {
    if (!box_) {
        return;
    }
    // AddNames looks the lines up in the application's fund tables. Its text replaces the box even
    // when some codes were not found.
    const AddNamesResult result = AddNames(CodeBoxText(*box_), AppContext::Instance().tables());
    SetCodeBoxText(*box_, result.text);
    if (!result.missing.empty()) {
        // The missing codes are reported through notice_ for 1000 ms.
        notice_(1000, MissingNamesNotice(result.missing), 2);
    }
}

void BatchQueryController::analyseWencaiPage() {
    if (!box_) {
        return;
    }
    const auto* source = pages_->findChild<QPlainTextEdit*>(QStringLiteral("编辑框_网页2"));
    // Without 编辑框_网页2, WencaiCodeLines gets an empty string, and its result still replaces the
    // box.
    SetCodeBoxText(*box_, WencaiCodeLines(source ? source->toPlainText().toStdString() : std::string()));
}

void BatchQueryController::countLines() {
    // pages_ is a QPointer, so once the tab widget is gone the tick does nothing.
    if (!box_ || !pages_) {
        return;
    }
    // boxChanged_ starts true, so the first tick counts whatever the box already holds.
    if (boxChanged_) {
        boxChanged_ = false;
        lineCount_ = LineCount(CodeBoxText(*box_));
    }
    auto* count = pages_->findChild<QLineEdit*>(QStringLiteral("编辑框_支基金"));
    const QString text = QString::number(lineCount_);
    // The edit is only written when the number differs, so a tick that finds the same count leaves
    // the edit alone.
    if (count && count->text() != text) {
        count->setText(text);
    }
}

} // namespace fs::gui
