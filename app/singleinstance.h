#pragma once

#include "actions/droppage.h"

#include <QDBusConnection>
#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// One pelmoru runs per table. The one that runs owns a name on the session
// bus made from its table's key; a later start on the same table finds the
// name taken, calls the owner's one method with its request and ends. The
// bus lets only this user's processes in, frames the calls and times them
// out.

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

// No request's uri-list is longer.
inline constexpr std::size_t MaxInstanceRequest = 1024 * 1024;

// Where the running pelmoru takes requests: Open(s page, s uri_list, b hold),
// page one of "" (the page showing), "exe", "clip" or "dos".
inline constexpr char InstanceObjectPath[] = "/io/github/pelmoru/Pelmoru";
inline constexpr char InstanceInterface[] = "io.github.pelmoru.Pelmoru.Instance";
// The error of a call that is no request pelmoru takes.
inline constexpr char InstanceBadRequest[] = "io.github.pelmoru.Pelmoru.Error.BadRequest";

// The request a call's arguments carry; none when they make no request: an
// unknown page, a list over MaxInstanceRequest bytes or with other bytes
// than printable ASCII and line breaks (names travel percent-encoded), a
// hold with a page or with nothing to hold.
std::optional<InstanceRequest> RequestOfCall(const QString &page, const QString &uriList, bool hold);

// The key of a table: the folder that holds its pelmoru.dat, by device and
// inode, and the file's name there; a symbolic link at pelmoru.dat is
// followed first. Every way to the folder (a symbolic link, a bind mount)
// gives one key, and so does a file replaced by another of its name, as a
// save by rename does. Empty when the folder cannot be reached.
std::string TableKey(const std::string &tableDir);

// The bus name of the pelmoru of a key: io.github.pelmoru.Pelmoru.T and a
// hash of the key.
QString InstanceBusName(std::string_view key);

// How long a start waits for the pelmoru of its table to answer, while that
// one is still coming up or ending.
inline constexpr std::chrono::seconds HandOverPatience{10};

// A start's place among the starts on one table: the one pelmoru that runs
// on it, or a start that hands its request over and ends.
class InstanceStart
{
public:
    enum class Role {
        Instance,   // this start runs, and takes later starts' requests
        Alone,      // this start runs without taking any
        HandedOver, // the running pelmoru took the request: end
        Refused,    // the running pelmoru refused the request
        TooLong,    // the request is too long to hand over
        NoAnswer,   // the running pelmoru did not answer in time
    };
    using Handler = std::function<void(const InstanceRequest &request)>;

    // Becomes the owner of name on bus (one RequestName), or hands the
    // request to the owner, trying again until patience ends while that one
    // does not take requests. The instance's object is there from the moment
    // it owns the name; requests wait for Serve.
    static InstanceStart Claim(const QDBusConnection &bus, const QString &name, const InstanceRequest &request,
                               std::chrono::milliseconds patience = HandOverPatience);
    // The start on the table in tableDir, through the session bus: alone
    // when there is none. Call before any application object exists.
    static InstanceStart ForTable(const std::string &tableDir, const InstanceRequest &request);

    InstanceStart(InstanceStart &&) noexcept;
    ~InstanceStart();

    Role role() const { return m_role; }
    // The status this start ends with; none when it runs.
    std::optional<int> ExitStatus() const;
    // The one line this start says on stderr, with its line break; empty
    // when all went well. In the user's language once the translators are
    // installed.
    QString Line() const;

    // Passes the requests of later starts to handler, those that came
    // before first, in the order they came (Instance only). Calls reach the
    // object on turns of the event loop, and are answered before their
    // request is passed on.
    void Serve(Handler handler);
    // Takes no more requests; later starts wait until this run ends.
    void StopServing();

    class Object;

private:
    enum class Silence { NoBus, CannotServe, None };
    explicit InstanceStart(Role role, Silence why = Silence::None);

    Role m_role;
    Silence m_why;
    QDBusConnection m_bus{QString()};
    std::unique_ptr<Object> m_object;
};
