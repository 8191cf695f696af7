/*
 * Drives the batch-query page and the my-query save and read buttons of a ListToolsWindow through
 * simulated clicks and keystrokes. It then checks the code box, the line-count field, the bytes of
 * jj.txt, the shared my-query list, and the message boxes or notices produced. Each test builds
 * its own window. Message box answers are queued with SetNextMessageBoxAnswers before the click
 * that raises them, and ShownMessageBoxes returns what was shown, in order. Data-driven rows cover
 * file encodings, line endings, empty input and the three save modes.
 */
#include "app/lists/ListToolsWindow.h"

#include "lists/BatchQueryController.h"
#include "lists/MyQueryController.h"

#include "toolkit/Encoding.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <fstream>
#include <iterator>

using namespace fs;
using namespace fs::gui;
using fs::test::CodesOf;
using fs::test::FillCodes;
using fs::test::JoinCodes;
using fs::test::ListToolsWindow;
using fs::test::RecordedNotice;

namespace {

// Exact title and question that the my-query save button must show. savingMyQueryInTheThreeModes
// compares them character for character, so any change to the wording in the application must be
// copied here.
const QString kSaveModeTitle = QStringLiteral("请选择保存模式");
const QString kSaveModeQuestion =
    QStringLiteral("选是，将列表中的基金代码，添加到原本已存储的带购买成本的基金后面，下一步手动保存，选是。"
                   "（默认去重，会删除偏下的方的重复基"
                   "金数据。）\r\n\r\n选否，只保存代码（默认以当前净值，保存100份基金，以备下次查询，容易看出"
                   "走势）。（点否后直接保存了，慎重"
                   "！），选否\r\n\r\n保存我的查询列表的数据，选取消，下一步手动保存。");

// Looks the button up by object name and clicks it. QVERIFY2 returns from this helper only, so
// after a missing button is reported with its name, the calling test keeps running.
void Click(ListToolsWindow& window, const char16_t* button) {
    auto* found = window.control<QPushButton>(button);
    QVERIFY2(found != nullptr, qPrintable(QString::fromUtf16(button)));
    QTest::mouseClick(found, Qt::LeftButton);
}

// Reads the whole file as raw bytes with no newline translation, so CRLF pairs and GBK bytes reach
// the comparisons unchanged. A missing file yields an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The multi-line box that the batch-query buttons read from and write to.
QPlainTextEdit* CodeBox(ListToolsWindow& window) {
    return window.control<QPlainTextEdit>(u"编辑框_批量查询");
}

// Text of the line edit that shows how many lines the box holds. Tests compare it as a string, not
// as a number.
QString LineCountShown(ListToolsWindow& window) {
    return window.control<QLineEdit>(u"编辑框_支基金")->text();
}

} // namespace

class BatchQueryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs what is typed with the expected count. A final line break adds no line, while
    // empty lines before text do count: two breaks followed by one code give 3.
    void typedLinesAreCountedWhileThePageIsShown_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("count");
        QTest::newRow("two with final break") << "000038\n000250\n"
                                              << "2";
        QTest::newRow("two without") << "000038\n000250"
                                     << "2";
        QTest::newRow("empty lines count") << "\n\n000038"
                                           << "3";
        QTest::newRow("nothing") << ""
                                 << "0";
    }

    void typedLinesAreCountedWhileThePageIsShown() {
        QFETCH(QString, typed);
        QFETCH(QString, count);
        ListToolsWindow window;
        // Seeds the count field with a value no row expects, so a passing test proves the page
        // recomputed it.
        window.control<QLineEdit>(u"编辑框_支基金")->setText(QStringLiteral("x"));
        // Typing happens while tab 9 is current; the count is expected to follow the keystrokes on
        // that page.
        window.tabs()->setCurrentIndex(9);
        // Typed as a user would: Enter between the lines.
        const QStringList pieces = typed.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0) {
                QTest::keyClick(CodeBox(window), Qt::Key_Return);
            }
            QTest::keyClicks(CodeBox(window), pieces[i]);
        }
        // First confirms the keystrokes produced exactly the typed text, so a count mismatch
        // cannot come from the typing itself.
        QCOMPARE(CodeBox(window)->toPlainText(), typed);
        // QTRY_COMPARE retries until it times out, because the count may be updated only after the
        // key events are processed.
        QTRY_COMPARE(LineCountShown(window), count);
    }

    // Saving turns each LF into CRLF and encodes the text as GBK. One Ok answer is queued for the
    // success box. Reading back turns CRLF into LF again and sets the count, here 2.
    void theBoxIsSavedInGbkAndReadBack() {
        ListToolsWindow window;
        SetNextMessageBoxAnswers({BoxAnswer::Ok});
        CodeBox(window)->setPlainText(QStringLiteral("000038,100,1\n000250,500,1.23,南方\n"));
        Click(window, u"按钮_批量查询_保存左侧基金代码");
        const std::string saved = "000038,100,1\r\n000250,500,1.23,南方\r\n";
        QCOMPARE(ReadBytes(window.file("jj.txt")), Utf8ToGbk(saved));
        QCOMPARE(ShownMessageBoxes().size(), std::size_t{1});
        QCOMPARE(ShownMessageBoxes()[0].text, QStringLiteral("保存成功"));

        CodeBox(window)->clear();
        Click(window, u"按钮_批量查询_读取自选基金列表");
        QCOMPARE(CodeBox(window)->toPlainText(), QStringLiteral("000038,100,1\n000250,500,1.23,南方\n"));
        QCOMPARE(LineCountShown(window), QStringLiteral("2"));
    }

    // Both rows must leave the existing jj.txt untouched. No answers are queued, and
    // ShownMessageBoxes must stay empty.
    void anEmptyBoxOrOneLineBreakIsNotSaved_data() {
        QTest::addColumn<QString>("box");
        QTest::newRow("empty") << "";
        QTest::newRow("one line break") << "\n";
    }

    void anEmptyBoxOrOneLineBreakIsNotSaved() {
        QFETCH(QString, box);
        ListToolsWindow window;
        WriteBytes(window.file("jj.txt"), "000038,100,1\r\n");
        SetNextMessageBoxAnswers({});
        CodeBox(window)->setPlainText(box);
        Click(window, u"按钮_批量查询_保存左侧基金代码");
        QCOMPARE(ReadBytes(window.file("jj.txt")), std::string("000038,100,1\r\n"));
        QVERIFY(ShownMessageBoxes().empty());
    }

    // With a directory in the file's place the write fails, and exactly one box reading 保存失败 must
    // appear.
    void aFailedSaveSaysSoAndKeepsTheFile() {
        ListToolsWindow window;
        // A folder in the file's place: nothing can be written there.
        QVERIFY(QDir().mkpath(QString::fromStdString(window.file("jj.txt"))));
        SetNextMessageBoxAnswers({BoxAnswer::Ok});
        CodeBox(window)->setPlainText(QStringLiteral("000038\n"));
        Click(window, u"按钮_批量查询_保存左侧基金代码");
        QCOMPARE(ShownMessageBoxes().size(), std::size_t{1});
        QCOMPARE(ShownMessageBoxes()[0].text, QStringLiteral("保存失败"));
    }

    // Rows give the raw file bytes, the box text expected after reading, and the count. GBK and
    // UTF-8, with or without the byte-order mark, must both decode. CRLF becomes LF, a file with
    // bare LF loads as it is, and a file with no final break keeps none. A missing file gives an
    // empty box and 0.
    void codeFilesInOtherEncodingsLoad_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("count");
        const std::string gbk = Utf8ToGbk("000038,100,1,华夏\r\n");
        QTest::newRow("GBK") << QByteArray::fromStdString(gbk) << "000038,100,1,华夏\n"
                             << "1";
        QTest::newRow("UTF-8") << QByteArray("000038,100,1,\xE5\x8D\x8E\r\n000250")
                               << "000038,100,1,华\n000250"
                               << "2";
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF"
                                                       "000038\r\n")
                                         << "000038\n"
                                         << "1";
        QTest::newRow("line feeds") << QByteArray("000038\n000250\n") << "000038\n000250\n"
                                    << "2";
        QTest::newRow("missing") << QByteArray() << ""
                                 << "0";
    }

    void codeFilesInOtherEncodingsLoad() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, box);
        QFETCH(QString, count);
        ListToolsWindow window;
        // An empty bytes column stands for a missing file, so nothing is written.
        if (!bytes.isEmpty()) {
            WriteBytes(window.file("jj.txt"), bytes.toStdString());
        }
        // Text typed beforehand must be replaced, not appended to, even when the file is missing.
        CodeBox(window)->setPlainText(QStringLiteral("typed before"));
        Click(window, u"按钮_批量查询_读取自选基金列表");
        QCOMPARE(CodeBox(window)->toPlainText(), box);
        QCOMPARE(LineCountShown(window), count);
    }

    // Rows name the button by object name. Dedupe keeps the first line of each code with its
    // figures and drops blank and comma-only lines, so 000038,100,1 is kept over 000038,300,2. The
    // cut button shortens each line to its first six characters, then dedupes, letters included:
    // abcdefgh becomes abcdef and merges with the next line. The output always ends with a line
    // break.
    void cleaningButtonsRewriteTheBox_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        const QString dedupe = QStringLiteral("按钮_批量查询_仅去重");
        const QString cut = QStringLiteral("按钮_批量查询_保留前六位并去重");
        QTest::newRow("dedupe keeps first figures") << dedupe << "000038,100,1\n000250\n000038,300,2\n"
                                                    << "000038,100,1\n000250\n";
        QTest::newRow("dedupe blank and comma lines") << dedupe << "000038\n\n,,\n\n000038"
                                                      << "000038\n";
        QTest::newRow("cut and dedupe") << cut << "000038,100,1\n0002501\n000038"
                                        << "000038\n000250\n";
        QTest::newRow("cut letters stay") << cut << "abcdefgh\nabcdef"
                                          << "abcdef\n";
    }

    void cleaningButtonsRewriteTheBox() {
        QFETCH(QString, button);
        QFETCH(QString, before);
        QFETCH(QString, after);
        ListToolsWindow window;
        CodeBox(window)->setPlainText(before);
        // Found through the tab widget because the button name comes from a QString column rather
        // than a char16_t literal.
        QTest::mouseClick(window.tabs()->findChild<QPushButton*>(button), Qt::LeftButton);
        QCOMPARE(CodeBox(window)->toPlainText(), after);
    }

    // Lines with known codes get the fund name appended after their figures. Blank lines and
    // unknown codes are removed. The unknown codes, here abc123 and 999999, are joined with 、 in a
    // single notice lasting 1000 ms with sound 2.
    void namesAreAddedAndUnknownCodesDropped() {
        ListToolsWindow window;
        std::vector<RecordedNotice> notices;
        window.recordNotices<BatchQueryController>(notices);
        CodeBox(window)->setPlainText(QStringLiteral("000038,100,1\n\nabc123,5,5\n000250\n999999"));
        Click(window, u"按钮_批量查询_读取基金名称");
        QCOMPARE(CodeBox(window)->toPlainText(), QStringLiteral("000038,100,1,华夏大盘\n000250,南方成长\n"));
        QCOMPARE(notices.size(), std::size_t{1});
        QCOMPARE(notices[0].text, QStringLiteral("代码  abc123、999999  的基金，未找到！"));
        QCOMPARE(notices[0].durationMs, 1000);
        QCOMPARE(notices[0].sound, 2);
    }

    // The my-query list starts with two old codes that must be replaced, not kept. Blank box lines
    // are skipped, column 0 is renumbered from 1, and column 2 gets the name of 000038. The window
    // then moves to tab 12.
    void theMyQueryButtonShowsTheBoxFunds() {
        ListToolsWindow window;
        FillCodes(AppContext::Instance().myQueryList(), {"old1", "old2"});
        window.tabs()->setCurrentIndex(9);
        CodeBox(window)->setPlainText(QStringLiteral("110011,100,1\n\n000038\n"));
        Click(window, u"按钮_批量查询_我的查询");
        const FundList& myQuery = AppContext::Instance().myQueryList();
        QCOMPARE(JoinCodes(CodesOf(myQuery)), QStringLiteral("110011 000038"));
        QCOMPARE(myQuery.cell(0, 0), "1");
        QCOMPARE(myQuery.cell(1, 0), "2");
        QCOMPARE(myQuery.cell(1, 2), "华夏大盘");
        QCOMPARE(window.tabs()->currentIndex(), 12);
    }

    // The second web-page box holds table HTML. Analysing it turns each code cell, such as
    // 000038.OF, into 000038 on its own line, replacing the earlier box text. The clear button
    // then empties both web-page boxes but leaves the code box alone.
    void theWencaiSourceFillsTheBox() {
        ListToolsWindow window;
        auto* source = window.control<QPlainTextEdit>(u"编辑框_网页2");
        auto* other = window.control<QPlainTextEdit>(u"编辑框_网页1");
        source->setPlainText(QStringLiteral(
            "<table><tbody>\n<tr><td>1</td><td><div class=\"em\">000038.OF</div></td></tr>\n"
            "<tr><td>2</td><td><div class=\"em\">110011.OF</div></td></tr>\n</tbody></table>"));
        other->setPlainText(QStringLiteral("同花顺"));
        CodeBox(window)->setPlainText(QStringLiteral("typed before"));
        Click(window, u"按钮_批量查询_分析问财");
        QCOMPARE(CodeBox(window)->toPlainText(), QStringLiteral("000038\n110011\n"));

        Click(window, u"按钮_批量查询_清空问财编辑框");
        QCOMPARE(source->toPlainText(), QString());
        QCOMPARE(other->toPlainText(), QString());
        QCOMPARE(CodeBox(window)->toPlainText(), QStringLiteral("000038\n110011\n"));
    }

    // Each row gives the answer to the mode question, then the expected file, box text, tab index
    // and number of boxes shown. Yes leaves jj.txt alone, fills the box with the file's lines plus
    // the my-query codes not already there (here only 110011), and returns to tab 9. No rewrites
    // jj.txt as code,100,column 3 for each my-query row in list order, and shows a success box.
    // Cancel changes nothing.
    void savingMyQueryInTheThreeModes_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("fileAfter");
        QTest::addColumn<QString>("boxAfter");
        QTest::addColumn<int>("pageAfter");
        QTest::addColumn<int>("boxesShown");
        // jj.txt contents with no final line break. Rows that leave the file alone expect these
        // bytes back unchanged.
        const QByteArray before("000250,500,1.23\r\n000038,300,2");
        QTest::newRow("yes merges into the box")
            << int(BoxAnswer::Yes) << before << "000250,500,1.23\n000038,300,2\n110011\n"
            << 9 << 1;
        QTest::newRow("no overwrites the file")
            << int(BoxAnswer::No) << QByteArray("000038,100,1.25\r\n110011,100,5.125\r\n000250,100,2.5\r\n")
            << "typed" << 12 << 2;
        QTest::newRow("cancel does nothing") << int(BoxAnswer::Cancel) << before << "typed" << 12 << 1;
    }

    void savingMyQueryInTheThreeModes() {
        QFETCH(int, answer);
        QFETCH(QByteArray, fileAfter);
        QFETCH(QString, boxAfter);
        QFETCH(int, pageAfter);
        QFETCH(int, boxesShown);
        ListToolsWindow window;
        WriteBytes(window.file("jj.txt"), "000250,500,1.23\r\n000038,300,2");
        FundList& myQuery = AppContext::Instance().myQueryList();
        FillCodes(myQuery, {"000038", "110011", "000250"});
        // Column 3 holds the values that the No mode writes as the third field: 1.25 gives
        // 000038,100,1.25.
        myQuery.setCell(0, 3, "1.25");
        myQuery.setCell(1, 3, "5.125");
        myQuery.setCell(2, 3, "2.5");
        CodeBox(window)->setPlainText(QStringLiteral("typed"));
        window.tabs()->setCurrentIndex(12);
        // The mode answer is queued first, then Ok for a possible success box. Only the No row
        // shows that second box.
        SetNextMessageBoxAnswers({static_cast<BoxAnswer>(answer), BoxAnswer::Ok});

        Click(window, u"按钮_我的查询_保存列表基金");

        const std::vector<ShownMessageBox> shown = ShownMessageBoxes();
        QCOMPARE(static_cast<int>(shown.size()), boxesShown);
        QCOMPARE(shown[0].title, kSaveModeTitle);
        QCOMPARE(shown[0].text, kSaveModeQuestion);
        QCOMPARE(shown[0].buttons, BoxButtons::YesNoCancel);
        if (boxesShown > 1) {
            QCOMPARE(shown[1].text, QStringLiteral("保存成功"));
        }
        QCOMPARE(QByteArray::fromStdString(ReadBytes(window.file("jj.txt"))), fileAfter);
        QCOMPARE(CodeBox(window)->toPlainText(), boxAfter);
        QCOMPARE(window.tabs()->currentIndex(), pageAfter);
    }

    // Reading saved funds loads jj.txt into both the my-query list, with codes in file order, and
    // the code box. It also sets the count, raises one notice with sound 0, and ends on tab 12.
    void readingSavedFundsFillsMyQuery() {
        ListToolsWindow window;
        std::vector<RecordedNotice> notices;
        window.recordNotices<MyQueryController>(notices);
        WriteBytes(window.file("jj.txt"), "000250,500,1.23\r\n161725,1,1\r\n");
        Click(window, u"按钮_我的查询_读取自选基金");
        QCOMPARE(JoinCodes(CodesOf(AppContext::Instance().myQueryList())), QStringLiteral("000250 161725"));
        QCOMPARE(CodeBox(window)->toPlainText(), QStringLiteral("000250,500,1.23\n161725,1,1\n"));
        QCOMPARE(LineCountShown(window), QStringLiteral("2"));
        QCOMPARE(notices.size(), std::size_t{1});
        QCOMPARE(notices[0].durationMs, 1000);
        QCOMPARE(notices[0].sound, 0);
        QCOMPARE(window.tabs()->currentIndex(), 12);
    }

    void aTenMegabyteCodeFileLoadsWhole() {
        ListToolsWindow window;
        std::string text;
        int lines = 0;
        // Each line is 16 bytes and the loop stops as soon as the text reaches 10 MiB, so exactly
        // 655360 lines cycling through the 1000 codes 100000 to 100999 are written.
        while (text.size() < 10 * 1024 * 1024) {
            text += std::to_string(100000 + lines % 1000) + ",100,1.5\r\n";
            ++lines;
        }
        WriteBytes(window.file("jj.txt"), text);
        Click(window, u"按钮_批量查询_读取自选基金列表");
        // The count must equal the number of lines written, showing nothing was cut off while
        // loading.
        QCOMPARE(LineCountShown(window), QString::number(lines));
        // Every line but the first of each code goes; the rest stays in order.
        Click(window, u"按钮_批量查询_仅去重");
        const QString box = CodeBox(window)->toPlainText();
        QCOMPARE(box.count(QLatin1Char('\n')), 1000);
        QVERIFY(box.startsWith(QStringLiteral("100000,100,1.5\n100001,100,1.5\n")));
    }
};

// Points XDG_RUNTIME_DIR at a fresh temporary directory and removes the session bus address before
// QApplication starts. runtime is declared first, so it outlives the application and the test run.
int main(int argc, char** argv) {
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QApplication app(argc, argv);
    BatchQueryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "BatchQuery_test.moc"
