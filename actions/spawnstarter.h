#pragma once

#include "actions/processstarter.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Starts programs with posix_spawn: a new session, no descriptor beyond 0, 1
// and 2, default signal handling, and never waited for. A thread of the
// starter's own makes the starts handed to StartAside, and reaps every child
// when it ends, so none is left behind as a zombie.
class SpawnStarter final : public ProcessStarter
{
public:
    SpawnStarter();
    ~SpawnStarter() override;
    SpawnStarter(const SpawnStarter &) = delete;
    SpawnStarter &operator=(const SpawnStarter &) = delete;

    bool Start(const std::vector<std::string> &argv, const std::string &workingDir = std::string()) override;
    void StartAside(const std::vector<std::string> &argv, const std::string &workingDir = std::string(),
                    const std::vector<std::string> &fallbacks = {}) override;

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

    // The started child's pid, or 0 when it did not start.
    static int spawn(const std::vector<std::string> &argv, const std::string &workingDir);
    void hand(Request *request, int pid);
    void run();

    // Starts handed over and not yet made. A flood of them waits here, so
    // that the starter never falls far behind.
    static constexpr int MostPending = 16;
    int m_pending = 0;
    std::condition_variable m_made;

    std::mutex m_mutex;
    std::deque<Request> m_requests;
    std::deque<int> m_started;
    bool m_stopping = false;
    int m_wake = -1;
    std::thread m_thread;
};
