// The window while "显示扩展信息" runs both passes over 300 rows of the
// ranking against the local fixture server. Goal: the window thread never
// stays in one handler for more than 50 ms (counter longest_stall_ms: the
// longest gap between the ticks of a 1 ms timer on the window thread while
// the run lasts), so the window stays responsive.

#include "download/DownloadController.h"
#include "profiles/ProfileController.h"
#include "shell/AppContext.h"
#include "shell/MainWindow.h"
#include "trading/BrowserEnvironment.h"

#include "fixtures/MarketGenerator.h"
#include "fixtures/ServiceFixtures.h"
#include "fixtures/ServiceServers.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr int kRows = 300;
constexpr int kWaitMs = 120000;

// Runs the window's events until `ready` holds or the wait is over.
bool WaitUntil(const std::function<bool()>& ready) {
    QElapsedTimer clock;
    clock.start();
    while (!ready() && clock.elapsed() < kWaitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return ready();
}

template <typename T> T* Control(QWidget& window, const char16_t* name) {
    return window.findChild<T*>(QString::fromUtf16(name));
}

void WindowStaysResponsiveDuringProfileRun(benchmark::State& state) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("FUNDSCORER_AUTO_ANSWER", "ok");
    static int argc = 1;
    static char name[] = "window_profile_bench";
    static char* argv[] = {name, nullptr};
    fs::gui::PrepareEmbeddedBrowsers();
    static QApplication app(argc, argv);

    QTemporaryDir home;
    qputenv("FUNDSCORER_HOME", home.path().toUtf8());
    const auto market = std::make_shared<const fs::fixtures::Market>(fs::fixtures::GenerateMarket(
        {.fundCount = 2000, .seed = 3, .clock = std::nullopt, .afterClose = false}));
    fs::fixtures::ServiceFixtures services(market);
    fs::fixtures::ServiceServers servers(services, fs::fixtures::ServicePorts::Shared, 0);
    if (!servers.Running() ||
        !servers.WriteSettingsFile(home.filePath(QStringLiteral("peizhi.ini")).toStdString())) {
        state.SkipWithError("no fixture server");
        return;
    }

    fs::gui::MainWindow window;
    window.show();
    auto* download = window.findChild<fs::gui::DownloadController*>();
    auto* profile = window.findChild<fs::gui::ProfileController*>();
    bool downloaded = false;
    QObject::connect(download, &fs::gui::DownloadController::downloadFinished, [&] { downloaded = true; });
    if (!WaitUntil([&] { return window.isStartupFinished(); })) {
        state.SkipWithError("the window did not start");
        return;
    }
    Control<QAbstractButton>(window, u"按钮_下载数据")->click();
    Control<QLineEdit>(window, u"编辑框_得分排序数量")->setText(QString::number(kRows));
    if (!WaitUntil([&] { return downloaded; })) {
        state.SkipWithError("the download did not finish");
        return;
    }
    Control<QAbstractButton>(window, u"按钮_得分排序")->click();
    fs::FundList& ranking = fs::gui::AppContext::Instance().rankingList();
    if (!WaitUntil([&] { return ranking.rowCount() == kRows; })) {
        state.SkipWithError("the ranking did not fill");
        return;
    }
    // Past the window's limits (300 predictions, 100 extended rows) only
    // with the switch that forces the run.
    Control<QAbstractButton>(window, u"单选框_显示扩展信息1")->click();

    double longestStallMs = 0;
    double runMs = 0;
    for (auto _ : state) {
        bool finished = false;
        QMetaObject::Connection done =
            QObject::connect(profile, &fs::gui::ProfileController::runFinished, [&] { finished = true; });
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestStallMs = std::max(longestStallMs, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        QElapsedTimer run;
        run.start();
        sinceTick.start();
        ticker.start();
        Control<QAbstractButton>(window, u"按钮_预测1")->click();
        QEventLoop loop;
        QObject::connect(profile, &fs::gui::ProfileController::runFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
        if (!finished) {
            loop.exec();
        }
        ticker.stop();
        runMs = static_cast<double>(run.elapsed());
        QObject::disconnect(done);
        if (!finished) {
            state.SkipWithError("the profile run did not finish");
            break;
        }
    }
    state.counters["longest_stall_ms"] = longestStallMs;
    state.counters["run_ms"] = runMs;
    state.counters["rows"] = ranking.rowCount();
    window.close();
}
BENCHMARK(WindowStaysResponsiveDuringProfileRun)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
