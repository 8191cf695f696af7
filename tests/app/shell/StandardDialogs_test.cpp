/*
 * Checks that standard dialogs appear in Chinese: the save question of the lists tool window, the
 * program's information and yes/no boxes, and the export file dialog. BoxReader polls for the
 * active modal message box. It records the box's text and the words on each button, then clicks
 * the requested answer so the box's event loop ends. main gives the run its own runtime folder and
 * clears FUNDSCORER_AUTO_ANSWER and the session bus address. It then installs Qt's translations
 * the way the program does and stops the run if they are absent.
 */
#include "app/lists/ListToolsWindow.h"

#include "lists/ExportController.h"
#include "shell/MessageBoxes.h"
#include "shell/QtTranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace fs::gui;
using fs::test::ListToolsWindow;

namespace {

// A button's words as the user reads them: without the mnemonic marker and
// the "(Y)" that shows the key, as Chinese Windows writes "是(Y)".
QString Words(const QString& buttonText) {
    // For example, "&Yes" becomes "Yes", and "是(&Y)" becomes "是(Y)" and then "是"; only a single
    // Latin letter in brackets at the very end is removed.
    QString words = buttonText;
    words.remove(QLatin1Char('&'));
    words.remove(QRegularExpression(QStringLiteral("\\([A-Za-z]\\)$")));
    return words;
}

// Once a message box is up, reads it and clicks the button of `answer`.
class BoxReader {
public:
    explicit BoxReader(QMessageBox::StandardButton answer) {
        poll_.setInterval(20);
        // The timer keeps firing inside the modal box's own event loop, which is how the reader
        // sees a box opened by a blocking call. The lambda captures this, so the reader must
        // outlive any box it may answer.
        QObject::connect(&poll_, &QTimer::timeout, qApp, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // No modal message box yet, so polling goes on every 20 ms.
            if (box == nullptr) {
                return;
            }
            // Stopped before reading, so a later box in the same test is not answered by this
            // reader as well.
            poll_.stop();
            text = box->text();
            for (QAbstractButton* button : box->buttons()) {
                words.insert(box->standardButton(button), Words(button->text()));
            }
            box->button(answer)->click();
        });
        poll_.start();
    }

    QString text;
    // Keys are QMessageBox::StandardButton values stored as int.
    QMap<int, QString> words; // standard button -> its words

private:
    QTimer poll_;
};

} // namespace

class StandardDialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The save question tells the user "选是…选否…选取消": its buttons must
    // carry those very words.
    void saveQuestionButtonsSayWhatTheQuestionAsks() {
        ListToolsWindow window;
        BoxReader reader(QMessageBox::Cancel);
        auto* save = window.control<QPushButton>(u"按钮_我的查询_保存列表基金");
        QVERIFY(save != nullptr);
        // The click is queued, so the blocking question opens inside the event loop that
        // QTRY_VERIFY spins, where the reader's timer can fire.
        QTimer::singleShot(0, save, &QPushButton::click);
        // The map is filled only once the whole box has been read, so waiting for it covers the
        // text as well.
        QTRY_VERIFY(!reader.words.isEmpty());
        QVERIFY(reader.text.contains(QStringLiteral("选是")));
        QVERIFY(reader.text.contains(QStringLiteral("选否")));
        QVERIFY(reader.text.contains(QStringLiteral("选取消")));
        QCOMPARE(reader.words.value(QMessageBox::Yes), QStringLiteral("是"));
        QCOMPARE(reader.words.value(QMessageBox::No), QStringLiteral("否"));
        QCOMPARE(reader.words.value(QMessageBox::Cancel), QStringLiteral("取消"));
        // Exactly three buttons, with nothing extra.
        QCOMPARE(reader.words.size(), 3);
    }

    void okAndYesNoBoxesSpeakChinese() {
        // Each case pairs a call that opens a box with the button to click and the exact button
        // words expected.
        const struct {
            std::function<void()> ask;
            QMessageBox::StandardButton answer;
            QMap<int, QString> words;
        } cases[] = {
            {[] { ShowInformation(QStringLiteral("导出成功！")); },
             QMessageBox::Ok,
             {{QMessageBox::Ok, QStringLiteral("确定")}}},
            {[] { AskYesNo(QStringLiteral("表内数据大于1000个，可能会卡死一会儿，确定要排序吗？")); },
             QMessageBox::No,
             {{QMessageBox::Yes, QStringLiteral("是")}, {QMessageBox::No, QStringLiteral("否")}}},
        };
        for (const auto& c : cases) {
            BoxReader reader(c.answer);
            // The call blocks until the reader clicks; the reader is made first, so its timer is
            // already running.
            c.ask();
            QCOMPARE(reader.words, c.words);
        }
    }

    void exportDialogSpeaksChinese() {
        ListToolsWindow window;
        // The dialog is inspected without being shown; its buttons and labels are read directly.
        auto* controller = window.window().findChild<ExportController*>();
        QVERIFY(controller != nullptr);
        QFileDialog& dialog = controller->fileDialog();
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons != nullptr);
        QCOMPARE(Words(buttons->button(QDialogButtonBox::Cancel)->text()), QStringLiteral("取消"));
        // Depending on the dialog's mode, the accept button is Save or Ok; either one must read
        // "保存".
        auto* accept = buttons->button(QDialogButtonBox::Save) != nullptr
                           ? buttons->button(QDialogButtonBox::Save)
                           : buttons->button(QDialogButtonBox::Ok);
        QVERIFY(accept != nullptr);
        QCOMPARE(Words(accept->text()), QStringLiteral("保存"));
        // The label is found by its object name, and its text must begin with "文件".
        auto* fileNameLabel = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
        QVERIFY(fileNameLabel != nullptr);
        QVERIFY2(fileNameLabel->text().startsWith(QStringLiteral("文件")), qPrintable(fileNameLabel->text()));
    }
};

int main(int argc, char** argv) {
    QTemporaryDir runtime;
    // Before the application starts, this run gets its own runtime folder and the two variables
    // below are removed.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("FUNDSCORER_AUTO_ANSWER");
    QApplication app(argc, argv);
    // As the program does at start-up.
    if (!InstallQtTranslations(app)) {
        qFatal("Qt's Chinese translations are not installed (package qt6-translations-l10n)");
    }
    StandardDialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StandardDialogs_test.moc"
