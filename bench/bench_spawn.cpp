// How long one start takes of the calling thread (the window's, in the
// program): SpawnStarter's start, which blocks until the exec, and its
// reaping of the child from the event loop, beside posix_spawn alone and
// QProcess::startDetached, all starting /bin/true.
//
// Each benchmark makes a fixed number of starts and times each one alone.
// The reported time is the mean; the counters give the median, the 90th
// percentile and the slowest start, in microseconds. Between starts the
// child ends and is reaped, as in the program, where starts come seconds
// apart.

#include "actions/spawnstarter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <dirent.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr int Starts = 1000;

// Whether a thread of this process has a child.
bool hasChildren()
{
    DIR *tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr)
        return false;
    bool found = false;
    while (const dirent *task = ::readdir(tasks)) {
        if (task->d_name[0] == '.')
            continue;
        std::ifstream children(std::string("/proc/self/task/") + task->d_name + "/children");
        std::string first;
        found = found || static_cast<bool>(children >> first);
    }
    ::closedir(tasks);
    return found;
}

// Waits until every child has ended and been reaped by the benchmark itself,
// or by QProcess.
void drainChildren()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (hasChildren() && std::chrono::steady_clock::now() < deadline)
        ::usleep(500);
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

// start returns the seconds one start took, or a negative number when it
// failed.
void timeStarts(benchmark::State &state, const std::function<double()> &start)
{
    drainChildren();
    std::vector<double> micros;
    micros.reserve(Starts);
    int failed = 0;
    for (auto _ : state) {
        const double seconds = start();
        state.SetIterationTime(std::max(seconds, 0.0));
        micros.push_back(std::max(seconds, 0.0) * 1e6);
        if (seconds < 0)
            ++failed;
        // The next start finds no child of this one still running, as in
        // the program, where starts come seconds apart.
        drainChildren();
    }
    drainChildren();
    if (hasChildren())
        state.SkipWithError("children were left behind");
    report(state, micros, failed);
}

// The seconds of a blocking start: the time start itself takes.
std::function<double()> timed(const std::function<bool()> &start, const std::function<void()> &afterEach = {})
{
    return [start, afterEach] {
        const auto begin = std::chrono::steady_clock::now();
        const bool started = start();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (started && afterEach)
            afterEach();
        return started ? seconds : -1.0;
    };
}

double threadCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// What the window thread gives to one start: the start itself (wall time:
// it waits for the exec), and its CPU time in the event loop until the
// child has ended and been reaped (the notifier's event and the reaping;
// waiting for the child costs the thread nothing).
void windowThreadPerStart(benchmark::State &state, const std::vector<std::string> &argv, const std::string &workingDir)
{
    SpawnStarter starter;
    timeStarts(state, [&] {
        const auto begin = std::chrono::steady_clock::now();
        starter.StartAside(argv, workingDir);
        const double starting = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        double reaping = 0;
        while (hasChildren()) {
            const double cpuBefore = threadCpuSeconds();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            reaping += threadCpuSeconds() - cpuBefore;
        }
        return starting + reaping;
    });
}

void WindowThreadPerStartByPath(benchmark::State &state)
{
    windowThreadPerStart(state, {"/bin/true"}, std::string());
}

void WindowThreadPerStartByName(benchmark::State &state)
{
    windowThreadPerStart(state, {"true"}, std::string());
}

void WindowThreadPerStartInFolder(benchmark::State &state)
{
    windowThreadPerStart(state, {"/bin/true"}, "/tmp/");
}

// The floor: posix_spawn alone, with no attributes, reaped at once outside
// the timed part.
void PosixSpawnAlone(benchmark::State &state)
{
    char program[] = "/bin/true";
    char *const argv[] = {program, nullptr};
    pid_t pid = 0;
    timeStarts(state,
               timed([&] { return posix_spawn(&pid, program, nullptr, nullptr, argv, environ) == 0; },
                     [&] { ::waitpid(pid, nullptr, 0); }));
}

void QProcessStartDetached(benchmark::State &state)
{
    const QString program = QStringLiteral("/bin/true");
    timeStarts(state, timed([&] { return QProcess::startDetached(program, {}); }));
}

} // namespace

BENCHMARK(WindowThreadPerStartByPath)->Iterations(Starts)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(WindowThreadPerStartByName)->Iterations(Starts)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(WindowThreadPerStartInFolder)->Iterations(Starts)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(PosixSpawnAlone)->Iterations(Starts)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(QProcessStartDetached)->Iterations(Starts)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The starter and QProcess as the program runs them, with an application
    // object.
    QCoreApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
