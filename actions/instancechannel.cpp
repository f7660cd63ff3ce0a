#include "actions/instancechannel.h"

#include "settings/settingsfile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr std::string_view Magic = "pelmoru-instance";
constexpr std::string_view Version = "1";
// The header line is never longer, with its line break.
constexpr std::size_t MaxHeader = 64;
// "pelmoru-" and 32 hexadecimal digits.
constexpr std::size_t KeyLength = 40;
constexpr std::string_view SocketSuffix = ".socket";
constexpr std::string_view HoldWord = "hold";
constexpr std::string_view LockSuffix = ".lock";

std::string_view pageWord(const std::optional<DropPage> &page)
{
    if (!page)
        return "showing";
    switch (*page) {
    case DropPage::Exe:
        return "exe";
    case DropPage::Clip:
        return "clip";
    case DropPage::Dos:
        return "dos";
    }
    return "showing";
}

bool pageOfWord(std::string_view word, std::optional<DropPage> &page)
{
    for (const std::optional<DropPage> candidate : {std::optional<DropPage>(), std::optional(DropPage::Exe),
                                                    std::optional(DropPage::Clip), std::optional(DropPage::Dos)}) {
        if (word == pageWord(candidate)) {
            page = candidate;
            return true;
        }
    }
    return false;
}

// A length in plain decimal: digits only, no sign, no leading zero.
bool lengthOfWord(std::string_view word, std::size_t &length)
{
    if (word.empty() || word.size() > 8 || (word.size() > 1 && word.front() == '0'))
        return false;
    length = 0;
    for (const char c : word) {
        if (c < '0' || c > '9')
            return false;
        length = length * 10 + std::size_t(c - '0');
    }
    return true;
}

bool uriListByte(char c)
{
    return c == '\r' || c == '\n' || (c > ' ' && c <= '~');
}

// The header's words, split at single blanks; false when there are not four.
bool headerWords(std::string_view header, std::string_view (&words)[4])
{
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t blank = header.find(' ');
        if ((i < 3) == (blank == std::string_view::npos))
            return false;
        words[i] = header.substr(0, blank);
        if (words[i].empty())
            return false;
        header = i < 3 ? header.substr(blank + 1) : std::string_view();
    }
    return true;
}

// A folder that is this user's and 0700, reached without following a link
// at its last part; with repair, a folder of this user's with other modes is
// made 0700.
bool privateDir(const std::string &dir, uid_t uid, bool repair)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st = {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid;
    if (ok && (st.st_mode & 07777) != 0700)
        ok = repair && ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return ok;
}

