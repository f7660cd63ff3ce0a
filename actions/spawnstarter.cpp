#include "actions/spawnstarter.h"

#include "actions/nameanalysis.h"
#include "actions/programlookup.h"

#include <QSocketNotifier>

#include <algorithm>
#include <csignal>

#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

SpawnStarter::SpawnStarter(Spawner spawner, std::chrono::milliseconds atOnce)
    : m_spawn(std::move(spawner))
    , m_atOnce(atOnce)
{
    m_look.setInterval(LookAgain);
    QObject::connect(&m_look, &QTimer::timeout, &m_look, [this] { reapThoseWithoutDescriptor(); });
}

SpawnStarter::~SpawnStarter()
{
    for (auto &[pid, child] : m_children) {
        if (child.ended) {
            child.ended->setEnabled(false);
            ::close(int(child.ended->socket()));
        }
        ::waitpid(pid, nullptr, WNOHANG);
    }
}

int SpawnStarter::Spawn(const std::vector<std::string> &argv, const std::string &workingDir)
{
    if (argv.empty() || argv.front().empty())
        return 0;
    const std::string program = ProgramPath(argv.front());
    if (program.empty())
        return 0;

    // Shells show PWD as it stands, so both take the folder without its
    // trailing "/".
    const std::string folder = workingDir.empty() ? std::string() : TrimmedFolder(workingDir);
    // posix_spawn changes neither vector's strings; the environment is the
    // parent's, with PWD set to the folder when there is one.
    std::vector<char *> args;
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    std::string pwd = "PWD=" + folder;
    std::vector<char *> env;
    for (char **entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (folder.empty() || !std::string_view(*entry).starts_with("PWD="))
            env.push_back(*entry);
    }
    if (!folder.empty())
        env.push_back(pwd.data());
    env.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, &attr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return failed == 0 ? pid : 0;
}

bool SpawnStarter::Start(const std::vector<std::string> &argv, const std::string &workingDir)
{
    const int pid = m_spawn(argv, workingDir);
    if (pid == 0)
        return false;
    watch(pid, nullptr);
    return true;
}

void SpawnStarter::StartFirstOf(const std::vector<std::vector<std::string>> &choices, const std::string &workingDir,
                                const std::function<void()> &failed)
{
    tryFrom(std::make_shared<Chain>(Chain{choices, workingDir, failed, 0, QDeadlineTimer()}));
}

// Starts the first of the chain's choices left that starts, and gives it
// atOnce to give way; tells the chain's failure when none is left.
void SpawnStarter::tryFrom(const std::shared_ptr<Chain> &chain)
{
    while (chain->next < chain->choices.size()) {
        int pid = 0;
        try {
            pid = m_spawn(chain->choices[chain->next++], chain->workingDir);
        } catch (...) {
            // A start that throws (no memory, say) is a start that failed.
        }
        if (pid != 0) {
            chain->giveWayUntil = QDeadlineTimer(m_atOnce);
            watch(pid, chain);
            return;
        }
    }
    if (chain->failed)
        chain->failed();
}

void SpawnStarter::watch(int pid, std::shared_ptr<Chain> chain)
{
    // The descriptor is made close-on-exec by the kernel.
    const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    Child &child = m_children[pid];
    child.chain = std::move(chain);
    if (pidfd >= 0) {
        child.ended = std::make_unique<QSocketNotifier>(qintptr(pidfd), QSocketNotifier::Read);
        QObject::connect(child.ended.get(), &QSocketNotifier::activated, child.ended.get(), [this, pid] { reap(pid); });
    } else if (!m_look.isActive()) {
        // No process descriptor (ENOSYS before Linux 5.3, EMFILE): the child
        // is looked at now and then until it has ended.
        m_look.start();
    }
}

// Reaps the child when it has ended. One that was a choice of a chain and
// ended in time with a failure gives way to the next choice.
void SpawnStarter::reap(int pid)
{
    const auto found = m_children.find(pid);
    if (found == m_children.end())
        return;
    int status = 0;
    // WNOHANG never sleeps, so no signal interrupts it.
    const int reaped = ::waitpid(pid, &status, WNOHANG);
    // 0: it runs on, and stays watched. ECHILD: someone else has reaped it.
    if (reaped == 0)
        return;
    Child child = std::move(found->second);
    m_children.erase(found);
    if (child.ended) {
        // This may run in the notifier's own signal.
        child.ended->setEnabled(false);
        ::close(int(child.ended->socket()));
        child.ended.release()->deleteLater();
    }
    const bool failed = reaped > 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (child.chain && failed && !child.chain->giveWayUntil.hasExpired())
        tryFrom(child.chain);
}

void SpawnStarter::reapThoseWithoutDescriptor()
{
    std::vector<int> pids;
    for (const auto &[pid, child] : m_children) {
        if (!child.ended)
            pids.push_back(pid);
    }
    for (const int pid : pids)
        reap(pid);
    if (std::ranges::none_of(m_children, [](const auto &entry) { return !entry.second.ended; }))
        m_look.stop();
}
