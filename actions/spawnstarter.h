#pragma once

#include "actions/processstarter.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

struct pollfd;

// Starts programs with posix_spawn: a new session, no descriptor beyond 0, 1
// and 2, default signal handling, and never waited for. A thread of the
// starter's own, made by its first start, makes the starts handed to
// StartAside, and reaps every child when it ends, so none is left behind as
// a zombie. Nothing that goes wrong in that thread ends it: a start that
// throws is a start that failed.
class SpawnStarter final : public ProcessStarter
{
public:
    // Makes one child: its pid, or 0 when it did not start.
    using Spawner = std::function<int(const std::vector<std::string> &argv, const std::string &workingDir)>;

    // How long after its start a choice of StartFirstOf that ends with a
    // failure gives way to the next: time enough for a program to find that
    // it cannot open its window, too little for a user to work in it.
    static constexpr std::chrono::milliseconds AtOnce{2000};

    // spawner: Spawn, unless a test gives its own; atOnce: AtOnce, unless a
    // test gives a longer one.
    explicit SpawnStarter(Spawner spawner = Spawn, std::chrono::milliseconds atOnce = AtOnce);
    ~SpawnStarter() override;
    SpawnStarter(const SpawnStarter &) = delete;
    SpawnStarter &operator=(const SpawnStarter &) = delete;

    bool Start(const std::vector<std::string> &argv, const std::string &workingDir = std::string()) override;
    void StartAside(const std::vector<std::string> &argv, const std::string &workingDir = std::string(),
                    const std::vector<std::string> &fallbacks = {}) override;
    // Makes the starts aside, watches each choice that started for AtOnce,
    // and calls failed on the starter's thread.
    void StartFirstOf(const std::vector<std::vector<std::string>> &choices, const std::string &workingDir,
                      const std::function<void()> &failed = {}) override;

    // The posix_spawn start described above: the started child's pid, or 0
    // when it did not start.
    static int Spawn(const std::vector<std::string> &argv, const std::string &workingDir);

    // The full path of a program found on PATH; empty when there is none.
    // Only absolute entries of PATH are searched, never the current directory.
    static std::string FindOnPath(const std::string &program);

private:
    struct Request
    {
        // Tried in turn until one starts.
        std::vector<std::vector<std::string>> choices;
        std::string workingDir;
        // Whether a choice that ends within atOnce with a failure gives way
        // to the next one, and what is told when none is left.
        bool watched = false;
        std::function<void()> failed;
    };
    // The choices left to a child that was started for a watched request,
    // until its time to end at once has passed.
    struct Chain
    {
        std::shared_ptr<const Request> request;
        std::size_t next;
        std::chrono::steady_clock::time_point until;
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
    void startThread();

    // The thread's side, one round of it after the other until the starter
    // ends.
    void run();
    void waitForWork(std::vector<pollfd> &watched);
    void reapEnded(const std::vector<pollfd> &watched);
    bool serveHandedOver();
    void make(const std::shared_ptr<const Request> &request);
    void tryFrom(const std::shared_ptr<const Request> &request, std::size_t first);
    void watch(int pid);

    // Starts handed over and not yet made. A flood of them waits here, so
    // that the starter never falls far behind.
    static constexpr int MostPending = 16;

    const Spawner m_spawn;
    const std::chrono::milliseconds m_atOnce;
    std::mutex m_mutex;
    std::condition_variable m_made;
    int m_pending = 0;
    std::deque<std::shared_ptr<const Request>> m_requests;
    std::deque<int> m_started;
    bool m_stopping = false;
    int m_wake = -1;
    // The children being watched, and the chains of those that may still
    // give way; the thread's alone.
    std::vector<Child> m_children;
    std::unordered_map<int, Chain> m_chains;
    std::once_flag m_threadMade;
    std::thread m_thread;
};
