#pragma once

#include "actions/dropactions.h"

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QLocalServer;
class QLocalSocket;

// One pelmoru runs per settings file. A later start in the same folder hands
// its request to the running one over a local socket and ends; the running
// one shows its window and takes the request as a drop.

// What a start asks of the running pelmoru: show the window, bring a page
// forward (none: keep the page showing) and drop a text/uri-list there (empty:
// nothing to drop).
struct InstanceRequest
{
    std::optional<DropPage> page;
    std::string uriList;

    bool operator==(const InstanceRequest &) const = default;
};

// No message is longer: the header line and the uri-list together.
inline constexpr std::size_t MaxInstanceMessage = 1024 * 1024;

// The message of a request:
//   "pelmoru-instance 1 PAGE LENGTH\n" followed by LENGTH bytes of uri-list,
// PAGE one of showing, exe, clip, dos. The uri-list holds printable ASCII and
// line breaks only: names travel percent-encoded.
std::string InstanceMessage(const InstanceRequest &request);

enum class MessageState { Incomplete, Complete, Malformed };

// Reads the bytes received so far. Complete fills request; Incomplete means
// more bytes may make a whole message; Malformed means no more bytes can:
// a foreign header, another version, an unknown page, a bad length, a
// uri-list with other bytes, a message over the limit, or bytes after its end.
MessageState ParseInstanceMessage(std::string_view bytes, InstanceRequest &request);

// The settings file a start in startDir uses, with every link resolved: the
// key of its instance. Empty when the folder has no name any more.
std::string CanonicalSettingsPath(const std::string &startDir);

// A folder only this user can reach, for the socket: $XDG_RUNTIME_DIR when it
// is a directory of this user's with mode 0700, else tmpDir/pelmoru-UID,
// made (or made private again) when it is this user's. Empty when neither
// will do, or when the socket's path would not fit a socket address.
std::string PrivateRuntimeDir(const char *xdgRuntimeDir, uid_t uid, const std::string &tmpDir = "/tmp");

// Where the instance of one settings file listens, and the lock its owner
// holds for its whole run.
struct InstanceAddress
{
    std::string socketPath;
    std::string lockPath;
};

// The address for a canonical settings path in a private folder: the names
// carry a hash of the path.
InstanceAddress InstanceAddressFor(const std::string &runtimeDir, std::string_view canonicalSettingsPath);

// The lock of an instance, held from the start that becomes the instance to
// its end; the system lets go of it however the process ends.
class InstanceLock
{
public:
    explicit InstanceLock(std::string path);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Takes the lock when nobody holds it; true once it is held.
    bool TryTake();
    bool Held() const { return m_fd >= 0; }

private:
    std::string m_path;
    int m_fd = -1;
};

enum class HandOver {
    Delivered,  // the running pelmoru took the request
    NoInstance, // nobody listens at the address
    Refused,    // it answered that it cannot take the request
    NoAnswer,   // it closed the connection, or did not answer in time
};

// Hands a message to the pelmoru listening at socketPath and waits, at most
// until the deadline, for its answer. Plain system calls: this runs before
// the program has an application object, and costs one failed connect when
// no pelmoru runs.
HandOver HandToRunningInstance(const std::string &socketPath, std::string_view message,
                               std::chrono::steady_clock::time_point deadline);

// The listening end, in the running pelmoru. Takes connections of this user
// only, reads them without ever waiting, gives each a time limit, and passes
// every whole, valid request on; anything else is dropped unread.
class InstanceServer
{
public:
    using Handler = std::function<void(const InstanceRequest &request)>;

    InstanceServer(std::string socketPath, Handler handler);
    ~InstanceServer();
    InstanceServer(const InstanceServer &) = delete;
    InstanceServer &operator=(const InstanceServer &) = delete;

    // Starts listening; a socket file left by an ended instance is replaced.
    // Call only while holding the instance's lock. False when it cannot.
    bool Listen();
    // Stops taking requests, and removes the socket file.
    void Close();

    // How long one connection may take to send its message.
    void SetConnectionTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    // Connections open at the same time; more are closed at once.
    static constexpr int MaxConnections = 8;

private:
    void takeConnection();
    void read(QLocalSocket *socket);
    void drop(QLocalSocket *socket);

    std::string m_socketPath;
    Handler m_handler;
    QLocalServer *m_server = nullptr;
    std::chrono::milliseconds m_timeout{5000};
    int m_connections = 0;
};
