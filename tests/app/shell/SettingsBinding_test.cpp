/*
 * Tests SettingsBinding, which reads and writes the text of named controls. It searches the
 * widgets given for the main window, or a separate filter widget, and also loads from and saves to
 * the settings file. init gives each test a fresh temporary home through FUNDSCORER_HOME, so
 * SettingsFile::Path() points inside it. main calls UseOwnFolders before QApplication exists. The
 * tests cover line edits, plain text edits, combo boxes, controls with no text and unknown names.
 * They also check that a password found in an older file is loaded but not written back by save.
 */
#include "shell/SettingsBinding.h"

#include "platform/IniFile.h"
#include "settings/SettingsFile.h"
#include "support/GuiTestFolders.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace fs;
using namespace fs::gui;

class SettingsBindingTest : public QObject {
    Q_OBJECT

private:
    // Each created widget is owned by parent and destroyed with it; the object name is what the
    // binding looks controls up by.
    template <typename T> T* add(QWidget* parent, const QString& name) {
        auto* widget = new T(parent);
        widget->setObjectName(name);
        return widget;
    }

    // Replaced in init, which deletes the previous test's folder together with its files.
    std::unique_ptr<QTemporaryDir> home_;

private Q_SLOTS:
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
        qputenv("FUNDSCORER_HOME", home_->path().toUtf8());
    }

    void readsAndWritesEachKindOfBoxInItsOwnWindow() {
        QWidget topBar;
        QWidget pages;
        QWidget filter;
        // The same object name appears under the main pages and under the filter widget, with
        // different text, so the SettingsWindow argument alone decides which tree is searched.
        auto* mainWeek = add<QLineEdit>(&pages, QStringLiteral("编辑框_周"));
        auto* filterWeek = add<QLineEdit>(&filter, QStringLiteral("编辑框_周"));
        auto* notes = add<QPlainTextEdit>(&pages, QStringLiteral("编辑框_备注"));
        auto* kind = add<QComboBox>(&topBar, QStringLiteral("组合框1"));
        kind->addItems({QStringLiteral("全部基金"), QStringLiteral("股票型")});
        add<QLabel>(&pages, QStringLiteral("标签9"));
        mainWeek->setText(QStringLiteral("94"));
        filterWeek->setText(QStringLiteral("5"));

        // The first argument lists the widgets searched for SettingsWindow::Main; the second is
        // the widget searched for Filter.
        SettingsBinding binding({&topBar, &pages}, &filter);
        QCOMPARE(binding.ControlText(SettingsWindow::Main, "编辑框_周"), std::optional<std::string>("94"));
        QCOMPARE(binding.ControlText(SettingsWindow::Filter, "编辑框_周"), std::optional<std::string>("5"));

        // A write to Filter must change only the filter's box and leave the main box at "94".
        QVERIFY(binding.SetControlText(SettingsWindow::Filter, "编辑框_周", "6"));
        QCOMPARE(filterWeek->text(), QStringLiteral("6"));
        QCOMPARE(mainWeek->text(), QStringLiteral("94"));

        QVERIFY(binding.SetControlText(SettingsWindow::Main, "编辑框_备注", "两行\n文字"));
        QCOMPARE(notes->toPlainText(), QStringLiteral("两行\n文字"));
        // For a combo box, the text picks the matching item, here index 1; ControlText then
        // returns the current item's text.
        QVERIFY(binding.SetControlText(SettingsWindow::Main, "组合框1", "股票型"));
        QCOMPARE(kind->currentIndex(), 1);
        QCOMPARE(binding.ControlText(SettingsWindow::Main, "组合框1"), std::optional<std::string>("股票型"));

        // A control that holds no text, or none of that name, is skipped.
        QCOMPARE(binding.ControlText(SettingsWindow::Main, "标签9"), std::nullopt);
        // A QLabel is not one of the kinds it writes to, so SetControlText returns false and
        // changes nothing.
        QVERIFY(!binding.SetControlText(SettingsWindow::Main, "标签9", "x"));
        QCOMPARE(binding.ControlText(SettingsWindow::Main, "编辑框_没有"), std::nullopt);
        // The notes box exists only under the main pages, so the filter window has no control by
        // that name.
        QCOMPARE(binding.ControlText(SettingsWindow::Filter, "编辑框_备注"), std::nullopt);
    }

    // A password stored in an older file is loaded into its box once, replacing the "*"
    // placeholder. After save, the password key must be empty and the old value must be gone from
    // the file's bytes.
    void passwordFromAnOldFileLeavesTheFile() {
        const std::string path = SettingsFile::Path();
        // Written straight into the ini file the binding will read, before any binding exists.
        QVERIFY(IniFile::WriteValue(path, "记忆配置", "登录密码", "old-secret"));
        QVERIFY(IniFile::WriteValue(path, "记忆配置", "登录账号", "13800000000"));

        QWidget pages;
        QWidget filter;
        auto* account = add<QLineEdit>(&pages, QStringLiteral("编辑框_同花顺_账号"));
        auto* password = add<QLineEdit>(&pages, QStringLiteral("编辑框_同花顺_密码"));
        password->setText(QStringLiteral("*"));
        SettingsBinding binding({&pages}, &filter);
        binding.load();
        QCOMPARE(account->text(), QStringLiteral("13800000000"));
        QCOMPARE(password->text(), QStringLiteral("old-secret"));

        binding.save();
        QCOMPARE(IniFile::ReadValue(path, "记忆配置", "登录账号"), std::string("13800000000"));
        QCOMPARE(IniFile::ReadValue(path, "记忆配置", "登录密码"), std::string());
        QFile file(QString::fromStdString(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Reading the raw bytes makes sure the old value survives in no section or key of the
        // file.
        QVERIFY(!file.readAll().contains("old-secret"));
    }
};

// The temporary root lives for the whole run, and UseOwnFolders must succeed before the
// application object is created.
int main(int argc, char** argv) {
    QTemporaryDir root;
    if (!fs::test::UseOwnFolders(root, root.path())) {
        return 1;
    }

    QApplication app(argc, argv);
    SettingsBindingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SettingsBinding_test.moc"