// A folder in which no other user can put or replace a name: this user's or
// root's, writable by its owner only.
bool nobodyElseWrites(const std::string &dir, uid_t uid)
{
    struct stat st = {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_uid == uid || st.st_uid == 0)
        && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A socket in the folder can have its name: the whole path fits a socket
// address. The name's bytes go to the system as they are, in any encoding.
bool socketNameWorks(const std::string &dir)
{
    return dir.size() + 1 + KeyLength + SocketSuffix.size() < sizeof(sockaddr_un::sun_path);
}

// A folder made with the given mode unless it is there.
bool madeOrThere(const std::string &dir)
{
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

int remainingMs(std::chrono::steady_clock::time_point deadline)
{
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() <= 0 ? 0 : int(std::min<long long>(left.count(), INT_MAX));
}

// Waits for the socket to be ready for events; false at the deadline.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline)
{
    while (true) {
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, remainingMs(deadline));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// The user on the other end of a local connection is this process's user.
bool fromThisUser(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && size == sizeof credentials
        && credentials.uid == ::geteuid();
}

} // namespace

std::string InstanceMessage(const InstanceRequest &request)
{
    std::string message(Magic);
    message += ' ';
    message += Version;
    message += ' ';
    message += request.hold ? HoldWord : pageWord(request.page);
    message += ' ';
    message += std::to_string(request.uriList.size());
    message += '\n';
    message += request.uriList;
    return message;
}

MessageState ParseInstanceMessage(std::string_view bytes, InstanceRequest &request)
{
    if (bytes.size() > MaxInstanceMessage)
        return MessageState::Malformed;
    // A foreign sender is turned away at its first bytes.
    const std::size_t known = std::min(bytes.size(), Magic.size() + 1);
    if (bytes.substr(0, known) != (std::string(Magic) + ' ').substr(0, known))
        return MessageState::Malformed;
    const std::size_t lineEnd = bytes.find('\n');
    if (lineEnd == std::string_view::npos)
        return bytes.size() < MaxHeader ? MessageState::Incomplete : MessageState::Malformed;
    if (lineEnd + 1 > MaxHeader)
        return MessageState::Malformed;

    std::string_view words[4];
    std::optional<DropPage> page;
    std::size_t length = 0;
    if (!headerWords(bytes.substr(0, lineEnd), words) || words[1] != Version)
        return MessageState::Malformed;
    const bool hold = words[2] == HoldWord;
    if ((!hold && !pageOfWord(words[2], page)) || !lengthOfWord(words[3], length)
        || length > MaxInstanceMessage - (lineEnd + 1) || (hold && length == 0))
        return MessageState::Malformed;

    const std::string_view body = bytes.substr(lineEnd + 1);
    if (body.size() > length || !std::all_of(body.begin(), body.end(), uriListByte))
        return MessageState::Malformed;
    if (body.size() < length)
        return MessageState::Incomplete;
    request.page = page;
    request.hold = hold;
    request.uriList.assign(body);
    return MessageState::Complete;
}

std::string CanonicalSettingsPath(const std::string &startDir)
{
    char *resolved = ::realpath(startDir.c_str(), nullptr);
    if (resolved == nullptr)
        return std::string();
    const std::string path = SettingsPathFor(resolved);
    std::free(resolved);
    return path;
}

std::string InstanceKey(const std::string &startDir)
{
    const std::string path = CanonicalSettingsPath(startDir);
    if (path.empty())
        return path;
    struct stat st = {};
    if (::stat(path.c_str(), &st) != 0)
        return path;
    return "file " + std::to_string(st.st_dev) + ' ' + std::to_string(st.st_ino);
}

std::string PrivateRuntimeDir(const char *xdgRuntimeDir, const char *xdgCacheHome, const char *home, uid_t uid)
{
    if (xdgRuntimeDir != nullptr && xdgRuntimeDir[0] == '/') {
        const std::string dir(xdgRuntimeDir);
        if (socketNameWorks(dir) && privateDir(dir, uid, false))
            return dir;
    }
    std::string cache;
    if (xdgCacheHome != nullptr && xdgCacheHome[0] == '/')
        cache = xdgCacheHome;
    else if (home != nullptr && home[0] == '/')
        cache = std::string(home) + "/.cache";
    else
        return std::string();
    // A missing cache folder is made as the desktop's rules ask: the user's
    // alone.
    const std::string dir = cache + "/pelmoru";
    if (!socketNameWorks(dir) || !madeOrThere(cache) || !nobodyElseWrites(cache, uid) || !madeOrThere(dir))
        return std::string();
    return privateDir(dir, uid, true) ? dir : std::string();
}

InstanceAddress InstanceAddressFor(const std::string &runtimeDir, std::string_view key)
{
    const QByteArray hash
        = QCryptographicHash::hash(QByteArrayView(key.data(), qsizetype(key.size())), QCryptographicHash::Sha256);
    const std::string stem = runtimeDir + "/pelmoru-" + hash.toHex().left(KeyLength - 8).toStdString();
    return {stem + std::string(SocketSuffix), stem + std::string(LockSuffix)};
}

InstanceLock::InstanceLock(std::string path)
    : m_path(std::move(path))
{
}

InstanceLock::~InstanceLock()
{
    if (m_fd < 0)
        return;
    // Removed while still held: a start that opened this file before and
    // locks it now finds that it is no longer the file at the path.
    ::unlink(m_path.c_str());
    ::close(m_fd);
}

bool InstanceLock::TryTake()
{
    if (m_fd >= 0)
        return true;
    // A holder that ended removed the file this start locked: once more,
    // with the file there now. Twice is rare; three times, a busy folder.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Close-on-exec: a started program must not keep the lock after pelmoru.
        const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        struct stat held = {};
        struct stat there = {};
        if (::fstat(fd, &held) == 0 && ::lstat(m_path.c_str(), &there) == 0 && held.st_dev == there.st_dev
            && held.st_ino == there.st_ino) {
            m_fd = fd;
            return true;
        }
        ::close(fd);
    }
    return false;
}

HandOver HandToRunningInstance(const std::string &socketPath, std::string_view message,
                               std::chrono::steady_clock::time_point deadline)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path)
        return HandOver::NoInstance;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return HandOver::NoInstance;
    const auto closeSocket = qScopeGuard([fd] { ::close(fd); });

    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        // A full queue is a pelmoru that is there but busy.
        return errno == EAGAIN ? HandOver::NoAnswer : HandOver::NoInstance;
    }

    while (!message.empty()) {
        const ssize_t sent = ::send(fd, message.data(), message.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            message.remove_prefix(std::size_t(sent));
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && errno == EAGAIN) {
            if (!waitFor(fd, POLLOUT, deadline))
                return HandOver::NoAnswer;
        } else {
            return HandOver::NoAnswer;
        }
    }

    std::string answer;
    char buffer[16];
    while (answer.find('\n') == std::string::npos && answer.size() < 16) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            answer.append(buffer, std::size_t(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else if (got < 0 && errno == EAGAIN) {
            if (!waitFor(fd, POLLIN, deadline))
                return HandOver::NoAnswer;
        } else {
            break;
        }
    }
    if (answer == "ok\n")
        return HandOver::Delivered;
    if (answer == "error\n")
        return HandOver::Refused;
    return HandOver::NoAnswer;
}

