#pragma once

#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QTabWidget;

namespace fs {
class FundList;
}

namespace fs::gui {

// The four "导出Excel" buttons (ranking, my query, portfolio, holdings) and
// "写出基金列表N个" of the ranking page.
//
// The spreadsheet buttons share one save dialog, 通用对话框1, that starts in
// the user's desktop folder and offers a real Excel workbook ("*.xlsx", the
// default) and the HTML table ("*.xls"). Cancelling the dialog cancels the
// export without a word; otherwise a message box says "导出成功！" or
// "导出失败！".
//
// "写出基金列表N个" writes the top N funds of the ranking list to the dated
// text file on the desktop, or in the data directory when there is no
// desktop folder; a short notice names the file written, or the folder that
// could not be written.
class ExportController : public QObject {
    Q_OBJECT

public:
    // The file to export to; the empty text when the user cancelled.
    using FileNameSource = std::function<QString()>;
    using NoticeSink = std::function<void(int durationMs, const QString& text, int sound)>;

    // Wires the buttons found among `pages` (the main window's tab control);
    // `owner` owns the controller.
    ExportController(QObject& owner, QTabWidget& pages);
    ~ExportController() override;

    // Replaces the save dialog (tests supply the name themselves).
    void setFileNameSource(FileNameSource source);
    // Where notices go; ShowNotice unless replaced.
    void setNoticeSink(NoticeSink sink);
    // The folder of the ranking text file and the dialog's first folder; the
    // user's desktop unless replaced.
    void setDesktopDirectory(const QString& directory);

    // The spreadsheet export of `list`; nullptr stands for a list that does
    // not exist yet and counts as empty. `refuseEmpty` turns an empty list
    // away with a notice before the dialog is shown.
    void exportList(const FundList* list, bool refuseEmpty);
    // The button "写出基金列表N个".
    void writeTopFunds();

    // The shared save dialog, made on first use.
    QFileDialog& fileDialog();

private:
    QString askFileName();

    QPointer<QTabWidget> pages_;
    QPointer<QFileDialog> dialog_;
    std::unique_ptr<QFileDialog> orphanDialog_; // only without a window to own it
    FileNameSource fileNameSource_;
    NoticeSink notice_;
    QString desktop_;
};

// The current user's desktop folder.
QString DesktopDirectory();

// Where files for the user go: `desktop` when that folder exists, else the
// data directory (a machine without a desktop folder is common on Linux).
QString FolderForUserFiles(const QString& desktop);

// The file name `dialog` was accepted with. A name typed without a suffix
// gets the one of the chosen file type (dialogs that ignore the default
// suffix exist); empty when nothing was chosen.
QString ExportFileNameFrom(const QFileDialog& dialog);

} // namespace fs::gui
