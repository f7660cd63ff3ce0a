/*
 * Decides through a D-Bus name whether a start runs or gives its request to the process already
 * running on the same folder. ForTable turns the folder into a key and a bus name; Claim then
 * registers an object, asks for the name and, while another process owns it, calls Open there
 * until a single deadline. On the owner's side handleMessage checks the arguments with
 * RequestOfCall, replies, and passes the request to the handler or queues it until Serve.
 * PageWords is read in both directions, so sender and receiver share one set of words.
 */
#include "app/singleinstance.h"

#include "actions/sessionbus.h"
#include "settings/settingsfile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr char OpenMethod[] = "Open";
// RequestName's flag and answers (the D-Bus specification's numbers).
constexpr uint DoNotQueue = 4;
constexpr uint PrimaryOwner = 1;
constexpr uint AlreadyOwner = 4;

// The pages' words in a call; "" is the page showing.
constexpr std::pair<DropPage, const char *> PageWords[]
    = {{DropPage::Exe, "exe"}, {DropPage::Clip, "clip"}, {DropPage::Dos, "dos"}};

QString PageWord(const std::optional<DropPage> &page)
{
    for (const auto &[each, word] : PageWords) {
        if (page == each)
            return QLatin1String(word);
    }
    // An empty optional equals no entry of the table, so a request without a page ends here.
    return QString();
}

bool uriListChar(QChar c)
{
    // Space lies below the range, so only 0x21 to 0x7E and the two line break characters pass.
    // Each is one byte in Latin-1, which lets RequestOfCall compare the character count with a
    // limit in bytes.
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || (c > QLatin1Char(' ') && c <= QLatin1Char('~'));
}

int remainingMs(std::chrono::steady_clock::time_point deadline)
{
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The result is at least 1 because QtDBus takes -1 as its default timeout: a deadline 5 ms in
    // the past gives 1, not -5. The upper bound keeps the conversion to int in range.
    return int(std::clamp<long long>(left.count(), 1, 1000 * 1000));
}

// Calls the owner of name with the request and waits for its answer at most
// until the deadline: HandedOver or Refused. None: it has no such object (a
// pelmoru whose window closed), it is gone, or it did not answer in time.
std::optional<InstanceStart::Role> handTo(const QDBusConnection &bus, const QString &name,
                                          const InstanceRequest &request,
                                          std::chrono::steady_clock::time_point deadline)
{
    QDBusMessage call = QDBusMessage::createMethodCall(name, QLatin1String(InstanceObjectPath),
                                                       QLatin1String(InstanceInterface), QLatin1String(OpenMethod));
    // RequestOfCall refuses a hold that names a page, so the page is left out for one. fromLatin1
    // maps each byte to one character: a raw byte 0xE3 arrives as U+00E3, fails uriListChar and
    // comes back as Refused.
    call << (request.hold ? QString() : PageWord(request.page)) << QString::fromLatin1(request.uriList) << request.hold;
    const QDBusMessage answer = bus.call(call, QDBus::Block, remainingMs(deadline));
    if (answer.type() == QDBusMessage::ReplyMessage)
        return InstanceStart::Role::HandedOver;
    if (answer.errorName() == QLatin1String(InstanceBadRequest))
        return InstanceStart::Role::Refused;
    return std::nullopt;
}

} // namespace

std::optional<InstanceRequest> RequestOfCall(const QString &page, const QString &uriList, bool hold)
{
    InstanceRequest request;
    request.hold = hold;
    bool known = page.isEmpty();
    for (const auto &[each, word] : PageWords) {
        if (page == QLatin1String(word)) {
            request.page = each;
            known = true;
        }
    }
    // For example, page "clip" with an empty list and no hold is accepted and only names the page,
    // while "clip" with a list and hold set gives none. The size is tested before the characters,
    // so an oversized list is not scanned.
    if (!known || std::size_t(uriList.size()) > MaxInstanceRequest
        || !std::all_of(uriList.begin(), uriList.end(), uriListChar) || (hold && (request.page || uriList.isEmpty())))
        return std::nullopt;
    request.uriList = uriList.toLatin1().toStdString();
    return request;
}

