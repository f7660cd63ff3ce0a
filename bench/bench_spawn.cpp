// How long one start blocks the calling thread (the window's, in the
// program): SpawnStarter beside QProcess::startDetached, both starting
// /bin/true from inside a running QCoreApplication.
//
// Each benchmark makes a fixed number of starts and times each one alone.
// The reported time is the mean; the counters give the median, the 90th
// percentile and the slowest start, in microseconds. Between starts, and
// outside the timed part, the event loop runs until the child has ended and
// been reaped, as in the program.

#include "actions/spawnstarter.h"

#include <QCoreApplication>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr int Starts = 1000;

bool hasChildren()
{
    const std::string self = std::to_string(::getpid());
    std::ifstream children("/proc/" + self + "/task/" + std::to_string(::syscall(SYS_gettid)) + "/children");
    std::string first;
    return static_cast<bool>(children >> first);
}

// Runs the event loop until every child has ended and been reaped.
void drainChildren()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (hasChildren() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        ::usleep(500);
    }
}

void report(benchmark::State &state, std::vector<double> &micros, int failed)
{
    std::sort(micros.begin(), micros.end());
    if (micros.empty())
        return;
    const auto at = [&](double q) { return micros[std::size_t(q * double(micros.size() - 1))]; };
    state.counters["median_us"] = at(0.5);
    state.counters["p90_us"] = at(0.9);
    state.counters["max_us"] = micros.back();
    state.counters["failed"] = failed;
}

void timeStarts(benchmark::State &state, const std::function<bool()> &start,
                const std::function<void()> &afterEach = {})
{
    drainChildren();
    std::vector<double> micros;
    micros.reserve(Starts);
    int failed = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        const bool started = start();
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - begin).count();
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
        if (!started)
            ++failed;
        else if (afterEach)
            afterEach();
        // The next start finds no child of this one still running, as in
        // the program, where starts come seconds apart.
        drainChildren();
    }
    drainChildren();
    if (hasChildren())
        state.SkipWithError("children were left behind");
    report(state, micros, failed);
}

void SpawnStarterByPath(benchmark::State &state)
{
    SpawnStarter starter;
    const std::vector<std::string> argv = {"/bin/true"};
    timeStarts(state, [&] { return starter.Start(argv); });
}

void SpawnStarterByName(benchmark::State &state)
{
    SpawnStarter starter;
    const std::vector<std::string> argv = {"true"};
    timeStarts(state, [&] { return starter.Start(argv); });
}

void SpawnStarterInFolder(benchmark::State &state)
{
    SpawnStarter starter;
    const std::vector<std::string> argv = {"/bin/true"};
    timeStarts(state, [&] { return starter.Start(argv, "/tmp/"); });
}

// The floor: posix_spawn alone, with no attributes, reaped at once outside
// the timed part.
void PosixSpawnAlone(benchmark::State &state)
{
    char program[] = "/bin/true";
    char *const argv[] = {program, nullptr};
    pid_t pid = 0;
    timeStarts(
        state, [&] { return posix_spawn(&pid, program, nullptr, nullptr, argv, environ) == 0; },
        [&] { ::waitpid(pid, nullptr, 0); });
}

void QProcessStartDetached(benchmark::State &state)
{
    const QString program = QStringLiteral("/bin/true");
    timeStarts(state, [&] { return QProcess::startDetached(program, {}); });
}

} // namespace

BENCHMARK(SpawnStarterByPath)->Iterations(Starts)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(SpawnStarterByName)->Iterations(Starts)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(SpawnStarterInFolder)->Iterations(Starts)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(PosixSpawnAlone)->Iterations(Starts)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(QProcessStartDetached)->Iterations(Starts)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The starter reaps its children from the event loop.
    QCoreApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
