#include "actions/spawnstarter.h"

#include "actions/nameanalysis.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {

// The environment of the parent, with PWD set to dir when dir is given.
std::vector<std::string> childEnvironment(const std::string &dir)
{
    std::vector<std::string> env;
    for (char **entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (dir.empty() || std::string_view(*entry).substr(0, 4) != "PWD=")
            env.emplace_back(*entry);
    }
    if (!dir.empty())
        env.push_back("PWD=" + dir);
    return env;
}

std::vector<char *> pointers(std::vector<std::string> &strings)
{
    std::vector<char *> result;
    result.reserve(strings.size() + 1);
    for (std::string &s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

class SpawnAttributes
{
public:
    SpawnAttributes()
    {
        posix_spawnattr_init(&attr);
        posix_spawn_file_actions_init(&actions);
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        sigdelset(&all, SIGKILL);
        sigdelset(&all, SIGSTOP);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &all);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    }
    ~SpawnAttributes()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    SpawnAttributes(const SpawnAttributes &) = delete;
    SpawnAttributes &operator=(const SpawnAttributes &) = delete;

    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
};

} // namespace

SpawnStarter::SpawnStarter(QObject *parent)
    : QObject(parent)
{
}

std::string SpawnStarter::FindOnPath(const std::string &program)
{
    const char *path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        if (!dir.empty() && dir.front() == '/') {
            std::string candidate = std::string(dir) + "/" + program;
            struct stat st {};
            if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string_view::npos)
            return std::string();
        dirs.remove_prefix(colon + 1);
    }
}

bool SpawnStarter::Start(const std::vector<std::string> &argv, const std::string &workingDir)
{
    if (argv.empty() || argv.front().empty())
        return false;
    const std::string program = argv.front().find('/') == std::string::npos ? FindOnPath(argv.front()) : argv.front();
    if (program.empty())
        return false;

    // Shells show PWD as it stands, so both take the folder without its
    // trailing "/".
    const std::string folder = workingDir.empty() ? std::string() : TrimmedFolder(workingDir);
    SpawnAttributes spawn;
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&spawn.actions, folder.c_str());

    std::vector<std::string> args = argv;
    std::vector<std::string> env = childEnvironment(folder);
    std::vector<char *> argp = pointers(args);
    std::vector<char *> envp = pointers(env);

    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &spawn.actions, &spawn.attr, argp.data(), envp.data()) != 0)
        return false;
    reapWhenDone(pid);
    return true;
}

void SpawnStarter::reapWhenDone(int pid)
{
    const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        // Kernels before 5.3 have no process descriptors: wait aside.
        std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
        return;
    }
    auto *notifier = new QSocketNotifier(pidfd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [notifier, pid, pidfd] {
        ::waitpid(pid, nullptr, WNOHANG);
        notifier->setEnabled(false);
        ::close(pidfd);
        notifier->deleteLater();
    });
}