std::string TableKey(const std::string &tableDir)
{
    std::error_code unreachable;
    // canonical fails when the file does not exist yet. The key is then built from tableDir and
    // the standard file name instead, so a folder without a settings file still gets one.
    const std::filesystem::path file = std::filesystem::canonical(SettingsPathFor(tableDir), unreachable);
    const std::string folder = unreachable ? tableDir : file.parent_path().string();
    struct stat st = {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::string();
    const std::string name = unreachable ? std::string(SettingsFileName) : file.filename().string();
    // Device 8 and inode 42 give "8 42 " followed by the file name. The spaces keep the pairs 1,
    // 23 and 12, 3 apart.
    return std::to_string(st.st_dev) + ' ' + std::to_string(st.st_ino) + ' ' + name;
}

QString InstanceBusName(std::string_view key)
{
    const QByteArray hash
        = QCryptographicHash::hash(QByteArrayView(key.data(), qsizetype(key.size())), QCryptographicHash::Sha256);
    // The first 32 hex digits keep 128 bits of the hash. They follow the letter T directly because
    // an element of a well-known bus name may not begin with a digit.
    return QStringLiteral("io.github.pelmoru.Pelmoru.T") + QString::fromLatin1(hash.toHex().left(32));
}

// The running pelmoru's object on the bus: answers each call of Open at
// once, "done" or an error, and passes each request on.
class InstanceStart::Object : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override
    {
        return QStringLiteral("<interface name=\"%1\"><method name=\"%2\">"
                              "<arg name=\"page\" type=\"s\" direction=\"in\"/>"
                              "<arg name=\"uri_list\" type=\"s\" direction=\"in\"/>"
                              "<arg name=\"hold\" type=\"b\" direction=\"in\"/>"
                              "</method></interface>")
            .arg(QLatin1String(InstanceInterface), QLatin1String(OpenMethod));
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // D-Bus lets a caller omit the interface, so an empty one is accepted. Returning false
        // tells QtDBus that the message was not handled here.
        if (message.type() != QDBusMessage::MethodCallMessage
            || (!message.interface().isEmpty() && message.interface() != QLatin1String(InstanceInterface)))
            return false;
        if (message.member() != QLatin1String(OpenMethod)) {
            connection.send(
                message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("Open is the one method")));
            return true;
        }
        const QList<QVariant> arguments = message.arguments();
        std::optional<InstanceRequest> request;
        // The signature test guarantees three arguments of the right types before they are
        // indexed. With any other signature the request stays empty and gets the bad request error
        // below.
        if (message.signature() == QLatin1String("ssb"))
            request = RequestOfCall(arguments[0].toString(), arguments[1].toString(), arguments[2].toBool());
        if (!request) {
            connection.send(message.createErrorReply(
                QLatin1String(InstanceBadRequest),
                QStringLiteral("Open takes a page (\"\", exe, clip or dos), a text/uri-list of printable ASCII "
                               "of at most %1 bytes, and whether to hold the names only")
                    .arg(MaxInstanceRequest)));
            return true;
        }
        // The reply goes out before the handler runs, so the time the handler takes does not count
        // against the caller's deadline.
        connection.send(message.createReply());
        if (m_handler)
            m_handler(*request);
        else
            m_waiting.push_back(std::move(*request));
        return true;
    }

    void Serve(Handler handler)
    {
        // The handler is set first and the queue emptied before the loop, so calling Serve again
        // does not repeat requests already passed on.
        m_handler = std::move(handler);
        for (const InstanceRequest &request : std::exchange(m_waiting, {}))
            m_handler(request);
    }

private:
    Handler m_handler;
    // Grows only while m_handler is empty, that is, before Serve.
    std::vector<InstanceRequest> m_waiting;
};

InstanceStart::InstanceStart(Role role, Silence why)
    : m_role(role)
    , m_why(why)
{
}

// The moved-from start is left with a null m_object, so its destructor unregisters nothing. The
// object itself stays at its heap address, and the registration remains valid for the new owner.
InstanceStart::InstanceStart(InstanceStart &&) noexcept = default;

InstanceStart::~InstanceStart()
{
    StopServing();
}

