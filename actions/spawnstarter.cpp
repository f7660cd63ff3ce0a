#include "actions/spawnstarter.h"

#include "actions/nameanalysis.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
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

SpawnStarter::SpawnStarter(Spawner spawner, std::chrono::milliseconds atOnce)
    : m_spawn(std::move(spawner))
    , m_atOnce(atOnce)
    , m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_wake < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
}

SpawnStarter::~SpawnStarter()
{
    // Starts already handed over are still made.
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    wake();
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_wake);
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
            struct stat st = {};
            if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string_view::npos)
            return std::string();
        dirs.remove_prefix(colon + 1);
    }
}

int SpawnStarter::Spawn(const std::vector<std::string> &argv, const std::string &workingDir)
{
    if (argv.empty() || argv.front().empty())
        return 0;
    const std::string program = argv.front().find('/') == std::string::npos ? FindOnPath(argv.front()) : argv.front();
    if (program.empty())
        return 0;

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
        return 0;
    return pid;
}

bool SpawnStarter::Start(const std::vector<std::string> &argv, const std::string &workingDir)
{
    const int pid = m_spawn(argv, workingDir);
    if (pid == 0)
        return false;
    handChild(pid);
    return true;
}

void SpawnStarter::StartAside(const std::vector<std::string> &argv, const std::string &workingDir,
                              const std::vector<std::string> &fallbacks)
{
    Request request{{argv}, workingDir, false, {}};
    for (const std::string &program : fallbacks) {
        request.choices.push_back(argv);
        request.choices.back().front() = program;
    }
    handRequest(std::move(request));
}

void SpawnStarter::StartFirstOf(const std::vector<std::vector<std::string>> &choices, const std::string &workingDir,
                                const std::function<void()> &failed)
{
    handRequest(Request{choices, workingDir, true, failed});
}

// Waits while the thread has MostPending starts still to make.
void SpawnStarter::handRequest(Request request)
{
    startThread();
    {
        std::unique_lock lock(m_mutex);
        m_made.wait(lock, [this] { return m_pending < MostPending; });
        ++m_pending;
        m_requests.push_back(std::make_shared<const Request>(std::move(request)));
    }
    wake();
}

void SpawnStarter::handChild(int pid)
{
    {
        const std::lock_guard lock(m_mutex);
        m_started.push_back(pid);
    }
    // The child has started whatever happens here: when no thread can be
    // made now, the next start's thread reaps it.
    try {
        startThread();
    } catch (const std::system_error &) {
    }
    wake();
}

// The thread is made by the first start: most runs of the window make none,
// or none for a long while. A thread that cannot be made is tried again by
// the next start.
void SpawnStarter::startThread()
{
    std::call_once(m_threadMade, [this] { m_thread = std::thread([this] { run(); }); });
}

