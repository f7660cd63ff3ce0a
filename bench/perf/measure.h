#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// Small pieces shared by the measurements: the clock, order statistics,
// starting and ending the measured programs, and what /proc tells of them.

// CLOCK_MONOTONIC in nanoseconds: the clock the started programs read too.
std::int64_t monotonicNs();

double msBetween(std::int64_t fromNs, std::int64_t toNs);

// The median with the smallest and largest value of a series.
struct Spread
{
    double median = 0;
    double min = 0;
    double max = 0;
    std::size_t count = 0;
};

Spread spreadOf(std::vector<double> values);

// One program to start: its file, its arguments after argv[0], and the
// directory it starts in (where pelmoru reads its pelmoru.dat).
struct Program
{
    std::string label;
    std::string path;
    std::vector<std::string> args;
    std::string workingDir;
};

// Starts the program with posix_spawn, its output going to logPath. Returns
// the process id, or -1 with errno set.
pid_t spawnProgram(const Program &program, const std::string &logPath);

// Ends a started program with SIGKILL, so that nothing it does on a
// regular exit (pelmoru saves its settings) touches the next run.
void killProgram(pid_t pid);

// Asks the program to end as a logout would (SIGTERM) and returns the
// milliseconds until it had ended, its table saved; a program still running
// after timeoutMs is killed, and the answer is negative.
double quitProgram(pid_t pid, int timeoutMs);

// What /proc tells about a running process.
struct ProcessSample
{
    long vmRssKiB = 0;
    long rssAnonKiB = 0;
    long rssFileKiB = 0;
    long rssShmemKiB = 0;
    long pssKiB = 0;               // the process's share of its pages (smaps_rollup)
    long ussKiB = 0;               // the pages only it maps: Private_Clean + Private_Dirty
    long long ticks = 0;           // utime + stime of all threads
    long long contextSwitches = 0; // voluntary + involuntary, all threads
    long long cpuNs = 0;           // time on a CPU, all threads (schedstat)
    int threads = 0;
};

// Reads the sample; false when the process is gone.
bool sampleProcess(pid_t pid, ProcessSample &sample);

// The time the process's threads have spent on a CPU, in nanoseconds: a
// figure that a busy machine does not stretch, as it does wall-clock time.
// Threads that have already ended are not counted.
long long cpuTimeNs(pid_t pid);

// The same for the process's main thread alone: the thread that runs the
// window.
long long mainThreadCpuNs(pid_t pid);

// Writes text to path, replacing the file. Throws std::runtime_error.
void writeFile(const std::string &path, const std::string &text);

// Creates the directory and its parents.
void makeDirectories(const std::string &path);

// pelmoru.dat text: the head lines, generated associations as bench_settings
// makes them, then the given extra records, then the end marker.
std::string settingsText(int generatedAssociations,
                         const std::vector<std::pair<std::string, std::string>> &extraAssociations);
