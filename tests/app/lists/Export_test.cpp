/*
 * Exercises the export controller of the main window: the Excel-style export buttons of several
 * lists, the shared save dialog, and the button that writes the top of the ranking to a
 * timestamped text file. ExportWindow points the application home at a temporary directory, clears
 * the global ranking and my-query lists, and resets the message-box answers. It then builds a
 * MainWindow and hooks the controller's file-name source, notice output and desktop folder. Each
 * test fills lists through AppContext, clicks a button under the tab widget 高级选择夹1, and checks
 * file bytes, dialog calls, notices and message boxes.
 */
#include "lists/ExportController.h"
#include "shell/AppContext.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxes.h"

#include "lists/FundList.h"
#include "lists/FundListColumns.h"
#include "toolkit/Encoding.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

using namespace fs;
using namespace fs::gui;

namespace {

// One notice captured from the controller: its display time, text and sound number, in the same
// order as the sink's arguments.
struct RecordedNotice {
    int durationMs = 0;
    QString text;
    int sound = 0;
};

// Exact text of the notice that the list export buttons raise, instead of opening the dialog, when
// their list is empty.
const QString kEmptyListNotice = QStringLiteral("空列表，逗我玩呢？");

// A main window whose export controller asks no human: the file name comes
// from `nextFile`, notices are recorded and message boxes answer themselves.
class ExportWindow {
public:
    // The home variable, the column set-up and the cleared lists are all in place before
    // MainWindow is built. The lists live in the AppContext singleton, so clearing them keeps one
    // test's rows from reaching the next.
    ExportWindow() {
        qputenv("FUNDSCORER_HOME", home_.path().toUtf8());
        FundListColumns::Initialise();
        AppContext& context = AppContext::Instance();
        context.rankingList().clear();
        context.myQueryList().clear();
        ResetMessageBoxSeam();
        SetNextMessageBoxAnswers({});
        // A desktop folder exists by default; tests that need none point the controller at a
        // missing path instead.
        QDir(home_.path()).mkdir(QStringLiteral("desktop"));
        window_ = std::make_unique<MainWindow>();
        // The hooks are installed only when a controller is found.
        // aButtonExportsItsListToTheChosenFile checks that controller() is not null.
        controller_ = window_->findChild<ExportController*>();
        if (controller_ != nullptr) {
            controller_->setNoticeSink([this](int ms, const QString& text, int sound) {
                notices.push_back({ms, text, sound});
            });
            // Each call counts as one dialog shown and returns nextFile. An empty nextFile is how
            // a test cancels the dialog.
            controller_->setFileNameSource([this] {
                ++dialogsShown;
                return nextFile;
            });
            controller_->setDesktopDirectory(desktop());
        }
    }

    // Closes and destroys the window inside the body, then resets the message box seam. home_ is
    // destroyed after that, so the temporary directory outlives the window.
    ~ExportWindow() {
        window_->close();
        window_.reset();
        ResetMessageBoxSeam();
    }

    // Copying is disabled because the installed hooks capture this, and a copy would leave them
    // pointing at the original.
    ExportWindow(const ExportWindow&) = delete;
    ExportWindow& operator=(const ExportWindow&) = delete;

    ExportController* controller() const { return controller_; }
    // Paths inside the temporary home. file(QString()) yields the home path with a trailing slash,
    // which the tests use as the data directory.
    QString file(const QString& name) const { return home_.path() + QLatin1Char('/') + name; }
    QString desktop() const { return file(QStringLiteral("desktop")); }

    // Looks the control up by object name beneath the tab widget 高级选择夹1 only.
    template <typename T> T* control(const QString& name) const {
        return window_->findChild<QTabWidget*>(QStringLiteral("高级选择夹1"))->findChild<T*>(name);
    }

    // A missing button is reported with its name, and QVERIFY2 returns from this helper only.
    void click(const QString& button) const {
        auto* found = control<QPushButton>(button);
        QVERIFY2(found != nullptr, qPrintable(button));
        QTest::mouseClick(found, Qt::LeftButton);
    }

