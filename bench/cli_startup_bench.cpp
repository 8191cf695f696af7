// The start of fundscorer-cli itself: a `score` call does no work beyond
// starting, so its wall time is the program's start-up. Each run spawns the
// program N times and takes the median, beside the median of /bin/true (the
// floor any process pays on this machine). Counters: median_ms, floor_ms
// and above_floor_ms, the start-up's own share.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kSpawns = 40;

// Milliseconds from spawning the program to its exit; negative on failure.
double RunOnce(std::vector<const char*> argv) {
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, argv.front(), &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double MedianOf(const std::vector<const char*>& argv, bool& failed) {
    std::vector<double> times;
    for (int k = 0; k < kSpawns; ++k) {
        const double ms = RunOnce(argv);
        failed = failed || ms < 0;
        times.push_back(ms);
    }
    std::nth_element(times.begin(), times.begin() + kSpawns / 2, times.end());
    return times[kSpawns / 2];
}

void BM_CliScoreStartUp(benchmark::State& state) {
    const std::vector<const char*> score = {
        FUNDSCORER_CLI_PATH, "score", "1.2", "3.5", "6", "10", "20", "50", "120"};
    const std::vector<const char*> floor = {"/bin/true"};
    double median = 0;
    double floorMedian = 0;
    bool failed = false;
    for (auto _ : state) {
        median = MedianOf(score, failed);
        floorMedian = MedianOf(floor, failed);
    }
    if (failed) {
        state.SkipWithError("a run failed");
        return;
    }
    state.counters["median_ms"] = median;
    state.counters["floor_ms"] = floorMedian;
    state.counters["above_floor_ms"] = median - floorMedian;
}
BENCHMARK(BM_CliScoreStartUp)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
