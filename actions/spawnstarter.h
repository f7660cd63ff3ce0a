#pragma once

#include "actions/processstarter.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

struct pollfd;

// Starts programs with posix_spawn: a new session, no descriptor beyond 0, 1
// and 2, default signal handling, and never waited for. A thread of the
// starter's own makes the starts handed to StartAside, and reaps every child
// when it ends, so none is left behind as a zombie. Nothing that goes wrong
// in that thread ends it: a start that throws is a start that failed.
class SpawnStarter final : public ProcessStarter
{
public:
    // Makes one child: its pid, or 0 when it did not start.
    using Spawner = std::function<int(const std::vector<std::string> &argv, const std::string &workingDir)>;

    // spawner: Spawn, unless a test gives its own.
    explicit SpawnStarter(Spawner spawner = Spawn);
    ~SpawnStarter() override;
    SpawnStarter(const SpawnStarter &) = delete;
    SpawnStarter &operator=(const SpawnStarter &) = delete;

    bool Start(const std::vector<std::string> &argv, const std::string &workingDir = std::string()) override;
    void StartAside(const std::vector<std::string> &argv, const std::string &workingDir = std::string(),
                    const std::vector<std::string> &fallbacks = {}) override;

    // The posix_spawn start described above: the started child's pid, or 0
    // when it did not start.
    static int Spawn(const std::vector<std::string> &argv, const std::string &workingDir);

    // The full path of a program found on PATH; empty when there is none.
    // Only absolute entries of PATH are searched, never the current directory.
    static std::string FindOnPath(const std::string &program);

private:
    struct Request
    {
        std::vector<std::string> argv;
        std::string workingDir;
        std::vector<std::string> fallbacks;
    };
    struct Child
    {
        int pid;
        int pidfd;
    };

    // The caller's side: a start for the thread to make, a child for it to
    // reap, and the ring that wakes it.
    void handRequest(Request request);
    void handChild(int pid);
    void wake();

    // The thread's side, one round of it after the other until the starter
    // ends.
    void run();
    void waitForWork(std::vector<pollfd> &watched);
    void reapEnded(const std::vector<pollfd> &watched);
    bool serveHandedOver();
    void make(const Request &request);
    void watch(int pid);

    // Starts handed over and not yet made. A flood of them waits here, so
    // that the starter never falls far behind.
    static constexpr int MostPending = 16;

    const Spawner m_spawn;
    std::mutex m_mutex;
    std::condition_variable m_made;
    int m_pending = 0;
    std::deque<Request> m_requests;
    std::deque<int> m_started;
    bool m_stopping = false;
    int m_wake = -1;
    // The children being watched; the thread's alone.
    std::vector<Child> m_children;
    std::thread m_thread;
};
