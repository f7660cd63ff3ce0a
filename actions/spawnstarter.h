#pragma once

#include "actions/processstarter.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <unordered_map>

class QSocketNotifier;

// Starts programs with posix_spawn on the caller's thread (the window's): a
// new session, no descriptor beyond 0, 1 and 2, default signal handling, and
// never waited for. Each child is reaped once it ends by that thread's event
// loop, which must run, so that none is left behind as a zombie: through its
// process descriptor, watched by a QSocketNotifier, or, where the kernel
// gives none (before Linux 5.3, or with every descriptor in use), by a look
// every LookAgain while such a child runs.
class SpawnStarter final : public ProcessStarter
{
public:
    // Makes one child: its pid, or 0 when it did not start.
    using Spawner = std::function<int(const std::vector<std::string> &argv, const std::string &workingDir)>;

    // How long after its start a choice of StartFirstOf that ends with a
    // failure gives way to the next: time enough for a program to find that
    // it cannot open its window, too little for a user to work in it.
    static constexpr std::chrono::milliseconds AtOnce{2000};
    // How often the children without a process descriptor are looked at.
    static constexpr std::chrono::milliseconds LookAgain{200};

    // spawner: Spawn, unless a test gives its own; atOnce: AtOnce, unless a
    // test gives a longer one.
    explicit SpawnStarter(Spawner spawner = Spawn, std::chrono::milliseconds atOnce = AtOnce);
    // Reaps the children that have ended; those that run on are left to
    // themselves.
    ~SpawnStarter() override;

    bool Start(const std::vector<std::string> &argv, const std::string &workingDir = std::string()) override;
    // Starts the first choice that starts before it returns; one that ends
    // with a failure within atOnce of its start gives way to the next from
    // the event loop, and failed is called there when none is left (at once
    // when none starts).
    void StartFirstOf(const std::vector<std::vector<std::string>> &choices, const std::string &workingDir,
                      const std::function<void()> &failed = {}) override;

    // The posix_spawn start described above: the started child's pid, or 0
    // when it did not start.
    static int Spawn(const std::vector<std::string> &argv, const std::string &workingDir);

private:
    // The choices of one StartFirstOf, and until when the one that runs may
    // still give way to the next.
    struct Chain
    {
        std::vector<std::vector<std::string>> choices;
        std::string workingDir;
        std::function<void()> failed;
        std::size_t next = 0;
        QDeadlineTimer giveWayUntil;
    };
    struct Child
    {
        // Watches the child's process descriptor, which it holds as its
        // socket; null for a child without one.
        std::unique_ptr<QSocketNotifier> ended;
        // Null for a child that is no choice of a chain.
        std::shared_ptr<Chain> chain;
    };

    void tryFrom(const std::shared_ptr<Chain> &chain);
    void watch(int pid, std::shared_ptr<Chain> chain);
    void reap(int pid);
    void reapThoseWithoutDescriptor();

    const Spawner m_spawn;
    const std::chrono::milliseconds m_atOnce;
    std::unordered_map<int, Child> m_children;
    QTimer m_look;
};
