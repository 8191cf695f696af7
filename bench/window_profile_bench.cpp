// The window against the local fixture server:
//  - WindowStaysResponsiveDuringProfileRun: "显示扩展信息" runs both passes
//    over 300 rows of the ranking. Goal: the window thread never stays in
//    one handler for more than 50 ms (counter longest_stall_ms: the longest
//    gap between the ticks of a 1 ms timer on the window thread while the
//    run lasts), so the window stays responsive.
//  - RankingFirstFillOf20000Rows: after a download of a 20,000-fund market,
//    "得分排序" of all of them, from the click until the ranking's table has
//    painted its rows (counters first_shown_ms, the very first time after
//    the download, and shown_ms, the last time; handler_ms, the click's
//    handler, includes the half of its notice's time it waits by design).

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
#include <QTableView>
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

// The window in a data folder of its own, its services played by the
// fixture server over a market of `funds` funds, the market downloaded.
class DownloadedWindow {
public:
    explicit DownloadedWindow(int funds)
        : market_(std::make_shared<const fs::fixtures::Market>(fs::fixtures::GenerateMarket(
              {.fundCount = funds, .seed = 3, .clock = std::nullopt, .afterClose = false}))),
          services_(market_), servers_(services_, fs::fixtures::ServicePorts::Shared, 0) {
        qputenv("FUNDSCORER_HOME", home_.path().toUtf8());
        if (!servers_.Running() ||
            !servers_.WriteSettingsFile(home_.filePath(QStringLiteral("peizhi.ini")).toStdString())) {
            error_ = "no fixture server";
            return;
        }
        window_ = std::make_unique<fs::gui::MainWindow>();
        window_->show();
        auto* download = window_->findChild<fs::gui::DownloadController*>();
        bool downloaded = false;
        const QMetaObject::Connection finished = QObject::connect(
            download, &fs::gui::DownloadController::downloadFinished, [&] { downloaded = true; });
        if (!WaitUntil([&] { return window_->isStartupFinished(); })) {
            error_ = "the window did not start";
        } else {
            Control<QAbstractButton>(*window_, u"按钮_下载数据")->click();
            if (!WaitUntil([&] { return downloaded; })) {
                error_ = "the download did not finish";
            }
        }
        QObject::disconnect(finished);
    }
    ~DownloadedWindow() {
        if (window_) {
            window_->close();
        }
    }

    // Empty once the window stands ready with the downloaded market.
    const char* Error() const { return error_; }
    fs::gui::MainWindow& Window() { return *window_; }

private:
    QTemporaryDir home_;
    std::shared_ptr<const fs::fixtures::Market> market_;
    fs::fixtures::ServiceFixtures services_;
    fs::fixtures::ServiceServers servers_;
    std::unique_ptr<fs::gui::MainWindow> window_;
    const char* error_ = "";
};

void WindowStaysResponsiveDuringProfileRun(benchmark::State& state) {
    DownloadedWindow downloaded(2000);
    if (*downloaded.Error() != '\0') {
        state.SkipWithError(downloaded.Error());
        return;
    }
    fs::gui::MainWindow& window = downloaded.Window();
    auto* profile = window.findChild<fs::gui::ProfileController*>();
    Control<QLineEdit>(window, u"编辑框_得分排序数量")->setText(QString::number(kRows));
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
}
BENCHMARK(WindowStaysResponsiveDuringProfileRun)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

constexpr int kMarketFunds = 20000;

// The moment a widget first paints once `ready` holds, on the clock given.
class FirstPaintAfter : public QObject {
public:
    FirstPaintAfter(const QElapsedTimer& clock, std::function<bool()> ready)
        : clock_(clock), ready_(std::move(ready)) {}
    double Ms() const { return ms_; }
    void Reset() { ms_ = -1; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && ms_ < 0 && ready_()) {
            ms_ = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer& clock_;
    std::function<bool()> ready_;
    double ms_ = -1;
};

void RankingFirstFillOf20000Rows(benchmark::State& state) {
    DownloadedWindow downloaded(kMarketFunds);
    if (*downloaded.Error() != '\0') {
        state.SkipWithError(downloaded.Error());
        return;
    }
    fs::gui::MainWindow& window = downloaded.Window();
    fs::FundList& ranking = fs::gui::AppContext::Instance().rankingList();
    auto* view = Control<QTableView>(window, u"超级列表框2");
    Control<QLineEdit>(window, u"编辑框_得分排序数量")->setText(QString::number(kMarketFunds));
    QElapsedTimer clock;
    FirstPaintAfter painted(clock, [&] { return ranking.rowCount() == kMarketFunds; });
    view->viewport()->installEventFilter(&painted);
    double shownMs = 0;
    double firstShownMs = -1;
    double handlerMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ranking.clear();
        QCoreApplication::processEvents();
        painted.Reset();
        state.ResumeTiming();
        clock.start();
        // The handler returns only after its notice has stood for a while,
        // pumping the window's events meanwhile: the page paints inside it.
        Control<QAbstractButton>(window, u"按钮_得分排序")->click();
        handlerMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        WaitUntil([&] { return painted.Ms() >= 0; });
        shownMs = painted.Ms();
        if (firstShownMs < 0) {
            firstShownMs = shownMs;
        }
    }
    view->viewport()->removeEventFilter(&painted);
    state.counters["first_shown_ms"] = firstShownMs;
    state.counters["shown_ms"] = shownMs;
    state.counters["handler_ms"] = handlerMs;
    state.counters["rows"] = ranking.rowCount();
}
BENCHMARK(RankingFirstFillOf20000Rows)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

// The application lives in main, not in a static: torn down at exit, after
// the threads' storage, the embedded browser's clean-up would crash.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("FUNDSCORER_AUTO_ANSWER", "ok");
    fs::gui::PrepareEmbeddedBrowsers();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
