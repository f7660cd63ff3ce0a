// How long one start blocks the calling thread (the window's, in the
// program): SpawnStarter's hand-over to its own thread, which is all the
// window waits for, beside a start that blocks until the exec, with
// posix_spawn alone and with QProcess::startDetached, all starting
// /bin/true.
//
// Each benchmark makes a fixed number of starts and times each one alone.
// The reported time is the mean; the counters give the median, the 90th
// percentile and the slowest start, in microseconds. Between starts, and
// outside the timed part, the child ends and is reaped, as in the program,
// where starts come seconds apart.

#include "actions/spawnstarter.h"

#include <QCoreApplication>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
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

// Whether a thread of this process has a child: the starter's thread is
// the parent of the children it makes.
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

// Waits until every child has ended and been reaped: by the starter's own
// thread, or by the benchmark itself.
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

// What the window pays for a start: the hand-over to the starter's thread
// (StartAside). Outside the timed part, the thread has made the start and
// the child has ended and been reaped before the next one.
void handOver(benchmark::State &state, const std::vector<std::string> &argv, const std::string &workingDir)
{
    std::atomic<int> made = 0;
    SpawnStarter starter([&made](const std::vector<std::string> &args, const std::string &dir) {
        const int pid = SpawnStarter::Spawn(args, dir);
        ++made;
        return pid;
    });
    int handed = 0;
    timeStarts(
        state,
        [&] {
            starter.StartAside(argv, workingDir);
            ++handed;
            return true;
        },
        [&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (made < handed && std::chrono::steady_clock::now() < deadline)
                ::usleep(100);
        });
}

void SpawnStarterHandOverByPath(benchmark::State &state)
{
    handOver(state, {"/bin/true"}, std::string());
}

void SpawnStarterHandOverByName(benchmark::State &state)
{
    handOver(state, {"true"}, std::string());
}

void SpawnStarterHandOverInFolder(benchmark::State &state)
{
    handOver(state, {"/bin/true"}, "/tmp/");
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

BENCHMARK(SpawnStarterHandOverByPath)->Iterations(Starts)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(SpawnStarterHandOverByName)->Iterations(Starts)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(SpawnStarterHandOverInFolder)->Iterations(Starts)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(PosixSpawnAlone)->Iterations(Starts)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(QProcessStartDetached)->Iterations(Starts)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // QProcess as the program runs it, with an application object.
    QCoreApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
