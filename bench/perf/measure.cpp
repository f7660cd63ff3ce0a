/*
 * Starts and ends child programs, times them on one monotonic clock, and reads their memory, CPU
 * and scheduling figures from /proc. A pid from spawnProgram belongs to a direct child, so it has
 * to go to killProgram or quitProgram, which also collect its exit status; sampling comes between
 * the two. The /proc readers treat a file they cannot read as empty text, which turns into zeros,
 * and sampleProcess reports failure only when status or stat gives nothing usable.
 */
#include "measure.h"

#include "bench/associationtable.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char **environ;

std::int64_t monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double msBetween(std::int64_t fromNs, std::int64_t toNs)
{
    return double(toNs - fromNs) / 1e6;
}

Spread spreadOf(std::vector<double> values)
{
    Spread spread;
    spread.count = values.size();
    if (values.empty())
        return spread;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // With an even count the two middle values are averaged: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and
    // gives (2 + 3) / 2 = 2.5. With three values it is the one at index 1.
    spread.median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    spread.min = values.front();
    spread.max = values.back();
    return spread;
}

pid_t spawnProgram(const Program &program, const std::string &logPath)
{
    std::vector<std::string> argv{program.path};
    argv.insert(argv.end(), program.args.begin(), program.args.end());
    // These pointers lead into the strings of argv, so argv must be complete before they are taken
    // and must outlive the spawn call.
    std::vector<char *> argp;
    for (std::string &arg : argv)
        argp.push_back(arg.data());
    argp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // The actions run in the order added: stdout has to be the log before stderr is made a copy of
    // it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (!program.workingDir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, program.workingDir.c_str());

    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.path.c_str(), &actions, nullptr, argp.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error instead of setting errno, so it is stored there for the
    // caller, after the destroy call.
    if (error != 0) {
        errno = error;
        return -1;
    }
    return pid;
}

void killProgram(pid_t pid)
{
    // For kill, 0 means the caller's own process group and -1 every process it may signal, so a
    // failed spawn's -1 must not get through.
    if (pid <= 0)
        return;
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

double quitProgram(pid_t pid, int timeoutMs)
{
    // A pidfd turns readable when the process ends, which lets poll wait with a timeout where
    // waitpid has none.
    const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0)
        throw std::runtime_error("pidfd_open failed: " + std::string(std::strerror(errno)));
    const std::int64_t begin = monotonicNs();
    ::kill(pid, SIGTERM);
    pollfd fd{pidfd, POLLIN, 0};
    int ready = 0;
    while ((ready = ::poll(&fd, 1, timeoutMs)) < 0 && errno == EINTR) {
    }
    const double ms = double(monotonicNs() - begin) / 1e6;
    ::close(pidfd);
    if (ready == 0)
        ::kill(pid, SIGKILL);
    // The poll did not reap the child, so this is needed whether it ended by itself or was killed
    // just above.
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return ready > 0 ? ms : -1;
}

namespace {

std::string readSmallFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A field of /proc/PID/status; none of those read here is on its first line.
long long statusValue(const std::string &status, const char *key)
{
    // The newline and colon make the match exact: "voluntary_ctxt_switches" is not found inside
    // "nonvoluntary_ctxt_switches", nor "Pss" in "Pss_Anon".
    const std::string needle = std::string("\n") + key + ":";
    const std::size_t at = status.find(needle);
    if (at == std::string::npos)
        return 0;
    // atoll skips the blanks before the number and stops at the unit after it.
    return std::atoll(status.c_str() + at + needle.size());
}

template <class Visit>
void forEachTask(pid_t pid, Visit visit)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = ::opendir(tasks.c_str());
    if (dir == nullptr)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            visit(tasks + "/" + entry->d_name);
    }
    ::closedir(dir);
}

} // namespace

bool sampleProcess(pid_t pid, ProcessSample &sample)
{
    const std::string base = "/proc/" + std::to_string(pid);
    const std::string status = readSmallFile(base + "/status");
    if (status.empty())
        return false;
    sample.vmRssKiB = long(statusValue(status, "VmRSS"));
    sample.rssAnonKiB = long(statusValue(status, "RssAnon"));
    sample.rssFileKiB = long(statusValue(status, "RssFile"));
    sample.rssShmemKiB = long(statusValue(status, "RssShmem"));
    sample.threads = int(statusValue(status, "Threads"));
    const std::string rollup = readSmallFile(base + "/smaps_rollup");
    sample.pssKiB = long(statusValue(rollup, "Pss"));
    sample.ussKiB = long(statusValue(rollup, "Private_Clean") + statusValue(rollup, "Private_Dirty"));

    // Fields 14 and 15 of stat, counted after the command name, which may
    // hold blanks and parentheses of its own.
    const std::string stat = readSmallFile(base + "/stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return false;
    // Skips the parenthesis and the blank, so the first word read is field 3, the state, which is
    // where index starts.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            utime = std::atoll(field.c_str());
        if (index == 15) {
            stime = std::atoll(field.c_str());
            break;
        }
    }
    sample.ticks = utime + stime;

    // Cleared first because the visits below add to it, and a caller may pass the same sample
    // again.
    sample.contextSwitches = 0;
    forEachTask(pid, [&](const std::string &task) {
        const std::string taskStatus = readSmallFile(task + "/status");
        sample.contextSwitches += statusValue(taskStatus, "voluntary_ctxt_switches")
            + statusValue(taskStatus, "nonvoluntary_ctxt_switches");
    });
    sample.cpuNs = cpuTimeNs(pid);
    return true;
}

long long mainThreadCpuNs(pid_t pid)
{
    return std::atoll(readSmallFile("/proc/" + std::to_string(pid) + "/schedstat").c_str());
}

long long cpuTimeNs(pid_t pid)
{
    long long total = 0;
    // The first number in schedstat is the run time in nanoseconds. A thread that ends between the
    // listing and the read adds 0.
    forEachTask(pid, [&](const std::string &task) { total += std::atoll(readSmallFile(task + "/schedstat").c_str()); });
    return total;
}

void writeFile(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void makeDirectories(const std::string &path)
{
    // Starting at 1 passes over a leading slash: "/a/b" makes "/a", then "/a/b". On the last round
    // slash is npos and substr yields the whole path.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            throw std::runtime_error("cannot create " + part + ": " + std::strerror(errno));
        if (slash == std::string::npos)
            break;
    }
}

std::string settingsText(int generatedAssociations,
                         const std::vector<std::pair<std::string, std::string>> &extraAssociations)
{
    return AssociationTableText(generatedAssociations, extraAssociations);
}