// One connection of a later start: its socket, what it sent so far, and
// its time limit. Closes the socket when it goes.
class InstanceServer::Connection : public QObject
{
public:
    Connection(int fd, QObject *parent)
        : QObject(parent)
        , fd(fd)
        , notifier(fd, QSocketNotifier::Read)
    {
        timer.setSingleShot(true);
    }

    ~Connection() override { ::close(fd); }

    const int fd;
    QSocketNotifier notifier;
    QTimer timer;
    std::string received;
};

InstanceServer::InstanceServer(std::string socketPath, Handler handler)
    : m_socketPath(std::move(socketPath))
    , m_handler(std::move(handler))
{
}

InstanceServer::~InstanceServer()
{
    Close();
}

bool InstanceServer::Listen()
{
    Close();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (m_socketPath.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, m_socketPath.c_str(), m_socketPath.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // Whoever holds the lock owns the address: a socket file there now was
    // left by an instance that ended without removing it.
    ::unlink(m_socketPath.c_str());
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::listen(fd, MaxConnections) != 0) {
        ::close(fd);
        return false;
    }
    m_listener = fd;
    if (m_handler && QCoreApplication::instance() != nullptr)
        serve();
    return true;
}

void InstanceServer::Serve(Handler handler)
{
    m_handler = std::move(handler);
    if (m_listener >= 0 && m_root == nullptr)
        serve();
}

void InstanceServer::serve()
{
    m_root = new QObject;
    // Level-triggered: connections that waited in the queue are taken on the
    // first turn of the event loop.
    auto *notifier = new QSocketNotifier(m_listener, QSocketNotifier::Read, m_root);
    QObject::connect(notifier, &QSocketNotifier::activated, m_root, [this] { takeConnections(); });
}

void InstanceServer::Close()
{
    if (m_listener < 0)
        return;
    // The connections go with their parent, closing their sockets, and
    // requests not yet handled with it.
    delete m_root;
    m_root = nullptr;
    m_connections = 0;
    ::close(m_listener);
    m_listener = -1;
    ::unlink(m_socketPath.c_str());
}

void InstanceServer::takeConnections()
{
    while (true) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (m_connections >= MaxConnections || !fromThisUser(fd)) {
            ::close(fd);
            continue;
        }
        ++m_connections;
        auto *connection = new Connection(fd, m_root);
        QObject::connect(&connection->notifier, &QSocketNotifier::activated, connection,
                         [this, connection] { read(connection); });
        QObject::connect(&connection->timer, &QTimer::timeout, connection, [this, connection] { drop(connection); });
        connection->timer.start(m_timeout);
    }
}

