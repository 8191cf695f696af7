/*
 * Tests SingleInstance, a guard with a fixed name of 32 hexadecimal digits whose lock file sits in
 * XDG_RUNTIME_DIR. The test binary also plays the rival copy: main looks for a probe or hold
 * argument and then runs RunOtherCopy instead of the tests. A probe reports through its exit code
 * whether the guard was free. A holder keeps the guard until its standard input closes, and a
 * killed holder must not keep later copies out. initTestCase sets the runtime folder before any
 * child starts, so every copy uses the same lock file.
 */
#include "shell/MessageBoxes.h"
#include "shell/SingleInstance.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstring>

using namespace fs::gui;

namespace {

// Modes in which the test binary plays the other copy of the program.
constexpr char kProbeMode[] = "--probe-guard"; // exit 0 when the guard was free, 1 when refused
constexpr char kHoldMode[] = "--hold-guard";   // take the guard, say "held", keep it until stdin closes

// Only a QCoreApplication is built, because this copy shows nothing. A probe returns straight
// away, and so does a holder that was refused.
int RunOtherCopy(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SingleInstance guard;
    const bool acquired = guard.tryAcquire();
    if (std::strcmp(argv[1], kProbeMode) == 0 || !acquired) {
        return acquired ? 0 : 1;
    }
    // "held" is the signal StartHoldingCopy waits for. The flush matters because output to a pipe
    // is held in a buffer, so without it the parent would wait until its timeout.
    std::puts("held");
    std::fflush(stdout);
    // Blocks until the parent closes its write channel, and the guard stays held the whole time.
    while (std::getchar() != EOF) {
    }
    return 0;
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir runtimeDir_;

    // Exit code of a probing copy, or -1 when it did not end normally.
    static int ProbeOtherCopy() {
        QProcess probe;
        probe.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kProbeMode)});
        // A 30 s timeout or an abnormal end gives -1, so the caller's comparison with 0 or 1 fails
        // clearly.
        if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit) {
            return -1;
        }
        return probe.exitCode();
    }

    static bool StartHoldingCopy(QProcess& holder) {
        holder.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kHoldMode)});
        // Requires the first output to begin with "held", so the holder already has the guard
        // before the caller tries for its own.
        return holder.waitForStarted(30000) && holder.waitForReadyRead(30000) &&
               holder.readAllStandardOutput().startsWith("held");
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(runtimeDir_.isValid());
        // Every copy started from here inherits the same private runtime folder.
        qputenv("XDG_RUNTIME_DIR", runtimeDir_.path().toLocal8Bit());
    }

    void guardIsAFixedNameInTheRuntimeFolder() {
        const QString name = SingleInstance::guardName();
        // The name must be 32 lowercase hex digits, the same on every call, and the lock file must
        // lie directly in the runtime folder and contain the name.
        QCOMPARE(name.size(), 32);
        for (const QChar c : name) {
            QVERIFY2((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                         (c >= QLatin1Char('a') && c <= QLatin1Char('f')),
                     qPrintable(name));
        }
        QCOMPARE(SingleInstance::guardName(), name);
        QCOMPARE(QFileInfo(SingleInstance::lockFilePath()).absolutePath(),
                 QFileInfo(runtimeDir_.path()).absoluteFilePath());
        QVERIFY(SingleInstance::lockFilePath().contains(name));
    }

    void secondCopyIsRefusedWhileThisOneRuns() {
        SingleInstance guard;
        QVERIFY(guard.tryAcquire());
        QVERIFY(guard.isHeld());
        // The guard's owner asking a second time must succeed, not refuse itself.
        QVERIFY(guard.tryAcquire()); // asking again keeps it
        QCOMPARE(ProbeOtherCopy(), 1);

        guard.release();
        QVERIFY(!guard.isHeld());
        // After release, a new process can take the guard, and this same object can take it again.
        QCOMPARE(ProbeOtherCopy(), 0);
        QVERIFY(guard.tryAcquire());
    }

    void thisCopyIsRefusedWhileAnotherRuns() {
        QProcess holder;
        QVERIFY(StartHoldingCopy(holder));
        SingleInstance guard;
        QVERIFY(!guard.tryAcquire());
        QVERIFY(!guard.isHeld());

        // Closing standard input ends the holder's getchar loop, so it returns 0.
        holder.closeWriteChannel(); // the other copy ends normally
        QVERIFY(holder.waitForFinished(30000));
        QCOMPARE(holder.exitCode(), 0);
        QVERIFY(guard.tryAcquire());
    }

    void crashedCopyDoesNotBlockTheNextStart() {
        QProcess holder;
        QVERIFY(StartHoldingCopy(holder));
        // kill ends the holder at once, so its lock file stays on disk; that stale file alone must
        // not count as a running copy.
        holder.kill();
        QVERIFY(holder.waitForFinished(30000));
        QVERIFY(QFileInfo::exists(SingleInstance::lockFilePath())); // left behind

        SingleInstance guard;
        QVERIFY(guard.tryAcquire());
        // Once this process has taken over the guard, it must in turn refuse new copies.
        QCOMPARE(ProbeOtherCopy(), 1);
    }

    void refusalTellsTheUser() {
        // The message-box seam is given one Ok answer so no box waits for a user; its record is
        // read and then reset, so later tests start clean.
        SetNextMessageBoxAnswers({BoxAnswer::Ok});
        ShowAlreadyRunningMessage();
        const std::vector<ShownMessageBox> shown = ShownMessageBoxes();
        ResetMessageBoxSeam();
        QCOMPARE(shown.size(), std::size_t{1});
        QCOMPARE(shown[0].title, QStringLiteral("友情提醒:"));
        QCOMPARE(shown[0].text, QStringLiteral("禁止重复运行！"));
        QCOMPARE(shown[0].buttons, BoxButtons::Ok);
    }
};

int main(int argc, char** argv) {
    // The mode arguments are checked before QApplication is built, so a child copy never runs the
    // test suite.
    if (argc >= 2 && (std::strcmp(argv[1], kProbeMode) == 0 || std::strcmp(argv[1], kHoldMode) == 0)) {
        return RunOtherCopy(argc, argv);
    }
    QApplication app(argc, argv);
    SingleInstanceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SingleInstance_test.moc"