void SpawnStarter::wake()
{
    const std::uint64_t one = 1;
    while (::write(m_wake, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void SpawnStarter::run()
{
    // Signals are the other threads' business.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);

    std::vector<pollfd> watched;
    bool stopping = false;
    while (!stopping) {
        // Whatever a round throws (no memory, no thread to wait aside), a
        // round a moment later serves what is left: the window's starts never
        // wait for a thread that has ended.
        try {
            waitForWork(watched);
            reapEnded(watched);
            stopping = serveHandedOver();
        } catch (...) {
            ::usleep(10000);
            wake();
        }
    }
    for (const Child &child : m_children)
        ::close(child.pidfd);
}

// Sleeps until a start or a child is handed over, or a child ends. When poll
// itself fails (more descriptors than the limit allows, no memory), it
// sleeps a moment instead, and every child is looked at.
void SpawnStarter::waitForWork(std::vector<pollfd> &watched)
{
    watched.assign(1, pollfd{m_wake, POLLIN, 0});
    for (const Child &child : m_children)
        watched.push_back(pollfd{child.pidfd, POLLIN, 0});
    // A chain whose time runs out wakes the thread to let it go.
    int timeout = -1;
    const auto now = std::chrono::steady_clock::now();
    for (const auto &[pid, chain] : m_chains) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(chain.until - now).count();
        const int ms = int(std::clamp<long long>(left, 0, 60000));
        timeout = timeout < 0 ? ms : std::min(timeout, ms);
    }
    while (::poll(watched.data(), nfds_t(watched.size()), timeout) < 0) {
        if (errno == EINTR)
            continue;
        for (pollfd &fd : watched)
            fd.revents = POLLIN;
        ::usleep(10000);
        return;
    }
}

// Reaps the children that ended. One that was a choice of StartFirstOf and
// ended at once with a failure gives way to the next choice.
void SpawnStarter::reapEnded(const std::vector<pollfd> &watched)
{
    const auto now = std::chrono::steady_clock::now();
    std::vector<Chain> givingWay;
    for (std::size_t i = watched.size(); i-- > 1;) {
        if (watched[i].revents == 0)
            continue;
        const Child child = m_children[i - 1];
        int reaped = 0;
        int status = 0;
        do {
            reaped = ::waitpid(child.pid, &status, WNOHANG);
        } while (reaped < 0 && errno == EINTR);
        // 0: it runs on, and stays watched. ECHILD: someone else has reaped it.
        if (reaped == 0)
            continue;
        ::close(child.pidfd);
        m_children.erase(m_children.begin() + std::ptrdiff_t(i - 1));
        const auto chain = m_chains.find(child.pid);
        if (chain == m_chains.end())
            continue;
        const bool failed = reaped > 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        if (failed && now <= chain->second.until)
            givingWay.push_back(chain->second);
        m_chains.erase(chain);
    }
    std::erase_if(m_chains, [now](const auto &entry) { return entry.second.until < now; });
    for (const Chain &chain : givingWay)
        tryFrom(chain.request, chain.next);
}

// Makes the starts handed over and watches the children handed back. Returns
// whether the starter is ending.
bool SpawnStarter::serveHandedOver()
{
    std::uint64_t rings = 0;
    while (::read(m_wake, &rings, sizeof rings) < 0 && errno == EINTR) {
    }
    std::deque<std::shared_ptr<const Request>> requests;
    std::deque<int> started;
    bool stopping = false;
    {
        const std::lock_guard lock(m_mutex);
        requests.swap(m_requests);
        started.swap(m_started);
        stopping = m_stopping;
    }
    // Each child started hands itself back, to be watched the next round.
    for (const std::shared_ptr<const Request> &request : requests)
        make(request);
    try {
        while (!started.empty()) {
            watch(started.front());
            started.pop_front();
        }
    } catch (...) {
        // The children not watched yet wait for the next round.
        const std::lock_guard lock(m_mutex);
        m_started.insert(m_started.begin(), started.begin(), started.end());
        throw;
    }
    return stopping;
}

void SpawnStarter::make(const std::shared_ptr<const Request> &request)
{
    tryFrom(request, 0);
    {
        const std::lock_guard lock(m_mutex);
        --m_pending;
    }
    m_made.notify_all();
}

// Starts the first choice from first on that starts; a watched one keeps the
// rest for the time it may still end at once.
void SpawnStarter::tryFrom(const std::shared_ptr<const Request> &request, std::size_t first)
{
    try {
        for (std::size_t i = first; i < request->choices.size(); ++i) {
            int pid = 0;
            try {
                pid = m_spawn(request->choices[i], request->workingDir);
            } catch (...) {
                // A start that throws (no memory, say) is a start that failed.
            }
            if (pid == 0)
                continue;
            if (request->watched)
                m_chains[pid] = Chain{request, i + 1, std::chrono::steady_clock::now() + m_atOnce};
            handChild(pid);
            return;
        }
        if (request->failed)
            request->failed();
    } catch (...) {
        // Nothing more can be done for this request.
    }
}

void SpawnStarter::watch(int pid)
{
    m_children.reserve(m_children.size() + 1);
    const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        m_children.push_back(Child{pid, pidfd});
        return;
    }
    // Kernels before 5.3 have no process descriptors, and a process out of
    // descriptors gets none: wait aside, and take the start for one that
    // worked.
    m_chains.erase(pid);
    std::thread([pid] {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}