InstanceStart InstanceStart::Claim(const QDBusConnection &bus, const QString &name, const InstanceRequest &request,
                                   std::chrono::milliseconds patience)
{
    if (!bus.isConnected())
        return InstanceStart(Role::Alone, Silence::NoBus);
    // One deadline covers all rounds: each blocking call gets only what is left of the patience,
    // not a fresh share.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // The object is there before the name: a later start that finds the
    // name finds the object too.
    auto object = std::make_unique<Object>();
    // A QDBusConnection is a handle, so this copy refers to the same connection; it is needed
    // because registering is not a const operation.
    QDBusConnection connection = bus;
    if (!connection.registerVirtualObject(QLatin1String(InstanceObjectPath), object.get()))
        return InstanceStart(Role::Alone, Silence::CannotServe);
    // A start that does not run takes nothing: its object goes.
    const auto ends = [&connection](Role role, Silence why = Silence::None) {
        // Runs while the local object still exists; it is deleted only when Claim returns.
        connection.unregisterObject(QLatin1String(InstanceObjectPath));
        return InstanceStart(role, why);
    };
    // Each round asks for the name before calling its owner. If the owner is closing, handTo gives
    // none, the loop sleeps 50 ms, and once the name is free the next RequestName makes this start
    // the Instance.
    while (true) {
        QDBusMessage ask = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
        // The flag must stay a uint: RequestName takes a string and an unsigned 32-bit integer,
        // and QtDBus derives the signature from the C++ types. With this flag a taken name is
        // answered at once instead of queueing this connection for it.
        ask << name << DoNotQueue;
        const QDBusMessage answer = connection.call(ask, QDBus::Block, remainingMs(deadline));
        if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() != 1)
            return ends(Role::Alone, Silence::CannotServe);
        const uint owned = answer.arguments().constFirst().toUInt();
        // AlreadyOwner comes back when this same connection holds the name from an earlier
        // request.
        if (owned == PrimaryOwner || owned == AlreadyOwner) {
            InstanceStart start(Role::Instance);
            start.m_bus = connection;
            start.m_object = std::move(object);
            return start;
        }
        // Tested only once the name is known to be taken, so a start that becomes the Instance may
        // carry a longer list.
        if (request.uriList.size() > MaxInstanceRequest)
            return ends(Role::TooLong);
        if (const std::optional<Role> answered = handTo(connection, name, request, deadline))
            return ends(*answered);
        // Checked after the attempt, so even zero patience gives one try at the name and one at
        // its owner.
        if (std::chrono::steady_clock::now() >= deadline)
            return ends(Role::NoAnswer);
        // The owner takes no requests any more and is ending: once it has,
        // the name is free.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

InstanceStart InstanceStart::ForTable(const std::string &tableDir, const InstanceRequest &request)
{
    const std::string key = TableKey(tableDir);
    // Going on with an empty key would put all unreachable folders under one shared bus name.
    if (key.empty())
        return InstanceStart(Role::Alone, Silence::CannotServe);
    // Without a bus known, libdbus would launch one of its own.
    if (!SessionBusKnown())
        return InstanceStart(Role::Alone, Silence::NoBus);
    return Claim(QDBusConnection::sessionBus(), InstanceBusName(key), request);
}

std::optional<int> InstanceStart::ExitStatus() const
{
    if (m_role == Role::Instance || m_role == Role::Alone)
        return std::nullopt;
    // Refused, TooLong and NoAnswer all end with 1, because the request reached nobody who took
    // it.
    return m_role == Role::HandedOver ? 0 : 1;
}

QString InstanceStart::Line() const
{
    switch (m_role) {
    case Role::Instance:
    case Role::HandedOver:
        return QString();
    case Role::Alone:
        // m_why is read only for Alone; the other roles carry their whole meaning in m_role.
        return m_why == Silence::NoBus
            ? QCoreApplication::translate("SingleInstance",
                                          "pelmoru: セッションバスに接続できないので、同じ pelmoru.dat の pelmoru "
                                          "がほかに動いていても分かりません\n")
            : QCoreApplication::translate("SingleInstance", "pelmoru: ほかの起動からの要求を受け付けられません\n");
    case Role::Refused:
        return QCoreApplication::translate("SingleInstance",
                                           "pelmoru: このフォルダで動いている pelmoru が要求を受け付けません\n");
    case Role::TooLong:
        return QCoreApplication::translate("SingleInstance",
                                           "pelmoru: 名前が長すぎて、このフォルダで動いている pelmoru に渡せません\n");
    case Role::NoAnswer:
        return QCoreApplication::translate("SingleInstance",
                                           "pelmoru: このフォルダで動いている pelmoru が応答しません\n");
    }
    return QString();
}

void InstanceStart::Serve(Handler handler)
{
    // Claim sets m_object only for the Instance, so for the other roles the handler is dropped
    // without a call.
    if (m_object != nullptr)
        m_object->Serve(std::move(handler));
}

void InstanceStart::StopServing()
{
    if (m_object == nullptr)
        return;
    // Only the object goes; the bus name is kept. A later start therefore still finds the name
    // taken, gets no answer from an object, and retries in Claim until this connection closes or
    // its patience ends.
    m_bus.unregisterObject(QLatin1String(InstanceObjectPath));
    m_object.reset();
}