    // File name the hooked dialog returns; an empty name means the dialog was cancelled.
    QString nextFile;
    int dialogsShown = 0;
    std::vector<RecordedNotice> notices;

private:
    QTemporaryDir home_;
    std::unique_ptr<MainWindow> window_;
    ExportController* controller_ = nullptr;
};

// Clears the list, then fills it with rows numbered from 1, with codes and names that carry the
// row number (row 1 gets 000002 and 华夏成长混合2) and figures in columns 3, 5 and 6.
void FillFunds(FundList& list, int rows) {
    list.clear();
    for (int i = 0; i < rows; ++i) {
        const int row = list.insertRow();
        list.setCell(row, 0, std::to_string(row + 1));
        list.setCell(row, 1, "00000" + std::to_string(row + 1));
        list.setCell(row, 2, "华夏成长混合" + std::to_string(row + 1));
        list.setCell(row, 3, "1.25");
        list.setCell(row, 5, "-0.5");
        list.setCell(row, 6, "2");
    }
}

// Returns empty bytes when the file cannot be opened, so absent and empty files look the same to
// the tests.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Encodes a UTF-8 literal as GBK so it can be compared with exported file bytes.
QByteArray Gbk(const char* utf8) {
    return QByteArray::fromStdString(Utf8ToGbk(utf8));
}

} // namespace

class ExportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows pick the button, which global list it exports and the file name. An .xls name must give
    // a GBK HTML table with CRLF lines. An .xlsx name must give a zip archive, recognised by its
    // PK signature.
    void aButtonExportsItsListToTheChosenFile_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("myQuery");
        QTest::addColumn<QString>("fileName");

        QTest::newRow("ranking_html_table") << "按钮_我的排序_导出exc" << false << "排行.xls";
        QTest::newRow("my_query_html_table") << "按钮_我的查询_导出exc" << true << "query.xls";
        QTest::newRow("ranking_workbook") << "按钮_我的排序_导出exc" << false << "排行.xlsx";
    }

    void aButtonExportsItsListToTheChosenFile() {
        QFETCH(QString, button);
        QFETCH(bool, myQuery);
        QFETCH(QString, fileName);
        ExportWindow window;
        QVERIFY(window.controller() != nullptr);
        AppContext& context = AppContext::Instance();
        // Only the list behind the button is filled; the other stays empty from the constructor.
        FillFunds(myQuery ? context.myQueryList() : context.rankingList(), 2);
        window.nextFile = window.file(fileName);

        window.click(button);

        // The dialog is asked exactly once, one success box appears, and no notice is raised.
        QCOMPARE(window.dialogsShown, 1);
        const QByteArray bytes = ReadFile(window.nextFile);
        if (fileName.endsWith(QStringLiteral(".xlsx"))) {
            QVERIFY(bytes.startsWith("PK"));
        } else {
            QVERIFY(bytes.startsWith(Gbk("<table border=\"1\">\r\n  <tr>\r\n    <th>序号</th>\r\n")));
            QVERIFY(bytes.contains(Gbk("    <td>华夏成长混合2</td>\r\n")));
            QVERIFY(bytes.endsWith("  </tr>\r\n</table>\r\n"));
        }
        const std::vector<ShownMessageBox> boxes = ShownMessageBoxes();
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes[0].text, QStringLiteral("导出成功！"));
        QVERIFY(window.notices.empty());
    }

    // Each list button with an empty list is expected to refuse with a notice before any dialog
    // opens.
    void anEmptyListIsRefusedOrFails_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("refused");

        QTest::newRow("ranking") << "按钮_我的排序_导出exc" << true;
        QTest::newRow("my_query") << "按钮_我的查询_导出exc" << true;
        QTest::newRow("portfolio") << "按钮_我的收益_导出exc" << true;
        // The holdings button does not look first: the write fails.
        QTest::newRow("holdings") << "按钮_基金持仓_导出Excel" << false;
    }

    // No rows are filled, so every list is empty, and in no row may the chosen file exist
    // afterwards.
    void anEmptyListIsRefusedOrFails() {
        QFETCH(QString, button);
        QFETCH(bool, refused);
        ExportWindow window;
        window.nextFile = window.file(QStringLiteral("empty.xls"));

        window.click(button);

        QVERIFY(!QFile::exists(window.nextFile));
        const std::vector<ShownMessageBox> boxes = ShownMessageBoxes();
        if (refused) {
            QCOMPARE(window.dialogsShown, 0);
            QVERIFY(boxes.empty());
            QCOMPARE(window.notices.size(), std::size_t{1});
            QCOMPARE(window.notices[0].text, kEmptyListNotice);
            QCOMPARE(window.notices[0].durationMs, 1000);
            QCOMPARE(window.notices[0].sound, 2);
        } else {
            QCOMPARE(window.dialogsShown, 1);
            QVERIFY(window.notices.empty());
            QCOMPARE(boxes.size(), std::size_t{1});
            QCOMPARE(boxes[0].text, QStringLiteral("导出失败！"));
        }
    }

    // An empty name from the dialog ends the export with neither a box nor a notice.
    void cancellingTheDialogCancelsTheExport() {
        ExportWindow window;
        FillFunds(AppContext::Instance().rankingList(), 2);
        window.nextFile.clear();

        window.click(QStringLiteral("按钮_我的排序_导出exc"));

        QCOMPARE(window.dialogsShown, 1);
        QVERIFY(ShownMessageBoxes().empty());
        QVERIFY(window.notices.empty());
    }

    // The parent folder does not exist, so the write fails and a single failure box appears.
    void aFileThatCannotBeWrittenReportsFailure() {
        ExportWindow window;
        FillFunds(AppContext::Instance().myQueryList(), 1);
        window.nextFile = window.file(QStringLiteral("no such folder/list.xls"));

        window.click(QStringLiteral("按钮_我的查询_导出exc"));

        const std::vector<ShownMessageBox> boxes = ShownMessageBoxes();
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes[0].text, QStringLiteral("导出失败！"));
    }

    // fileDialog returns the same object on every call. It offers xlsx first, selects it by
    // default, and starts on the desktop. Paths are compared in canonical form so different
    // spellings of the same folder match. ExportFileNameFrom adds the default suffix to a bare
    // name.
    void theSharedDialogProposesXlsxFromTheDesktop() {
        ExportWindow window;
        QFileDialog& dialog = window.controller()->fileDialog();
        QCOMPARE(&window.controller()->fileDialog(), &dialog);
        QCOMPARE(dialog.objectName(), QStringLiteral("通用对话框1"));
        QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
        const QString workbook = QStringLiteral("Excel 工作簿 (*.xlsx)");
        QCOMPARE(dialog.nameFilters(), QStringList({workbook, QStringLiteral("*.xls")}));
        QCOMPARE(dialog.selectedNameFilter(), workbook);
        QCOMPARE(dialog.defaultSuffix(), QStringLiteral("xlsx"));
        QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(window.desktop()).canonicalPath());

        dialog.selectFile(window.desktop() + QStringLiteral("/基金"));
        QVERIFY(ExportFileNameFrom(dialog).endsWith(QStringLiteral("/基金.xlsx")));

        // Picking the HTML table makes .xls the suffix of a bare name.
        dialog.selectNameFilter(QStringLiteral("*.xls"));
        // The signal is emitted here so the controller's reaction to a filter choice runs, which
        // changes the default suffix.
        Q_EMIT dialog.filterSelected(QStringLiteral("*.xls"));
        QCOMPARE(dialog.defaultSuffix(), QStringLiteral("xls"));
        dialog.selectFile(window.desktop() + QStringLiteral("/基金"));
        QVERIFY(ExportFileNameFrom(dialog).endsWith(QStringLiteral("/基金.xls")));
    }

    // When the desktop folder is missing, the dialog starts in the home directory that
    // file(QString()) names.
    void withoutADesktopTheDialogStartsInTheDataDirectory() {
        ExportWindow window;
        window.controller()->setDesktopDirectory(window.file(QStringLiteral("no desktop")));
        QFileDialog& dialog = window.controller()->fileDialog();
        QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(window.file(QString())).canonicalPath());
    }

    // Rows give the text typed in the count box and the number of CRLF-ended lines expected. 0 or
    // a non-number gives the heading alone, 1 gives the heading plus one fund, and asking for 3 of
    // a two-row ranking gives four lines.
    void writeTopFundsWritesTheRankingFileAndNamesIt_data() {
        QTest::addColumn<QString>("countText");
        QTest::addColumn<int>("lines");

        QTest::newRow("three_of_two_rows") << "3" << 4;
        QTest::newRow("one") << "1" << 2;
        QTest::newRow("zero") << "0" << 1;
        QTest::newRow("not_a_number") << "abc" << 1;
    }

    void writeTopFundsWritesTheRankingFileAndNamesIt() {
        QFETCH(QString, countText);
        QFETCH(int, lines);
        ExportWindow window;
        FillFunds(AppContext::Instance().rankingList(), 2);
        window.control<QLineEdit>(QStringLiteral("编辑框_写出基金"))->setText(countText);

        window.click(QStringLiteral("按钮_写出基金"));

        // Exactly one file is expected, named 今日基金排行_ followed by 14 digits and .txt.
        const QStringList files = QDir(window.desktop()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY2(
            QRegularExpression(QStringLiteral("^今日基金排行_\\d{14}\\.txt$")).match(files[0]).hasMatch(),
            qPrintable(files[0]));
        const QByteArray bytes = ReadFile(window.desktop() + QLatin1Char('/') + files[0]);
        // The file is GBK, so it is decoded before the text checks.
        const QString text = QString::fromStdString(GbkToUtf8(bytes.toStdString()));
        QCOMPARE(text.count(QStringLiteral("\r\n")), lines);
        QVERIFY(text.startsWith(
            QStringLiteral("序号----基金代码----基金名称----基金净值----周收益----月收益\r\n")));
        if (lines > 1) {
            // Fields are joined by 丨 with a trailing separator, and names are shortened: 华夏成长混合1
            // appears as 华夏成长混.
            QVERIFY(
                text.contains(QStringLiteral("\r\n1 丨 000001 丨 华夏成长混 丨 1.25 丨 -0.5 丨 2 丨 \r\n")));
        }
        QCOMPARE(window.notices.size(), std::size_t{1});
        // The notice is a fixed heading, two CRLFs and the file's full path, with sound 1 and no
        // message box.
        QCOMPARE(window.notices[0].text,
                 QStringLiteral("基金列表已写入：\r\n\r\n") + window.desktop() + QLatin1Char('/') + files[0]);
        QCOMPARE(window.notices[0].sound, 1);
        QVERIFY(ShownMessageBoxes().empty());
    }

    // Many Linux accounts have no desktop folder: the file goes to the data
    // directory, and the notice says so by naming it.
    void withoutADesktopTheRankingFileGoesToTheDataDirectory() {
        ExportWindow window;
        FillFunds(AppContext::Instance().rankingList(), 2);
        const QString missing = window.file(QStringLiteral("no desktop"));
        window.controller()->setDesktopDirectory(missing);

        window.click(QStringLiteral("按钮_写出基金"));

        // The missing desktop must not be created. The file lands in the home directory, and the
        // last CRLF-separated part of the notice must be that file's path.
        QVERIFY(!QFileInfo::exists(missing));
        const QStringList files =
            QDir(window.file(QString())).entryList({QStringLiteral("今日基金排行_*.txt")}, QDir::Files);
        QCOMPARE(files.size(), 1);
        QCOMPARE(window.notices.size(), std::size_t{1});
        QVERIFY2(window.notices[0].text.endsWith(QLatin1Char('/') + files[0]),
                 qPrintable(window.notices[0].text));
        QVERIFY(QFileInfo(window.notices[0].text.section(QStringLiteral("\r\n"), -1)).isFile());
        QCOMPARE(window.notices[0].sound, 1);
    }

    void aRankingFileThatCannotBeWrittenIsReported() {
        ExportWindow window;
        FillFunds(AppContext::Instance().rankingList(), 2);
        // A folder nobody may create files in, not even root.
        const QString closed = QStringLiteral("/proc");
        window.controller()->setDesktopDirectory(closed);

        window.click(QStringLiteral("按钮_写出基金"));

        // A failed write is reported as a notice with sound 2 that starts with 写出基金列表失败！ and ends
        // with the folder, never as a message box.
        QCOMPARE(window.notices.size(), std::size_t{1});
        QVERIFY(window.notices[0].text.startsWith(QStringLiteral("写出基金列表失败！")));
        QVERIFY(window.notices[0].text.endsWith(closed));
        QCOMPARE(window.notices[0].sound, 2);
        QVERIFY(ShownMessageBoxes().empty());
    }
};

// QTEST_MAIN creates the application object and runs every private slot of ExportTest.
QTEST_MAIN(ExportTest)
#include "Export_test.moc"
