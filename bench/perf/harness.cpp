// perf_harness: measures pelmoru beside two peers on the X display named by
// DISPLAY (scripts/bench gives it a private Xvfb with openbox), and prints
// one Markdown table:
//
//   1. start to window mapped (posix_spawn -> MapNotify on the root window),
//      pelmoru with a 4-line pelmoru.dat and with 100,000 associations, and
//      the CPU time the program had used by then;
//   2. VmRSS once shown, and after 10,000 drops on the CLIP tab;
//   3. drop to exec of the associated program, the round trip of a drop
//      (XdndDrop -> XdndFinished), which bounds the time the window's thread
//      is blocked, that thread's CPU time per drop, and SIGTERM to the end
//      of the process after each series of drops (a quit, its save
//      included);
//   4. CPU ticks and context switches of an idle window over some seconds;
//   5. the Google Benchmark results given with --bench-json;
//   6. at scale: VmRSS after 10 EXE drops of 100,000 names each, every name
//      acting (what the heap keeps of lists that large).
//
// The peers are a bare Qt window of the same size (one QWidget holding a
// QTabWidget) and a bare Xlib window that maps and waits. Runs are
// interleaved, their order turning each round, and every figure is the
// median with the smallest and largest value of its runs. Other builds of
// pelmoru (--variant) go through the same rounds, for a before and after,
// or for the same build with other arguments.

#include "benchresults.h"
#include "mapwatch.h"
#include "measure.h"
#include "xdndclient.h"

#include <X11/Xlib.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// A build of pelmoru to measure.
struct Build
{
    // Must differ from build to build: the labels made from it are the keys under which results
    // are collected, so equal names would mix their runs.
    std::string name;
    std::string path;
    // Passed on at each start of this build, so one binary can be measured under several sets of
    // arguments.
    std::vector<std::string> args;
};

// The targets of the table.
constexpr double StartRatioTarget = 1.05;
// The large table is read whole before the window shows.
constexpr double LargeStartRatioTarget = 1.15;
// Resident memory beside the bare Qt window that shows the same Japanese
// font: the font's own pages are the bare window's too.
constexpr double JapaneseMemoryRatioTarget = 1.05;
// The pages only pelmoru maps, beside those only the bare Qt window maps.
constexpr double PrivateMemoryRatioTarget = 1.10;
// What a drop may keep the window beyond a drop the toolkit refuses itself.
constexpr double DropOverRefusedMsTarget = 0.05;
// What one program start takes of the window's thread (bench_spawn).
constexpr double StartMsTarget = 1.0;
// A quit, its save included, ends the process within what a user sees as at
// once.
constexpr double QuitMsTarget = 200.0;
constexpr double FrameMs = 16.0;

struct Options
{
    std::vector<Build> builds; // the first is the one under test
    std::string bareQt;
    std::string bareQtJapanese; // optional
    std::string bareXlib;
    std::string recorder;
    std::string workDir = "/tmp/pelmoru-perf";
    std::string heading = "pelmoru beside its peers";
    std::vector<std::string> benchJson;
    int rounds = 15;
    int associations = 100000;
    int idleSeconds = 10;
    int idleRounds = 3;
    int clipDrops = 10000;
    int execDrops = 300;
    int largeExecDrops = 100;
    int refusedDrops = 200;
    int scaleDrops = 10;
    int scaleNames = 100000;
    bool startup = true;
    bool memory = true;
    bool drops = true;
    bool scale = true;
};

[[noreturn]] void usage()
{
    std::cerr << "usage: perf_harness --pelmoru PATH --bare-qt PATH --bare-xlib PATH --recorder PATH\n"
                 "         [--bare-qt-japanese PATH] [--variant 'NAME=PATH [ARG]...']... [--heading TEXT]\n"
                 "         [--work DIR]\n"
                 "         [--rounds N] [--associations N]\n"
                 "         [--idle-seconds S] [--idle-rounds N] [--clip-drops N] [--exec-drops N]\n"
                 "         [--large-exec-drops N] [--refused-drops N] [--bench-json FILE]...\n"
                 "         [--scale-drops N] [--scale-names N] [--only startup|memory|drops|scale]...\n";
    std::exit(2);
}

Options parseOptions(int argc, char **argv)
{
    Options options;
    std::string pelmoru;
    std::vector<Build> variants;
    bool only = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            usage();
        const std::string value = argv[++i];
        const auto number = [&value] { return std::atoi(value.c_str()); };
        if (arg == "--pelmoru")
            pelmoru = value;
        else if (arg == "--variant") {
            const std::size_t equals = value.find('=');
            if (equals == std::string::npos)
                usage();
            std::istringstream words(value.substr(equals + 1));
            Build variant{value.substr(0, equals), {}, {}};
            words >> variant.path;
            for (std::string word; words >> word;)
                variant.args.push_back(word);
            variants.push_back(variant);
        } else if (arg == "--bare-qt")
            options.bareQt = value;
        else if (arg == "--bare-qt-japanese")
            options.bareQtJapanese = value;
        else if (arg == "--bare-xlib")
            options.bareXlib = value;
        else if (arg == "--recorder")
            options.recorder = value;
        else if (arg == "--work")
            options.workDir = value;
        else if (arg == "--heading")
            options.heading = value;
        else if (arg == "--bench-json")
            options.benchJson.push_back(value);
        else if (arg == "--rounds")
            options.rounds = number();
        else if (arg == "--associations")
            options.associations = number();
        else if (arg == "--idle-seconds")
            options.idleSeconds = number();
        else if (arg == "--idle-rounds")
            options.idleRounds = number();
        else if (arg == "--clip-drops")
            options.clipDrops = number();
        else if (arg == "--exec-drops")
            options.execDrops = number();
        else if (arg == "--large-exec-drops")
            options.largeExecDrops = number();
        else if (arg == "--refused-drops")
            options.refusedDrops = number();
        else if (arg == "--scale-drops")
            options.scaleDrops = number();
        else if (arg == "--scale-names")
            options.scaleNames = number();
        else if (arg == "--only") {
            if (!only)
                options.startup = options.memory = options.drops = options.scale = false;
            only = true;
            if (value == "startup")
                options.startup = true;
            else if (value == "memory")
                options.memory = true;
            else if (value == "drops")
                options.drops = true;
            else if (value == "scale")
                options.scale = true;
            else
                usage();
        } else {
            usage();
        }
    }
    if (pelmoru.empty() || options.bareQt.empty() || options.bareXlib.empty() || options.recorder.empty())
        usage();
    options.builds.push_back({"pelmoru", pelmoru, {}});
    options.builds.insert(options.builds.end(), variants.begin(), variants.end());
    return options;
}

