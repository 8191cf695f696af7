/*
 * Drives spreadsheet export and the ranking text file from buttons found by object name. An export
 * button calls exportList with the list its view shows at click time. exportList can refuse an
 * empty list, asks fileNameSource_ for a name (by default the shared save dialog through
 * askFileName), writes with ExportList under a wait cursor and reports in a message box.
 * writeTopFunds reads a count from 编辑框_写出基金, writes that many ranking funds to a file in
 * FolderForUserFiles and reports through notice_. The save dialog is made once and kept, owned by
 * the window or, without one, by orphanDialog_.
 */
#include "lists/ExportController.h"

#include "lists/FundListModel.h"
#include "shell/MessageBoxes.h"
#include "shell/NoticePopup.h"

#include "lists/FundList.h"
#include "lists/ListExport.h"
#include "lists/RankingTextFile.h"
#include "platform/DataDirectory.h"
#include "toolkit/NumberText.h"

#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>

#include <memory>

namespace fs::gui {

namespace {

const char16_t* const kEmptyListNotice = u"空列表，逗我玩呢？";
const char16_t* const kExportedText = u"导出成功！";
const char16_t* const kExportFailedText = u"导出失败！";
const char16_t* const kWriteFailedNotice = u"写出基金列表失败！\r\n\r\n无法在这个文件夹里写入文件：\r\n";
const char16_t* const kWrittenNotice = u"基金列表已写入：\r\n\r\n";

const char16_t* const kHtmlTableFilter = u"*.xls";
const char16_t* const kWorkbookFilter = u"Excel 工作簿 (*.xlsx)";
const char16_t* const kHtmlTableSuffix = u"xls";
const char16_t* const kWorkbookSuffix = u"xlsx";

constexpr const char16_t* kRankingView = u"超级列表框2";

// One entry per export button: the button, the view whose list it exports, and whether an empty
// list is turned away.
struct ExportButton {
    const char16_t* button;
    const char16_t* view;
    bool refuseEmpty;
};

// The holdings list is exported even when empty; the file write then fails.
constexpr ExportButton kExportButtons[] = {
    {u"按钮_我的排序_导出exc", u"超级列表框2", true},
    {u"按钮_我的查询_导出exc", u"超级列表框4", true},
    {u"按钮_我的收益_导出exc", u"超级列表框7", true},
    {u"按钮_基金持仓_导出Excel", u"超级列表框_基金持仓2", false},
};

QString Q(const char16_t* text) {
    return QString::fromUtf16(text);
}

// The fund list the view of that name shows; nullptr while it shows none.
const FundList* ListOfView(const QTabWidget* pages, const char16_t* view) {
    // The view is looked up on every call, so a model set after the controller was built is still
    // found.
    const auto* found = pages ? pages->findChild<QTableView*>(Q(view)) : nullptr;
    const auto* model = found ? qobject_cast<const FundListModel*>(found->model()) : nullptr;
    return model ? model->list() : nullptr;
}

QString SuffixForFilter(const QString& filter) {
    // Any filter other than the workbook one, the empty text included, gives the "xls" suffix.
    return filter == Q(kWorkbookFilter) ? Q(kWorkbookSuffix) : Q(kHtmlTableSuffix);
}

// A long export blocks the window for a moment; the cursor says so.
class WaitCursor {
public:
    // The destructor always undoes the override, so the cursor comes back even when ExportList
    // throws.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

QString DesktopDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString FolderForUserFiles(const QString& desktop) {
    // An empty desktop path, or one that is not an existing folder, falls back to DataDirectory().
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir()) {
        return desktop;
    }
    return QString::fromStdString(DataDirectory());
}

QString ExportFileNameFrom(const QFileDialog& dialog) {
    const QStringList files = dialog.selectedFiles();
    // An empty selection or a folder counts as nothing chosen. The empty result makes exportList
    // stop without a message.
    if (files.isEmpty() || files.front().isEmpty() || QFileInfo(files.front()).isDir()) {
        return QString();
    }
    QString name = files.front();
    // For example, "funds" with the workbook filter becomes "funds.xlsx", while "funds.csv" keeps
    // its suffix.
    if (QFileInfo(name).suffix().isEmpty()) {
        name += QLatin1Char('.') + SuffixForFilter(dialog.selectedNameFilter());
    }
    return name;
}

ExportController::ExportController(QObject& owner, QTabWidget& pages)
    : QObject(&owner), pages_(&pages), notice_(&ShowNotice), desktop_(DesktopDirectory()) {
    setObjectName(QStringLiteral("ExportController"));
    // Set in the body because it captures this; setFileNameSource can replace it. A null source
    // makes exportList stop as if the dialog were cancelled.
    fileNameSource_ = [this] { return askFileName(); };
    for (const ExportButton& entry : kExportButtons) {
        if (auto* button = pages.findChild<QPushButton*>(Q(entry.button))) {
            // entry is captured by value, and the list is looked up through pages_ only when the
            // button is clicked.
            connect(button, &QPushButton::clicked, this,
                    [this, entry] { exportList(ListOfView(pages_, entry.view), entry.refuseEmpty); });
        }
    }
    if (auto* button = pages.findChild<QPushButton*>(QStringLiteral("按钮_写出基金"))) {
        connect(button, &QPushButton::clicked, this, &ExportController::writeTopFunds);
    }
}

ExportController::~ExportController() = default;

void ExportController::setFileNameSource(FileNameSource source) {
    fileNameSource_ = std::move(source);
}

void ExportController::setNoticeSink(NoticeSink sink) {
    notice_ = std::move(sink);
}

void ExportController::setDesktopDirectory(const QString& directory) {
    desktop_ = directory;
}

QFileDialog& ExportController::fileDialog() {
    // dialog_ is a QPointer, so a dialog deleted along with its window is made afresh on the next
    // call.
    if (dialog_.isNull()) {
        QWidget* window = pages_ ? pages_->window() : nullptr;
        auto made = std::make_unique<QFileDialog>(window);
        dialog_ = made.get();
        if (window != nullptr) {
            // With a parent window, Qt's object tree deletes the dialog; releasing the unique_ptr
            // keeps it from being deleted twice.
            static_cast<void>(made.release()); // owned by the window
        } else {
            orphanDialog_ = std::move(made);
        }
        dialog_->setObjectName(QStringLiteral("通用对话框1"));
        dialog_->setAcceptMode(QFileDialog::AcceptSave);
        dialog_->setFileMode(QFileDialog::AnyFile);
        // The workbook first: every spreadsheet program opens it, while the
        // HTML table stays for the tools that expect the old kind.
        dialog_->setNameFilters({Q(kWorkbookFilter), Q(kHtmlTableFilter)});
        dialog_->selectNameFilter(Q(kWorkbookFilter));
        dialog_->setDefaultSuffix(Q(kWorkbookSuffix));
        dialog_->setDirectory(FolderForUserFiles(desktop_));
        QFileDialog* dialog = dialog_.data();
        // Keeps the default suffix in step with the chosen filter. The dialog is also the
        // connection's context, so the connection ends with it.
        connect(dialog, &QFileDialog::filterSelected, dialog,
                [dialog](const QString& filter) { dialog->setDefaultSuffix(SuffixForFilter(filter)); });
    }
    return *dialog_;
}

QString ExportController::askFileName() {
    QFileDialog& dialog = fileDialog();
    // exec runs a local event loop and blocks until the user closes the dialog.
    if (dialog.exec() != QDialog::Accepted) {
        return QString();
    }
    return ExportFileNameFrom(dialog);
}

void ExportController::exportList(const FundList* list, bool refuseEmpty) {
    // A null list counts as empty. With refuseEmpty false it still goes on to the dialog, and the
    // export then reports failure because nothing is written.
    if (refuseEmpty && (list == nullptr || list->rowCount() == 0)) {
        notice_(1000, Q(kEmptyListNotice), 2);
        return;
    }
    const QString fileName = fileNameSource_ ? fileNameSource_() : QString();
    if (fileName.isEmpty()) {
        return;
    }
    bool exported = false;
    if (list != nullptr) {
        const WaitCursor wait;
        // QFile::encodeName turns the name into the local file-system encoding for ExportList's
        // std::string path.
        exported = ExportList(*list, QFile::encodeName(fileName).toStdString());
    }
    QWidget* parent = pages_ ? pages_->window() : nullptr;
    if (exported) {
        ShowInformation(Q(kExportedText), QString(), parent);
    } else {
        ShowWarning(Q(kExportFailedText), QString(), parent);
    }
}

void ExportController::writeTopFunds() {
    const auto* box = pages_ ? pages_->findChild<QLineEdit*>(QStringLiteral("编辑框_写出基金")) : nullptr;
    // A missing box gives WholeNumberOf an empty string.
    const std::int64_t count = WholeNumberOf(box ? box->text().toStdString() : std::string());
    const FundList* ranking = ListOfView(pages_, kRankingView);
    // A missing ranking list is written as an empty FundList, so the file write is still
    // attempted.
    const FundList empty;
    const QString folder = FolderForUserFiles(desktop_);
    const std::string path =
        WriteRankingTextFile(ranking ? *ranking : empty, count, QFile::encodeName(folder).toStdString(),
                             QDateTime::currentDateTime());
    // An empty path from WriteRankingTextFile means the file could not be written, so the notice
    // names the folder instead.
    if (path.empty()) {
        notice_(2000, Q(kWriteFailedNotice) + folder, 2);
        return;
    }
    // Without the name the user would have to go looking for the file,
    // the more so when it went to the data directory.
    notice_(2000, Q(kWrittenNotice) + QFile::decodeName(QByteArray::fromStdString(path)), 1);
}

} // namespace fs::gui
