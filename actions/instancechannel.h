#pragma once

#include "actions/droppage.h"

#include <QString>

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QObject;

// One pelmoru runs per settings file. A later start in the same folder hands
// its request to the running one over a local socket and ends; the running
// one shows its window and takes the request as a drop.

// What a start asks of the running pelmoru: show the window, bring a page
// forward (none: keep the page showing) and drop a text/uri-list there (empty:
// nothing to drop). A hold request keeps the page and only holds the list's
// names, for a drag from the window.
struct InstanceRequest
{
    std::optional<DropPage> page;
    std::string uriList;
    bool hold = false;

    bool operator==(const InstanceRequest &) const = default;
};

// No message is longer: the header line and the uri-list together.
inline constexpr std::size_t MaxInstanceMessage = 1024 * 1024;

// The message of a request:
//   "pelmoru-instance 1 PAGE LENGTH\n" followed by LENGTH bytes of uri-list,
// PAGE one of showing, exe, clip, dos, or hold (the page showing; the names
// are held, not dropped; never an empty list). The uri-list holds printable
// ASCII and line breaks only: names travel percent-encoded.
std::string InstanceMessage(const InstanceRequest &request);

enum class MessageState { Incomplete, Complete, Malformed };

// Reads the bytes received so far. Complete fills request; Incomplete means
// more bytes may make a whole message; Malformed means no more bytes can:
// a foreign header, another version, an unknown page, a bad length, a hold
// with nothing to hold, a uri-list with other bytes, a message over the
// limit, or bytes after its end.
MessageState ParseInstanceMessage(std::string_view bytes, InstanceRequest &request);

// The settings file a start in startDir uses, with every link resolved.
// Empty when the folder has no name any more.
std::string CanonicalSettingsPath(const std::string &startDir);

// The key of the instance a start in startDir belongs to: an existing
// settings file by its device and inode, so that every spelling of it (a
// symbolic or hard link, a bind mount) finds the same pelmoru; a missing one
// by its canonical path. Empty when the folder has no name any more.
std::string InstanceKey(const std::string &startDir);

// A folder only this user can reach, for the socket, whose socket names a
// socket address can hold: $XDG_RUNTIME_DIR when it is a directory of this
// user's with mode 0700; else the folder pelmoru in $XDG_CACHE_HOME (or in
// $HOME/.cache), made 0700 (or made private again) when it is this user's
// in a folder no other user can write to. Never a folder of a shared one
// such as /tmp, where another user could claim the name first. Empty when
// none will do.
std::string PrivateRuntimeDir(const char *xdgRuntimeDir, const char *xdgCacheHome, const char *home, uid_t uid);

// Where the instance of one settings file listens, and the lock its owner
// holds for its whole run.
struct InstanceAddress
{
    std::string socketPath;
    std::string lockPath;
};

// The address for an instance key in a private folder: the names carry a
// hash of the key.
InstanceAddress InstanceAddressFor(const std::string &runtimeDir, std::string_view key);

// The lock of an instance, held from the start that becomes the instance to
// its end; the system lets go of it however the process ends.
class InstanceLock
{
public:
    explicit InstanceLock(std::string path);
    // Lets go of the lock, removing its file when held.
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Takes the lock when nobody holds it; true once it is held. The lock is
    // the one of the file at the path now: a holder that ends removes its
    // file while still holding it, and a start that locked the removed file
    // tries the new one.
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
// only, reads them without ever waiting, gives each a time limit, answers
// each whole message "ok" or "error" and passes every valid request on;
// connections of other users, and those over the limit, are closed without
// an answer.
class InstanceServer
{
public:
    using Handler = std::function<void(const InstanceRequest &request)>;

    explicit InstanceServer(std::string socketPath, Handler handler = {});
    ~InstanceServer();
    InstanceServer(const InstanceServer &) = delete;
    InstanceServer &operator=(const InstanceServer &) = delete;

    // Starts listening; a socket file left by an ended instance is replaced.
    // Call only while holding the instance's lock. False when it cannot.
    // Connections wait in the system's queue until the server serves: at
    // once when it has a handler and the application object exists.
    bool Listen();
    // Takes the waiting connections and those to come, passing requests to
    // handler. Needs the application object.
    void Serve(Handler handler);
    // Stops taking requests, and removes the socket file.
    void Close();

    // How long one connection may take to send its message.
    void SetConnectionTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    // Connections open at the same time; more are closed at once.
    static constexpr int MaxConnections = 8;

private:
    class Connection;

    void serve();
    void takeConnections();
    void read(Connection *connection);
    void drop(Connection *connection);

    std::string m_socketPath;
    Handler m_handler;
    int m_listener = -1;
    // Parent of the listening notifier and of the connections; gone when
    // the server closes.
    QObject *m_root = nullptr;
    std::chrono::milliseconds m_timeout{5000};
    int m_connections = 0;
};

// How long a start waits for the pelmoru of its settings file to answer,
// while that one is still coming up or busy.
inline constexpr std::chrono::seconds HandOverPatience{10};

// A start's place among the starts on one settings file: the one pelmoru
// that runs on it, or a start that hands its request over and ends.
class InstanceStart
{
public:
    enum class Role {
        Instance,   // this start runs, and listens for later starts
        Alone,      // this start runs without a channel
        HandedOver, // the running pelmoru took the request: end
        Refused,    // the running pelmoru refused the request
        TooLong,    // the request is too long to hand over
        NoAnswer,   // the running pelmoru did not answer in time
    };

    // Becomes the instance at address, or hands the message to the pelmoru
    // that is, trying until patience ends while that one is busy or coming
    // up. The instance listens at once (requests wait for Serve); if it
    // cannot, it lets go of the lock and runs alone, so that no later start
    // waits on it.
    static InstanceStart Claim(const InstanceAddress &address, std::string_view message,
                               std::chrono::milliseconds patience = HandOverPatience);
    // The start in startDir, through this user's private folder (from
    // XDG_RUNTIME_DIR, XDG_CACHE_HOME and HOME): alone when it has none.
    static InstanceStart ForStartDir(const std::string &startDir, const InstanceRequest &request);

    InstanceStart(InstanceStart &&) noexcept;
    InstanceStart &operator=(InstanceStart &&) noexcept;
    // Closes the server, then lets go of the lock and removes its file.
    ~InstanceStart();

    Role role() const { return m_role; }
    // The status this start ends with; none when it runs.
    std::optional<int> ExitStatus() const;
    // The one line this start says on stderr, with its line break; empty
    // when all went well. In the user's language once the translators are
    // installed.
    QString Line() const;

    // Starts taking later starts' requests (Instance only). Needs the
    // application object.
    void Serve(InstanceServer::Handler handler);
    // Takes no more requests; later starts wait until this run ends.
    void StopServing();

private:
    enum class Silence { NoChannel, CannotListen, None };
    InstanceStart(Role role, Silence why = Silence::None);

    Role m_role;
    Silence m_why;
    std::unique_ptr<InstanceLock> m_lock;
    std::unique_ptr<InstanceServer> m_server;
};
