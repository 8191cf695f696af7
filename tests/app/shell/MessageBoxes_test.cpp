/*
 * Tests the message box layer: a seam that answers boxes from a queue and records every box shown,
 * the escape answer used once the queue is empty, a real QMessageBox answered by a timer, and
 * FUNDSCORER_AUTO_ANSWER, which answers every box in a run. The environment case starts a copy of
 * this same executable with kAskMode, and main checks for that flag before handing control to Qt
 * Test. cleanup resets the seam after each slot, so queued answers and records never carry over
 * into the next test.
 */
#include "shell/MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <thread>

using namespace fs::gui;

// Registering the enums as metatypes lets them be used as QTest data columns and compared with
// QCOMPARE.
Q_DECLARE_METATYPE(fs::gui::BoxButtons)
Q_DECLARE_METATYPE(fs::gui::BoxAnswer)

namespace {

constexpr char kAskMode[] = "--ask-yes-no-cancel"; // asks one question, prints the answer's number

// Child mode: asks one three-way question and prints the answer's integer to stdout for the parent
// to read. It always exits 0.
int RunAskingCopy(int argc, char** argv) {
    QApplication app(argc, argv);
    const BoxAnswer answer =
        AskYesNoCancel(QStringLiteral("选是，追加；\r\n选否，只保存代码"), QStringLiteral("请选择保存模式"));
    std::printf("%d\n", static_cast<int>(answer));
    return 0;
}

} // namespace

class MessageBoxesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { ResetMessageBoxSeam(); }

    // A queued answer that the box does not offer is replaced by that box's escape answer: Ok for
    // an Ok box, No for yes/no, and Cancel for a three-way box.
    void queuedAnswersFitTheBox_data() {
        QTest::addColumn<BoxButtons>("buttons");
        QTest::addColumn<BoxAnswer>("queued");
        QTest::addColumn<BoxAnswer>("expected");
        QTest::newRow("ok box") << BoxButtons::Ok << BoxAnswer::Ok << BoxAnswer::Ok;
        QTest::newRow("ok box ignores yes") << BoxButtons::Ok << BoxAnswer::Yes << BoxAnswer::Ok;
        QTest::newRow("yes/no yes") << BoxButtons::YesNo << BoxAnswer::Yes << BoxAnswer::Yes;
        QTest::newRow("yes/no no") << BoxButtons::YesNo << BoxAnswer::No << BoxAnswer::No;
        QTest::newRow("yes/no has no cancel") << BoxButtons::YesNo << BoxAnswer::Cancel << BoxAnswer::No;
        QTest::newRow("yes/no has no ok") << BoxButtons::YesNo << BoxAnswer::Ok << BoxAnswer::No;
        QTest::newRow("three-way no") << BoxButtons::YesNoCancel << BoxAnswer::No << BoxAnswer::No;
        QTest::newRow("three-way cancel")
            << BoxButtons::YesNoCancel << BoxAnswer::Cancel << BoxAnswer::Cancel;
        QTest::newRow("three-way has no ok") << BoxButtons::YesNoCancel << BoxAnswer::Ok << BoxAnswer::Cancel;
    }

    void queuedAnswersFitTheBox() {
        QFETCH(BoxButtons, buttons);
        QFETCH(BoxAnswer, queued);
        QFETCH(BoxAnswer, expected);
        SetNextMessageBoxAnswers({queued});
        QCOMPARE(ShowMessageBox(QStringLiteral("正文"), QStringLiteral("标题"), buttons), expected);
    }

    void shownBoxesAreRecordedExactly() {
        // The two queued answers are used in order by the next two boxes shown.
        SetNextMessageBoxAnswers({BoxAnswer::Yes, BoxAnswer::No});
        QVERIFY(AskYesNo(QStringLiteral("表内数据大于1000个，可能会卡死一会儿，确定要排序吗？")));
        QCOMPARE(AskYesNoCancel(QStringLiteral("第一行\r\n\r\n第二行"), QStringLiteral("请选择保存模式")),
                 BoxAnswer::No);
        // With the queue used up, boxes take their escape answer instead of waiting.
        ShowWarning(QStringLiteral("保存失败"));
        QVERIFY(!AskYesNo(QStringLiteral("继续？"), QStringLiteral("确认")));
        // A box shown from another thread is recorded as well; joining the thread before reading
        // keeps the record complete.
        std::thread worker([] { ShowInformation(QStringLiteral("导出成功！"), QStringLiteral("后台")); });
        worker.join();

        const std::vector<ShownMessageBox> shown = ShownMessageBoxes();
        QCOMPARE(shown.size(), std::size_t{5});
        // AskYesNo called without a title records an empty title.
        QCOMPARE(shown[0].title, QString());
        QCOMPARE(shown[0].text, QStringLiteral("表内数据大于1000个，可能会卡死一会儿，确定要排序吗？"));
        QCOMPARE(shown[0].buttons, BoxButtons::YesNo);
        QCOMPARE(shown[1].title, QStringLiteral("请选择保存模式"));
        QCOMPARE(shown[1].text, QStringLiteral("第一行\r\n\r\n第二行"));
        QCOMPARE(shown[1].buttons, BoxButtons::YesNoCancel);
        QCOMPARE(shown[2].text, QStringLiteral("保存失败"));
        QCOMPARE(shown[2].icon, BoxIcon::Warning);
        QCOMPARE(shown[2].answer, BoxAnswer::Ok);
        // With the queue empty, the yes/no box took No, its escape answer, so AskYesNo returned
        // false.
        QCOMPARE(shown[3].answer, BoxAnswer::No);
        QCOMPARE(shown[4].title, QStringLiteral("后台"));

        ResetMessageBoxSeam();
        // Reset clears the record as well as the queue.
        QVERIFY(ShownMessageBoxes().empty());
    }

    void realBoxShowsTextsAndButtons() {
        QString title;
        QString text;
        QStringList buttons;
        // Answer the real box as a user would, once it is up.
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, qApp, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            poll.stop();
            title = box->windowTitle();
            text = box->text();
            for (QAbstractButton* button : box->buttons()) {
                switch (box->standardButton(button)) {
                case QMessageBox::Yes:
                    buttons << QStringLiteral("yes");
                    break;
                case QMessageBox::No:
                    buttons << QStringLiteral("no");
                    break;
                case QMessageBox::Cancel:
                    buttons << QStringLiteral("cancel");
                    break;
                default:
                    buttons << QStringLiteral("other");
                }
            }
            // Clicking No ends the box's exec, which is what makes AskYesNoCancel return
            // BoxAnswer::No.
            box->button(QMessageBox::No)->click();
        });
        poll.start();
        const BoxAnswer answer =
            AskYesNoCancel(QStringLiteral("是否保存？\r\n<b>不是粗体</b>"), QStringLiteral("请选择"));
        QCOMPARE(answer, BoxAnswer::No);
        QCOMPARE(title, QStringLiteral("请选择"));
        // The box text has \r\n reduced to \n and keeps the tags verbatim.
        QCOMPARE(text, QStringLiteral("是否保存？\n<b>不是粗体</b>"));
        buttons.sort();
        QCOMPARE(buttons,
                 QStringList({QStringLiteral("cancel"), QStringLiteral("no"), QStringLiteral("yes")}));
    }

    // A box without a title of its own carries the program window's caption,
    // not the executable's name.
    void untitledBoxCarriesTheWindowCaption() {
        // A top-level widget with the object name MainWindow, whose caption the untitled box is
        // expected to carry.
        QWidget mainWindow;
        mainWindow.setObjectName(QStringLiteral("MainWindow"));
        mainWindow.setWindowTitle(QStringLiteral("P i n d l e 基 金 打 分 器 V 2.0"));
        QString title;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, qApp, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                poll.stop();
                title = box->windowTitle();
                box->button(QMessageBox::Ok)->click();
            }
        });
        poll.start();
        ShowInformation(QStringLiteral("保存成功"));
        QCOMPARE(title, QStringLiteral("P i n d l e 基 金 打 分 器 V 2.0"));
    }

    void environmentAnswersWholeRuns_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<BoxAnswer>("expected");
        QTest::newRow("yes") << QStringLiteral("yes") << BoxAnswer::Yes;
        QTest::newRow("no") << QStringLiteral("NO") << BoxAnswer::No;
        // Matching is case-insensitive ("NO" gives No), and "ok", which a three-way box lacks,
        // gives its escape answer Cancel.
        QTest::newRow("ok means the escape answer") << QStringLiteral("ok") << BoxAnswer::Cancel;
    }

    void environmentAnswersWholeRuns() {
        QFETCH(QString, setting);
        QFETCH(BoxAnswer, expected);
        // The child is this same executable run in ask mode on the offscreen platform, so it needs
        // no display and reads the answer only from the environment.
        QProcess copy;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FUNDSCORER_AUTO_ANSWER"), setting);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        copy.setProcessEnvironment(environment);
        copy.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kAskMode)});
        QVERIFY(copy.waitForFinished(30000));
        QCOMPARE(copy.exitCode(), 0);
        // The child's stdout holds just the answer's integer.
        QCOMPARE(copy.readAllStandardOutput().trimmed().toInt(), static_cast<int>(expected));
        const QString errors = QString::fromUtf8(copy.readAllStandardError());
        // The auto-answered box is logged to stderr as "title: text" with its \r\n kept.
        QVERIFY2(errors.contains(QStringLiteral("请选择保存模式: 选是，追加；\r\n选否，只保存代码")),
                 qPrintable(errors));
    }
};

int main(int argc, char** argv) {
    // Checked before the test QApplication is created, so the child asks its one question and
    // exits without running the test slots.
    if (argc >= 2 && std::strcmp(argv[1], kAskMode) == 0) {
        return RunAskingCopy(argc, argv);
    }
    QApplication app(argc, argv);
    MessageBoxesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MessageBoxes_test.moc"
