/*
 * Starts the built program twice as child processes, inside a private home folder and a private
 * runtime folder. The second copy must end normally with code 0 and write the duplicate-run
 * warning to standard error, while the first copy keeps running. initTestCase has to run first: it
 * creates the owner-only runtime folder and points this process's XDG_RUNTIME_DIR at it. That way
 * SingleInstance::lockFilePath() computed here matches the path the children compute. Both
 * children get the same environment from environment().
 */
#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Runs the real program, twice, the way a user would start it.
class ProgramTest : public QObject {
    Q_OBJECT

private:
    // Both children get identical variables, so they compute the same guard path under runtime_
    // and the same home under root_.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("FUNDSCORER_HOME"), root_.path() + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
        env.insert(QStringLiteral("FUNDSCORER_AUTO_ANSWER"), QStringLiteral("ok"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        return env;
    }

    // Returns without waiting for the program to start, so callers call waitForStarted themselves;
    // the returned pointer owns the QProcess.
    std::unique_ptr<QProcess> start() const {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        process->start(QStringLiteral(FUNDSCORER_APP_PATH), {});
        return process;
    }

    QTemporaryDir root_;
    QString runtime_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(root_.isValid());
        runtime_ = root_.path() + QStringLiteral("/runtime");
        // mkpath also creates any missing parent folders, and it succeeds if the folder already
        // exists.
        QVERIFY(QDir().mkpath(runtime_));
        // Leaves the folder open to its owner only, the mode the XDG base directory rules ask of a
        // runtime directory.
        QFile::setPermissions(runtime_,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The guard's path as the program will compute it.
        qputenv("XDG_RUNTIME_DIR", runtime_.toUtf8());
    }

    void secondCopyIsRefusedAndTheFirstRunsOn() {
        const auto first = start();
        QVERIFY(first->waitForStarted());
        // The lock file appearing is the sign that the first copy holds the guard. Without this
        // wait, the second copy could start first and be the one that runs.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(fs::gui::SingleInstance::lockFilePath()), 20000);

        const auto second = start();
        QVERIFY(second->waitForStarted());
        QVERIFY(second->waitForFinished(30000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        // The warning's title and its text must both appear in the second copy's standard error;
        // the whole output is printed if the check fails.
        const QString told = QString::fromUtf8(second->readAllStandardError());
        QVERIFY2(told.contains(QStringLiteral("友情提醒:")) &&
                     told.contains(QStringLiteral("禁止重复运行！")),
                 qPrintable(told));

        // Checked before the first copy is stopped: the refusal must not have disturbed it.
        QCOMPARE(first->state(), QProcess::Running);
        first->terminate();
        // terminate only asks the program to end; if it is still running after 10 s it is killed,
        // so no copy outlives the test.
        if (!first->waitForFinished(10000)) {
            first->kill();
            first->waitForFinished();
        }
    }
};

// A QCoreApplication is enough, because this process only starts children and looks at files.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ProgramTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "Program_test.moc"