// Goes to stderr, so that stdout carries the report alone and can be redirected to a file.
void progress(const std::string &text)
{
    std::cerr << "perf: " << text << std::endl;
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// --- the table -------------------------------------------------------------

std::string fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The values 1, 1.2 and 1.9 at one decimal give "1.2 (1.0–1.9)". One value is shown without a
// range, and an empty list gives a dash.
std::string spreadText(const std::vector<double> &values, int decimals)
{
    const Spread spread = spreadOf(values);
    if (spread.count == 0)
        return "—";
    if (spread.count == 1)
        return fixed(spread.median, decimals);
    return fixed(spread.median, decimals) + " (" + fixed(spread.min, decimals) + "–" + fixed(spread.max, decimals)
        + ")";
}

double medianOf(const std::vector<double> &values)
{
    return spreadOf(values).median;
}

// A peer whose median is 0 makes the ratio infinite, or NaN when both are 0. Either is shown as a
// dash.
std::string ratioText(double ratio)
{
    return std::isfinite(ratio) ? fixed(ratio, 2) + "×" : "—";
}

std::string verdictText(bool met)
{
    return met ? "met" : "**missed**";
}

// One line of the table. The rows are filled by position, so the fields must stay in the order of
// the columns in printTable; an empty string leaves its cell blank.
struct Row
{
    std::string id;
    std::string measure;
    std::string pelmoru;
    std::string bareQt;
    std::string bareXlib;
    std::string ratio;
    std::string target;
    std::string verdict;
};

// The cells are written as they are, without escaping, so a vertical bar in a text would start a
// new column.
void printTable(const std::vector<Row> &rows)
{
    std::cout << "| # | measure | pelmoru | bare Qt | bare Xlib | pelmoru ÷ bare Qt | target | result |\n"
                 "|---|---|---|---|---|---|---|---|\n";
    for (const Row &row : rows) {
        std::cout << "| " << row.id << " | " << row.measure << " | " << row.pelmoru << " | " << row.bareQt << " | "
                  << row.bareXlib << " | " << row.ratio << " | " << row.target << " | " << row.verdict << " |\n";
    }
}

// --- what is started ----------------------------------------------------------

constexpr char BareXlib[] = "bare Xlib";
// The peers' names are also keys: prepare labels the programs with them, and run looks the figures
// up under the same constants.
constexpr char BareQt[] = "bare Qt";
// The bare Qt window with pelmoru's Japanese font and one Japanese caption:
// the floor for a window that shows Japanese text.
constexpr char BareQtJapanese[] = "bare Qt, Japanese";

struct Setup
{
    std::vector<Program> programs; // the peers, then each build with each file
    std::string log;
    std::string dropsSmall; // folders whose pelmoru.dat associates .prf with the recorder
    std::string dropsLarge;
    std::string dropsEvery;  // the small table, in a folder of its own
    std::string configEvery; // XDG_CONFIG_HOME whose pelmoru.conf has every name act
};

// This label and largeLabel are made in prepare and made again in run to find the figures, so both
// sides must go through these functions. The bar in them does not reach the table, as they are
// used as keys and in error texts.
std::string smallLabel(const Build &build)
{
    return build.name + " | 4 lines";
}

std::string largeLabel(const Build &build)
{
    return build.name + " | large";
}

// Runs every program once per round, in an order that turns each round.
template <class Visit>
void interleaved(const std::vector<Program> &programs, int round, Visit visit)
{
    // With four programs, round 1 visits 1, 2, 3, 0. After as many rounds as there are programs,
    // each has stood once in every place, so no program gains from its position.
    for (std::size_t k = 0; k < programs.size(); ++k)
        visit(programs[(std::size_t(round) + k) % programs.size()]);
}

// --- start-up ----------------------------------------------------------------

struct StartupResult
{
    // Keyed by the program's label, with one value for each counted round.
    std::map<std::string, std::vector<double>> ms;
    std::map<std::string, std::vector<double>> cpuMs;
};

// Starts one program at a time and ends it as soon as its figures are in, so no two of the
// measured programs compete while one is timed.
StartupResult measureStartup(Display *display, const Setup &setup, const Options &options)
{
    MapWatcher watcher(display);
    StartupResult result;
    // One round first that is not counted: it brings every file into the
    // page cache and every font into fontconfig's cache.
    for (int round = -1; round < options.rounds; ++round) {
        // The uncounted round is -1. Adding 1 keeps the number from wrapping to a huge value when
        // interleaved turns it into a size_t.
        interleaved(setup.programs, round + 1, [&](const Program &program) {
            const MapWatcher::Started started = watcher.start(program, setup.log);
            killProgram(started.pid);
            if (round >= 0) {
                result.ms[program.label].push_back(started.msToMap);
                result.cpuMs[program.label].push_back(started.cpuMsToMap);
            }
            // A pause between ending one program and timing the next, so that the end of the first
            // does not fall into the start of the second.
            sleepMs(150);
        });
        if (round >= 0)
            progress("start-up round " + std::to_string(round + 1) + "/" + std::to_string(options.rounds));
    }
    return result;
}

// --- memory and idle cost ----------------------------------------------------------

struct MemoryResult
{
    std::map<std::string, std::vector<double>> rssMiB;
    std::map<std::string, std::vector<double>> pssMiB;
    std::map<std::string, std::vector<double>> ussMiB;
    std::map<std::string, std::vector<double>> anonMiB;
    std::map<std::string, std::vector<double>> fileMiB;
    std::map<std::string, std::vector<double>> idleTicks;
    std::map<std::string, std::vector<double>> idleSwitches;
    std::map<std::string, std::vector<double>> threads;
};

MemoryResult measureMemoryAndIdle(Display *display, const Setup &setup, const Options &options)
{
    MapWatcher watcher(display);
    MemoryResult result;
    for (int round = 0; round < options.idleRounds; ++round) {
        // All of them at once: idle windows do not disturb each other, and
        // the rounds take a tenth of the time.
        std::vector<std::pair<const Program *, pid_t>> running;
        const auto endAll = [&running] {
            for (const auto &entry : running)
                killProgram(entry.second);
        };
        try {
            interleaved(setup.programs, round, [&](const Program &program) {
                running.emplace_back(&program, watcher.start(program, setup.log).pid);
            });
            // Once shown, a window still gets its first expose, focus and
            // paint: give those time to end before anything is read.
            sleepMs(1500);
            std::vector<ProcessSample> before(running.size());
            for (std::size_t k = 0; k < running.size(); ++k) {
                if (!sampleProcess(running[k].second, before[k]))
                    throw std::runtime_error(running[k].first->label + " ended while idle");
            }
            sleepMs(options.idleSeconds * 1000);
            for (std::size_t k = 0; k < running.size(); ++k) {
                ProcessSample after;
                if (!sampleProcess(running[k].second, after))
                    throw std::runtime_error(running[k].first->label + " ended while idle");
                const std::string &label = running[k].first->label;
                result.rssMiB[label].push_back(double(before[k].vmRssKiB) / 1024);
                result.pssMiB[label].push_back(double(before[k].pssKiB) / 1024);
                result.ussMiB[label].push_back(double(before[k].ussKiB) / 1024);
                result.anonMiB[label].push_back(double(before[k].rssAnonKiB + before[k].rssShmemKiB) / 1024);
                result.fileMiB[label].push_back(double(before[k].rssFileKiB) / 1024);
                result.idleTicks[label].push_back(double(after.ticks - before[k].ticks));
                result.idleSwitches[label].push_back(double(after.contextSwitches - before[k].contextSwitches));
                result.threads[label].push_back(double(after.threads));
            }
        } catch (...) {
            endAll();
            throw;
        }
        endAll();
        progress("memory and idle round " + std::to_string(round + 1) + "/" + std::to_string(options.idleRounds));
        sleepMs(300);
    }
    return result;
}

// --- drops ------------------------------------------------------------------

// Where the recorder reports its exec times.
class StampSocket
{
public:
    // Binds the socket before any drop is made, so that a recorder started later finds it. A file
    // left at the path by an earlier run is removed first, because bind fails on a path that
    // exists.
    explicit StampSocket(const std::string &path)
        : m_path(path)
    {
        ::unlink(path.c_str());
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path needs room for its closing zero byte as well. Linux gives sun_path 108 bytes,
        // so 107 characters are the most that pass.
        if (path.size() >= sizeof address.sun_path)
            throw std::runtime_error("the socket path is too long: " + path);
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        // With datagrams, one report arrives as one recv, and no framing is needed. SOCK_CLOEXEC
        // keeps the descriptor out of the programs started from here.
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot make the socket " + path + ": " + std::strerror(errno));
    }
    // Removes the socket file too, as closing the descriptor leaves it in the folder.
    ~StampSocket()
    {
        ::close(m_fd);
        ::unlink(m_path.c_str());
    }
    // The object owns its descriptor and its path: a copy would close the one and remove the other
    // a second time.
    StampSocket(const StampSocket &) = delete;
    StampSocket &operator=(const StampSocket &) = delete;

    // The recorder's CLOCK_MONOTONIC for the given dropped name.
    std::int64_t waitFor(const std::string &name, int timeoutMs)
    {
        // Set once, so that reports for other names, which are read and dropped, do not lengthen
        // the wait.
        const std::int64_t deadline = monotonicNs() + std::int64_t(timeoutMs) * 1000000;
        while (true) {
            const std::int64_t now = monotonicNs();
            if (now >= deadline)
                throw std::runtime_error("the associated program did not start for " + name);
            pollfd fd{m_fd, POLLIN, 0};
            // The division rounds down, so 1 is added: with 0.4 ms left, poll gets 1 rather than 0
            // and does not spin. A timeout or an interrupted poll goes round the loop again, where
            // the deadline decides.
            if (::poll(&fd, 1, int((deadline - now) / 1000000) + 1) <= 0)
                continue;
            // One byte is held back from recv for the zero that makes the message a C string.
            char message[4200];
            const ssize_t length = ::recv(m_fd, message, sizeof message - 1, 0);
            if (length <= 0)
                continue;
            message[length] = '\0';
            char *rest = nullptr;
            // A message is a stamp, a space and the name, such as "123456789 /work/drop-3.prf".
            // strtoll stops at the space, and everything after it is compared, so the name itself
            // may contain spaces.
            const long long stamp = std::strtoll(message, &rest, 10);
            if (rest != nullptr && *rest == ' ' && name == rest + 1)
                return stamp;
        }
    }

private:
    std::string m_path;
    int m_fd = -1;
};

// The figures of one run of drops. The vectors hold one value per drop, in order; execMs is filled
// by execDrops alone and stays empty for the refused and CLIP series.
struct DropSeries
{
    std::vector<double> finishedMs;
    std::vector<double> positionMs;
    std::vector<double> execMs;
    std::vector<double> fetches;
    // A mean over the series and not a median, since the thread's time is read once before the
    // first drop and once after the last.
    double threadCpuMsPerDrop = 0;
};

struct DropResult
{
    DropSeries execSmall;
    DropSeries execLarge;
    DropSeries refused;
    DropSeries clip;
    double rssShownMiB = 0;
    std::vector<std::pair<int, double>> rssAfterDrops; // (drops made, MiB)
    double rssSettledMiB = 0;
    bool clipboardHoldsLast = false;
    // SIGTERM to the end of the process, after each series of drops.
    std::vector<double> quitMs;
};

std::string fileUri(const std::string &path)
{
    return "file://" + path + "\r\n";
}

// A process that can no longer be sampled is taken as an error, so that a program that ended
// cannot pass for one that uses no memory.
double rssMiB(pid_t pid)
{
    ProcessSample sample;
    if (!sampleProcess(pid, sample))
        throw std::runtime_error("pelmoru ended during the drops");
    return double(sample.vmRssKiB) / 1024;
}

// Makes count drops, each of the URI list uriOf(i) gives; check throws when
// a drop was not answered as it should be, after may wait for its effect.
void dropSeries(pid_t pid, XdndClient &dropper, int rootX, int rootY, int count, DropSeries &series,
                const std::function<std::string(int)> &uriOf,
                const std::function<void(int, const XdndClient::Drop &)> &after)
{
    // The time is taken around the whole loop, including what the thread does while after runs.
    // 60,000,000 ns over 300 drops are 0.2 ms per drop.
    const long long cpuBefore = mainThreadCpuNs(pid);
    for (int i = 0; i < count; ++i) {
        const XdndClient::Drop drop = dropper.drop(uriOf(i), rootX, rootY, XdndClient::Refused::Drop, 5000);
        // A drop without an answer ends the run, so that no time without meaning gets into the
        // series.
        if (!drop.answered())
            throw std::runtime_error("the drop target did not answer drop " + std::to_string(i));
        series.finishedMs.push_back(drop.finishedMs);
        series.positionMs.push_back(drop.positionMs);
        series.fetches.push_back(drop.selectionRequests);
        // Called once the times of this drop are stored, so that waiting in it does not add to
        // them.
        after(i, drop);
    }
    // Without drops the mean keeps its 0, which avoids a division by zero.
    if (count > 0)
        series.threadCpuMsPerDrop = double(mainThreadCpuNs(pid) - cpuBefore) / 1e6 / count;
}

// EXE drops of dir/drop-N.prf, waiting for each start of the recorder.
void execDrops(pid_t pid, XdndClient &dropper, int rootX, int rootY, const std::string &dir, int count,
               DropSeries &series)
{
    // Made before the first drop, because the recorder reports to the stamps.sock beside the
    // dropped file. It goes away when the series ends.
    StampSocket stamps(dir + "/stamps.sock");
    const auto nameOf = [&dir](int i) { return dir + "/drop-" + std::to_string(i) + ".prf"; };
    dropSeries(
        pid, dropper, rootX, rootY, count, series, [&](int i) { return fileUri(nameOf(i)); },
        [&](int i, const XdndClient::Drop &drop) {
            // Looked at before waiting for the recorder, so that a refusal is reported as one and
            // not as a start that timed out after 5 s.
            if (!drop.accepted() || !drop.finishedAccepted())
                throw std::runtime_error("pelmoru refused the drop of " + nameOf(i));
            // Waiting here for each start also keeps the drops apart: the next one is not sent
            // until the recorder of this one has reported.
            series.execMs.push_back(msBetween(drop.dropSentNs, stamps.waitFor(nameOf(i), 5000)));
        });
}

// Whether the clipboard holds text within a second.
bool clipboardHolds(XdndClient &dropper, const std::string &text)
{
    // Tries 100 times with 10 ms between them, which makes about a second, plus the time the
    // queries take. The first match ends it.
    for (int tries = 0; tries < 100; ++tries) {
        if (dropper.clipboardText() == text)
            return true;
        sleepMs(10);
    }
    return false;
}

// Moves the real pointer with xdotool, which has to be on the PATH. It takes root coordinates, and
// rests 0.2 s between the move and the click.
void clickAt(int rootX, int rootY)
{
    // No --sync: it waits for a motion that never comes when the pointer is
    // already there. The first CLIP drop checks that the click took.
    const std::string command
        = "xdotool mousemove " + std::to_string(rootX) + " " + std::to_string(rootY) + " sleep 0.2 click 1";
    // The shell's status is not 0 when xdotool is missing as well as when it fails, so both end
    // here.
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("xdotool could not click the CLIP tab");
    sleepMs(300);
}

DropResult measureDrops(Display *display, const Setup &setup, const Build &build, const Options &options)
{
    MapWatcher watcher(display);
    DropResult result;
    // The recorder, started by pelmoru for each EXE drop, reports its start
    // to the stamps.sock beside the dropped file.
    ::setenv("RECORDER_STAMPS", "1", 1);
    // A point of the page area: the whole window takes drops.
    constexpr int DropX = 60;
    constexpr int DropY = 50;
    // The CLIP tab's caption: the second of three 30-pixel tabs at (8, 8).
    constexpr int ClipTabX = 53;
    constexpr int ClipTabY = 15;

    const auto withPelmoru = [&](const std::string &dir, const std::function<void(pid_t, XdndClient &)> &work) {
        const MapWatcher::Started started = watcher.start({build.name, build.path, build.args, dir}, setup.log);
        try {
            sleepMs(1000);
            XdndClient dropper(started.client);
            work(started.pid, dropper);
        } catch (...) {
            killProgram(started.pid);
            throw;
        }
        result.quitMs.push_back(quitProgram(started.pid, 10000));
        sleepMs(300);
    };

    // EXE tab with the small table: drop to exec and the round trip; then
    // drops that pelmoru turns down (a list that names nothing: a comment
    // line alone), which cost what the toolkit and one look at the data
    // cost, and nothing more.
    withPelmoru(setup.dropsSmall, [&](pid_t pid, XdndClient &dropper) {
        int rootX = 0;
        int rootY = 0;
        dropper.rootPosition(DropX, DropY, rootX, rootY);
        execDrops(pid, dropper, rootX, rootY, setup.dropsSmall, options.execDrops, result.execSmall);
        dropSeries(
            pid, dropper, rootX, rootY, options.refusedDrops, result.refused,
            [](int i) { return "# drop " + std::to_string(i) + "\r\n"; },
            [](int, const XdndClient::Drop &drop) {
                if (drop.accepted() || drop.finishedAccepted())
                    throw std::runtime_error("pelmoru took a drop that names nothing");
            });
        progress(build.name + ": EXE and refused drops done");
    });

    // EXE tab with the large table: every drop scans all of it.
    withPelmoru(setup.dropsLarge, [&](pid_t pid, XdndClient &dropper) {
        int rootX = 0;
        int rootY = 0;
        dropper.rootPosition(DropX, DropY, rootX, rootY);
        execDrops(pid, dropper, rootX, rootY, setup.dropsLarge, options.largeExecDrops, result.execLarge);
        progress(build.name + ": EXE drops with the large table done");
    });

    // CLIP tab: memory once shown, then as the drops go on.
    withPelmoru(setup.dropsSmall, [&](pid_t pid, XdndClient &dropper) {
        result.rssShownMiB = rssMiB(pid);
        int rootX = 0;
        int rootY = 0;
        dropper.rootPosition(ClipTabX, ClipTabY, rootX, rootY);
        clickAt(rootX, rootY);
        dropper.rootPosition(DropX, DropY, rootX, rootY);
        const auto nameOf = [&setup](int i) { return setup.dropsSmall + "/clip-" + std::to_string(i) + ".txt"; };
        dropSeries(
            pid, dropper, rootX, rootY, options.clipDrops, result.clip, [&](int i) { return fileUri(nameOf(i)); },
            [&](int i, const XdndClient::Drop &drop) {
                if (!drop.accepted() || !drop.finishedAccepted())
                    throw std::runtime_error("pelmoru refused a drop on the CLIP tab");
                // The drop is answered before it acts: the name reaches the
                // clipboard a moment after the source hears that it is done.
                if (i == 0 && !clipboardHolds(dropper, nameOf(i) + "\r\n"))
                    throw std::runtime_error("the first drop did not reach the clipboard: is the CLIP tab "
                                             "showing?");
                const int made = i + 1;
                if (made == 100 || made == 1000 || made % 2500 == 0 || made == options.clipDrops)
                    result.rssAfterDrops.emplace_back(made, rssMiB(pid));
            });
        sleepMs(1000);
        result.rssSettledMiB = rssMiB(pid);
        result.clipboardHoldsLast
            = options.clipDrops == 0 || dropper.clipboardText() == nameOf(options.clipDrops - 1) + "\r\n";
        progress(build.name + ": CLIP drops done");
    });
    return result;
}

// EXE drops of lists of names, every name acting: each drop starts the
// recorder on all of them (one start, split where the arguments would not
// fit); VmRSS once shown, and 1 s after the last drop.
struct ScaleResult
{
    double rssShownMiB = 0;
    double rssAfterMiB = 0;
};

ScaleResult measureScale(Display *display, const Setup &setup, const Build &build, const Options &options)
{
    MapWatcher watcher(display);
    ScaleResult result;
    ::setenv("RECORDER_STAMPS", "1", 1);
    ::setenv("XDG_CONFIG_HOME", setup.configEvery.c_str(), 1);
    const MapWatcher::Started started
        = watcher.start({build.name, build.path, build.args, setup.dropsEvery}, setup.log);
    ::unsetenv("XDG_CONFIG_HOME");
    try {
        sleepMs(1000);
        XdndClient dropper(started.client);
        int rootX = 0;
        int rootY = 0;
        dropper.rootPosition(60, 50, rootX, rootY);
        result.rssShownMiB = rssMiB(started.pid);
        const std::string name = setup.dropsEvery + "/every.prf";
        std::string list;
        for (int i = 0; i < options.scaleNames; ++i)
            list += fileUri(name);
        StampSocket stamps(setup.dropsEvery + "/stamps.sock");
        for (int i = 0; i < options.scaleDrops; ++i) {
            const XdndClient::Drop drop = dropper.drop(list, rootX, rootY, XdndClient::Refused::Drop, 60000);
            if (!drop.accepted() || !drop.finishedAccepted())
                throw std::runtime_error("pelmoru refused a drop of " + std::to_string(options.scaleNames) + " names");
            stamps.waitFor(name, 60000);
        }
        sleepMs(1000);
        result.rssAfterMiB = rssMiB(started.pid);
    } catch (...) {
        killProgram(started.pid);
        throw;
    }
    killProgram(started.pid);
    sleepMs(300);
    progress(build.name + ": drops at scale done");
    return result;
}

// --- the report ----------------------------------------------------------------

std::string commandOutput(const char *command)
{
    // Stays empty when the command cannot be run or prints nothing, which leaves a gap in the
    // report's heading but does not stop it. Line ends and spaces at the end are cut off so that
    // the text fits into a sentence.
    std::string text;
    if (FILE *pipe = ::popen(command, "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            text += buffer;
        ::pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string cpuModel()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        // rfind from position 0 asks whether the line starts with these words. The text wanted
        // begins two characters after the colon position, past the colon and a space. Where
        // /proc/cpuinfo has no such line, the fallback below is returned.
        if (line.rfind("model name", 0) == 0)
            return line.substr(line.find(':') + 2);
    }
    return "unknown CPU";
}

// A comma goes in wherever the digits left are a multiple of three: for 100000 that is before
// index 3, giving "100,000", and 999 gets none. Meant for counts, as a minus sign would be taken
// for a digit.
std::string thousands(int value)
{
    const std::string digits = std::to_string(value);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

Setup prepare(const Options &options)
{
    Setup setup;
    const std::string work = options.workDir;
    setup.dropsSmall = work + "/drops-small";
    setup.dropsLarge = work + "/drops-large";
    setup.dropsEvery = work + "/drops-every";
    setup.configEvery = work + "/config-every";
    for (const std::string &dir :
         {setup.dropsSmall, setup.dropsLarge, setup.dropsEvery, setup.configEvery + "/pelmoru"})
        makeDirectories(dir);
    writeFile(setup.dropsEvery + "/pelmoru.dat", settingsText(0, {{"prf", options.recorder}}));
    writeFile(setup.dropsEvery + "/every.prf", "");
    writeFile(setup.configEvery + "/pelmoru/pelmoru.conf", "[drop]\neveryName=true\n");
    // pelmoru.dat as a first run writes it, and one with a large table.
    const std::string smallText = settingsText(0, {});
    const std::string largeText = settingsText(options.associations, {});
    // The same with one more record, last, that starts the recorder.
    writeFile(setup.dropsSmall + "/pelmoru.dat", settingsText(0, {{"prf", options.recorder}}));
    writeFile(setup.dropsLarge + "/pelmoru.dat", settingsText(options.associations, {{"prf", options.recorder}}));
    setup.log = work + "/programs.log";

    // Each build in folders of its own: pelmoru runs once per pelmoru.dat,
    // and a second start in the same folder would hand over and end.
    for (std::size_t k = 0; k < options.builds.size(); ++k) {
        const std::string suffix = k == 0 ? std::string() : "-" + std::to_string(k);
        const std::string small = work + "/small" + suffix;
        const std::string large = work + "/large" + suffix;
        makeDirectories(small);
        makeDirectories(large);
        writeFile(small + "/pelmoru.dat", smallText);
        writeFile(large + "/pelmoru.dat", largeText);
        if (k == 0) {
            setup.programs.push_back({BareXlib, options.bareXlib, {}, small});
            setup.programs.push_back({BareQt, options.bareQt, {}, small});
            if (!options.bareQtJapanese.empty())
                setup.programs.push_back({BareQtJapanese, options.bareQtJapanese, {}, small});
        }
        const Build &build = options.builds[k];
        setup.programs.push_back({smallLabel(build), build.path, build.args, small});
        setup.programs.push_back({largeLabel(build), build.path, build.args, large});
    }
    return setup;
}

int run(const Options &options)
{
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr)
        throw std::runtime_error("cannot open the display; is DISPLAY set?");
    const Setup setup = prepare(options);
    const std::string large = thousands(options.associations) + " associations";
    const auto buildText = [&options](const Build &build) {
        return options.builds.size() > 1 ? " [" + build.name + "]" : std::string();
    };
    const auto fileText = [&large](bool small) { return small ? "4-line pelmoru.dat" : large; };

    std::vector<Row> rows;
    if (options.startup) {
        const StartupResult startup = measureStartup(display, setup, options);
        const auto &ms = startup.ms;
        const auto &cpu = startup.cpuMs;
        for (const Build &build : options.builds) {
            for (const bool small : {true, false}) {
                const std::string label = small ? smallLabel(build) : largeLabel(build);
                const double ratio = medianOf(ms.at(label)) / medianOf(ms.at(BareQt));
                const double target = small ? StartRatioTarget : LargeStartRatioTarget;
                rows.push_back({"1", "start → window mapped (ms), " + std::string(fileText(small)) + buildText(build),
                                spreadText(ms.at(label), 1), spreadText(ms.at(BareQt), 1),
                                spreadText(ms.at(BareXlib), 1), ratioText(ratio), "≤ " + fixed(target, 2) + "×",
                                verdictText(ratio <= target)});
                rows.push_back({"1", "… its CPU time by then (ms), " + std::string(fileText(small)) + buildText(build),
                                spreadText(cpu.at(label), 1), spreadText(cpu.at(BareQt), 1),
                                spreadText(cpu.at(BareXlib), 1),
                                ratioText(medianOf(cpu.at(label)) / medianOf(cpu.at(BareQt))), "", ""});
            }
        }
        if (ms.count(BareQtJapanese) != 0) {
            const std::string label = smallLabel(options.builds.front());
            rows.push_back({"1", "… beside the bare Qt window with pelmoru's Japanese font and one Japanese caption",
                            spreadText(ms.at(label), 1), spreadText(ms.at(BareQtJapanese), 1), "",
                            ratioText(medianOf(ms.at(label)) / medianOf(ms.at(BareQtJapanese))), "", ""});
        }
    }

    if (options.memory) {
        const MemoryResult memory = measureMemoryAndIdle(display, setup, options);
        const auto split = [&memory](const std::string &label) {
            return fixed(medianOf(memory.anonMiB.at(label)), 1) + " / " + fixed(medianOf(memory.fileMiB.at(label)), 1);
        };
        for (const Build &build : options.builds) {
            for (const bool small : {true, false}) {
                const std::string label = small ? smallLabel(build) : largeLabel(build);
                const double ratio = medianOf(memory.rssMiB.at(label)) / medianOf(memory.rssMiB.at(BareQt));
                rows.push_back({"2", "VmRSS once shown (MiB), " + std::string(fileText(small)) + buildText(build),
                                spreadText(memory.rssMiB.at(label), 1), spreadText(memory.rssMiB.at(BareQt), 1),
                                spreadText(memory.rssMiB.at(BareXlib), 1), ratioText(ratio), "", ""});
                const double pssRatio = medianOf(memory.pssMiB.at(label)) / medianOf(memory.pssMiB.at(BareQt));
                rows.push_back({"2", "… its PSS, all of them running (MiB)", spreadText(memory.pssMiB.at(label), 1),
                                spreadText(memory.pssMiB.at(BareQt), 1), spreadText(memory.pssMiB.at(BareXlib), 1),
                                ratioText(pssRatio), "", ""});
                const double ussRatio = medianOf(memory.ussMiB.at(label)) / medianOf(memory.ussMiB.at(BareQt));
                rows.push_back({"2", "… its private memory, USS (MiB)", spreadText(memory.ussMiB.at(label), 2),
                                spreadText(memory.ussMiB.at(BareQt), 2), spreadText(memory.ussMiB.at(BareXlib), 2),
                                ratioText(ussRatio), small ? "≤ " + fixed(PrivateMemoryRatioTarget, 2) + "×" : "",
                                small ? verdictText(ussRatio <= PrivateMemoryRatioTarget) : ""});
                rows.push_back({"2", "… of it anonymous / file-backed (MiB)", split(label), split(BareQt),
                                split(BareXlib), "", "", ""});
            }
        }
        if (memory.rssMiB.count(BareQtJapanese) != 0) {
            const std::string label = smallLabel(options.builds.front());
            const auto ratio = [&label](const std::map<std::string, std::vector<double>> &mib) {
                return medianOf(mib.at(label)) / medianOf(mib.at(BareQtJapanese));
            };
            const std::string target = "≤ " + fixed(JapaneseMemoryRatioTarget, 2) + "×";
            rows.push_back({"2",
                            "… VmRSS beside the bare Qt window with pelmoru's Japanese font and one Japanese caption",
                            spreadText(memory.rssMiB.at(label), 1), spreadText(memory.rssMiB.at(BareQtJapanese), 1), "",
                            ratioText(ratio(memory.rssMiB)), target,
                            verdictText(ratio(memory.rssMiB) <= JapaneseMemoryRatioTarget)});
            rows.push_back({"2", "… its PSS beside the same", spreadText(memory.pssMiB.at(label), 1),
                            spreadText(memory.pssMiB.at(BareQtJapanese), 1), "", ratioText(ratio(memory.pssMiB)), "",
                            ""});
        }
        for (const Build &build : options.builds) {
            for (const bool small : {true, false}) {
                const std::string label = small ? smallLabel(build) : largeLabel(build);
                const std::string seconds = std::to_string(options.idleSeconds) + " s";
                rows.push_back({"4", "idle: CPU ticks in " + seconds + ", " + fileText(small) + buildText(build),
                                spreadText(memory.idleTicks.at(label), 0), spreadText(memory.idleTicks.at(BareQt), 0),
                                spreadText(memory.idleTicks.at(BareXlib), 0), "", "0",
                                verdictText(spreadOf(memory.idleTicks.at(label)).max == 0)});
                rows.push_back({"4", "idle: wake-ups (context switches of all threads) in " + seconds,
                                spreadText(memory.idleSwitches.at(label), 0),
                                spreadText(memory.idleSwitches.at(BareQt), 0),
                                spreadText(memory.idleSwitches.at(BareXlib), 0), "", "", ""});
            }
        }
        rows.push_back({"4", "threads", spreadText(memory.threads.at(smallLabel(options.builds.front())), 0),
                        spreadText(memory.threads.at(BareQt), 0), spreadText(memory.threads.at(BareXlib), 0), "", "",
                        ""});
    }

    if (options.drops) {
        for (const Build &build : options.builds) {
            const DropResult drops = measureDrops(display, setup, build, options);
            const std::string tag = buildText(build);
            std::string trail;
            for (const auto &[made, mib] : drops.rssAfterDrops)
                trail += (trail.empty() ? "" : ", ") + thousands(made) + ": " + fixed(mib, 1);
            const double last = drops.rssAfterDrops.empty() ? drops.rssShownMiB : drops.rssAfterDrops.back().second;
            const double growth = (last / drops.rssShownMiB - 1) * 100;
            rows.push_back({"2",
                            "VmRSS (MiB) once shown → after " + thousands(options.clipDrops) + " CLIP drops" + tag
                                + "; after N drops: " + trail,
                            fixed(drops.rssShownMiB, 1) + " → " + fixed(last, 1) + " (" + (growth >= 0 ? "+" : "")
                                + fixed(growth, 2) + " %)",
                            "", "", "", "≤ +1 %", verdictText(growth <= 1.0)});
            rows.push_back({"2", "… 1 s after the last drop (MiB); the clipboard holds the last name and CR LF",
                            fixed(drops.rssSettledMiB, 1) + (drops.clipboardHoldsLast ? "; yes" : "; **no**"), "", "",
                            "", "", ""});

            const std::string execSmall = thousands(options.execDrops) + " EXE drops, 1 association";
            const std::string execLarge = thousands(options.largeExecDrops) + " EXE drops, " + large;
            const std::string clip = thousands(options.clipDrops) + " CLIP drops";
            const std::string refused = thousands(options.refusedDrops) + " refused drops (a list naming nothing)";
            rows.push_back({"3", "drop → exec of the associated program (ms), " + execSmall + tag,
                            spreadText(drops.execSmall.execMs, 2), "", "", "", "", ""});
            rows.push_back({"3", "drop → exec of the associated program (ms), " + execLarge + tag,
                            spreadText(drops.execLarge.execMs, 2), "", "", "", "", ""});
            // Each drop beside one the toolkit refuses on its own, in the
            // same run: what is above that is pelmoru's. A target of 0
            // judges nothing.
            const double refusedMs = spreadOf(drops.refused.finishedMs).median;
            const auto blocked = [&](const DropSeries &series, const std::string &what, double targetMs) {
                const Spread spread = spreadOf(series.finishedMs);
                std::size_t overFrame = 0;
                for (const double ms : series.finishedMs)
                    overFrame += ms > FrameMs ? 1 : 0;
                const bool judged = targetMs > 0;
                rows.push_back({"3", "window blocked per drop, at most: XdndDrop → XdndFinished (ms), " + what + tag,
                                spreadText(series.finishedMs, 2) + "; over 16 ms: " + std::to_string(overFrame), "", "",
                                "",
                                judged ? "≤ the refused drop's " + fixed(refusedMs, 2) + " + "
                                        + fixed(DropOverRefusedMsTarget, 2) + " ms, max ≤ 16 ms"
                                       : "",
                                judged ? verdictText(spread.median <= targetMs && spread.max <= FrameMs) : ""});
            };
            const double dropTargetMs = refusedMs + DropOverRefusedMsTarget;
            blocked(drops.execSmall, execSmall, dropTargetMs);
            blocked(drops.execLarge, execLarge, dropTargetMs);
            blocked(drops.clip, clip, dropTargetMs);
            blocked(drops.refused, refused, 0);
            rows.push_back({"3",
                            "window thread's CPU time per drop, Enter + Position + Drop (ms), EXE 1 / EXE " + large
                                + " / CLIP / refused" + tag,
                            fixed(drops.execSmall.threadCpuMsPerDrop, 3) + " / "
                                + fixed(drops.execLarge.threadCpuMsPerDrop, 3) + " / "
                                + fixed(drops.clip.threadCpuMsPerDrop, 3) + " / "
                                + fixed(drops.refused.threadCpuMsPerDrop, 3),
                            "", "", "", "", ""});
            rows.push_back({"3", "XdndPosition → XdndStatus (ms), EXE 1 association" + tag,
                            spreadText(drops.execSmall.positionMs, 2), "", "", "", "", ""});
            const bool quick = std::all_of(drops.quitMs.begin(), drops.quitMs.end(),
                                           [](double ms) { return ms >= 0 && ms <= QuitMsTarget; });
            std::string quits;
            for (const double ms : drops.quitMs)
                quits += (quits.empty() ? "" : " / ")
                    + (ms < 0 ? std::string("**still running after 10 s**") : fixed(ms, 1));
            rows.push_back(
                {"3",
                 "quit: SIGTERM → process ended, pelmoru.dat saved (ms), after the EXE drops / the EXE drops with "
                     + large + " / the CLIP drops" + tag,
                 quits, "", "", "", "≤ " + fixed(QuitMsTarget, 0) + " ms", verdictText(quick)});
            rows.push_back({"3", "fetches of the dropped data per drop, EXE / CLIP / refused" + tag,
                            fixed(medianOf(drops.execSmall.fetches), 0) + " / " + fixed(medianOf(drops.clip.fetches), 0)
                                + " / " + fixed(medianOf(drops.refused.fetches), 0),
                            "", "", "", "", ""});
        }
    }

    if (options.scale) {
        for (const Build &build : options.builds) {
            const ScaleResult scale = measureScale(display, setup, build, options);
            rows.push_back({"6",
                            "VmRSS (MiB) once shown → after " + std::to_string(options.scaleDrops) + " drops of "
                                + thousands(options.scaleNames) + " names, EXE, every name acting" + buildText(build),
                            fixed(scale.rssShownMiB, 1) + " → " + fixed(scale.rssAfterMiB, 1), "", "", "", "", ""});
        }
    }

    for (const BenchFigure &figure : readBenchmarks(options.benchJson)) {
        // Figures under a microsecond would read as zero at three decimals.
        const int decimals = figure.ms.max < 0.01 ? 6 : 3;
        // The mean of the window thread's time per start is judged.
        const bool perStart = figure.name.rfind("WindowThreadPerStart", 0) == 0;
        rows.push_back({"5",
                        (perStart ? "window thread per start, " : "") + figure.file + ": " + figure.name + " (ms, "
                            + std::to_string(figure.ms.count) + " runs)",
                        fixed(figure.ms.median, decimals) + " (" + fixed(figure.ms.min, decimals) + "–"
                            + fixed(figure.ms.max, decimals) + ")",
                        "", "", "", perStart ? "≤ " + fixed(StartMsTarget, 1) + " ms" : "",
                        perStart ? verdictText(figure.ms.median <= StartMsTarget) : ""});
        if (figure.medianMs.count > 0) {
            rows.push_back({"5", "… the median / the largest of its own samples (ms)",
                            fixed(figure.medianMs.median, 3) + " / " + fixed(figure.maxMs.median, 3), "", "", "", "",
                            ""});
        }
    }

    utsname system{};
    ::uname(&system);
    const char *displayName = std::getenv("DISPLAY");
    std::cout << "\n## " << options.heading << "\n\n"
              << "Machine: " << cpuModel() << ", " << std::thread::hardware_concurrency() << " CPUs, Linux "
              << system.release << ", load average " << commandOutput("cut -d' ' -f1-3 /proc/loadavg")
              << " at the end. Display " << (displayName != nullptr ? displayName : "?") << ": "
              << commandOutput("dpkg-query -W -f='Xvfb ${Version}' xvfb 2>/dev/null") << ", "
              << commandOutput("openbox --version 2>/dev/null | head -n1") << ". Qt " << qtVersion() << ".\n"
              << "Start-up: " << options.rounds
              << " interleaved rounds after one uncounted round. Memory and idle: " << options.idleRounds
              << " rounds of " << options.idleSeconds
              << " s. Figures: median (min–max); ratios are of medians from the same run.\n\n";
    printTable(rows);
    XCloseDisplay(display);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Outside the try, since a wrong command line leaves through usage with its own status and not
    // through an exception.
    const Options options = parseOptions(argc, argv);
    try {
        // The options stay const from here on, and a failure anywhere in the measurements reaches
        // the handler below as an exception.
        return run(options);
    } catch (const std::exception &error) {
        std::cerr << "perf_harness: " << error.what() << std::endl;
        return 1;
    }
}