void InstanceServer::read(Connection *connection)
{
    // Never more than one byte over the limit: enough to know it is over.
    char buffer[4096];
    bool ended = false;
    while (connection->received.size() <= MaxInstanceMessage) {
        const std::size_t room = std::min(sizeof buffer, MaxInstanceMessage + 1 - connection->received.size());
        const ssize_t got = ::recv(connection->fd, buffer, room, 0);
        if (got > 0) {
            connection->received.append(buffer, std::size_t(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
    }
    InstanceRequest request;
    const MessageState state = ParseInstanceMessage(connection->received, request);
    if (state == MessageState::Incomplete) {
        // A sender that stopped half-way gets no answer.
        if (ended)
            drop(connection);
        return;
    }
    const std::string_view answer = state == MessageState::Complete ? "ok\n" : "error\n";
    ::send(connection->fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    drop(connection);
    if (state == MessageState::Complete) {
        // The request runs on its own turn of the event loop: whatever it
        // shows, the connections are never held up by it.
        QMetaObject::invokeMethod(
            m_root, [handler = m_handler, request] { handler(request); }, Qt::QueuedConnection);
    }
}

void InstanceServer::drop(Connection *connection)
{
    connection->notifier.setEnabled(false);
    connection->timer.stop();
    // Closed at once: the other end sees the end of the answer now.
    ::shutdown(connection->fd, SHUT_RDWR);
    --m_connections;
    connection->deleteLater();
}

InstanceStart::InstanceStart(Role role, Silence why)
    : m_role(role)
    , m_why(why)
{
}

InstanceStart::InstanceStart(InstanceStart &&) noexcept = default;
InstanceStart &InstanceStart::operator=(InstanceStart &&) noexcept = default;

InstanceStart::~InstanceStart()
{
    // The socket goes while the lock is held: once it is let go, the next
    // start may already listen at the same name.
    m_server.reset();
    m_lock.reset();
}

InstanceStart InstanceStart::Claim(const InstanceAddress &address, std::string_view message,
                                   std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    auto lock = std::make_unique<InstanceLock>(address.lockPath);
    const bool tooLong = message.size() > MaxInstanceMessage;
    while (true) {
        const HandOver result
            = tooLong ? HandOver::NoInstance : HandToRunningInstance(address.socketPath, message, deadline);
        if (result == HandOver::Delivered)
            return InstanceStart(Role::HandedOver);
        if (result == HandOver::Refused)
            return InstanceStart(Role::Refused);
        if (lock->TryTake()) {
            auto server = std::make_unique<InstanceServer>(address.socketPath);
            if (!server->Listen()) {
                // Nobody could reach this run: later starts are not kept
                // waiting on its lock.
                return InstanceStart(Role::Alone, Silence::CannotListen);
            }
            InstanceStart start(Role::Instance);
            start.m_lock = std::move(lock);
            start.m_server = std::move(server);
            return start;
        }
        if (tooLong)
            return InstanceStart(Role::TooLong);
        if (std::chrono::steady_clock::now() >= deadline)
            return InstanceStart(Role::NoAnswer);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

InstanceStart InstanceStart::ForStartDir(const std::string &startDir, const InstanceRequest &request)
{
    const std::string key = InstanceKey(startDir);
    const std::string runtimeDir = PrivateRuntimeDir(std::getenv("XDG_RUNTIME_DIR"), std::getenv("XDG_CACHE_HOME"),
                                                     std::getenv("HOME"), ::geteuid());
    if (key.empty() || runtimeDir.empty())
        return InstanceStart(Role::Alone, Silence::NoChannel);
    return Claim(InstanceAddressFor(runtimeDir, key), InstanceMessage(request));
}

std::optional<int> InstanceStart::ExitStatus() const
{
    switch (m_role) {
    case Role::Instance:
    case Role::Alone:
        return std::nullopt;
    case Role::HandedOver:
        return 0;
    case Role::Refused:
    case Role::TooLong:
    case Role::NoAnswer:
        return 1;
    }
    return 1;
}

QString InstanceStart::Line() const
{
    switch (m_role) {
    case Role::Instance:
    case Role::HandedOver:
        return QString();
    case Role::Alone:
        return m_why == Silence::NoChannel
            ? QCoreApplication::translate("InstanceChannel",
                                          "pelmoru: 起動どうしをつなぐ自分だけのフォルダがないので、同じ "
                                          "pelmoru.dat の pelmoru がほかに動いていても分かりません\n")
            : QCoreApplication::translate("InstanceChannel", "pelmoru: ほかの起動からの要求を受け付けられません\n");
    case Role::Refused:
        return QCoreApplication::translate("InstanceChannel",
                                           "pelmoru: このフォルダで動いている pelmoru が要求を受け付けません\n");
    case Role::TooLong:
        return QCoreApplication::translate("InstanceChannel",
                                           "pelmoru: 名前が長すぎて、このフォルダで動いている pelmoru に渡せません\n");
    case Role::NoAnswer:
        return QCoreApplication::translate("InstanceChannel",
                                           "pelmoru: このフォルダで動いている pelmoru が応答しません\n");
    }
    return QString();
}

void InstanceStart::Serve(InstanceServer::Handler handler)
{
    if (m_server != nullptr)
        m_server->Serve(std::move(handler));
}

void InstanceStart::StopServing()
{
    if (m_server != nullptr)
        m_server->Close();
}
