#include "actions/documentportal.h"

#include "actions/sessionbus.h"
#include "settings/stderrline.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDeadlineTimer>
#include <QMimeData>
#include <QUtf8StringView>
#include <QVariantMap>

#include <algorithm>
#include <map>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

const QString Service = QStringLiteral("org.freedesktop.portal.Documents");
const QString ObjectPath = QStringLiteral("/org/freedesktop/portal/documents");
const QString TransferInterface = QStringLiteral("org.freedesktop.portal.FileTransfer");
const QString DocumentsInterface = QStringLiteral("org.freedesktop.portal.Documents");
// The descriptors one message may carry on a bus as it is set up by default.
constexpr qsizetype FilesACall = 16;

QDBusMessage portalCall(const QString &interface, const QString &method)
{
    return QDBusMessage::createMethodCall(Service, ObjectPath, interface, method);
}

QDBusMessage busCall(const QString &method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                          QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), method);
}

// The answer to call, within what is left before deadline: an error once it
// has passed.
QDBusMessage ask(const QDBusConnection &bus, const QDBusMessage &call, const QDeadlineTimer &deadline)
{
    const qint64 left = deadline.remainingTime();
    if (left <= 0)
        return call.createErrorReply(QDBusError::Timeout, QString());
    return bus.call(call, QDBus::Block, int(left));
}

bool answered(const QDBusMessage &answer)
{
    return answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty();
}

// What went wrong with a call, for a line on standard error: the error's
// name only, which the bus keeps to plain characters, whoever answered.
QString failureOf(const QDBusMessage &answer)
{
    return answer.type() == QDBusMessage::ErrorMessage ? answer.errorName()
                                                       : QCoreApplication::translate("Stderr", "不正な応答");
}

bool presentOn(const QDBusConnection &bus, const QDeadlineTimer &deadline)
{
    QDBusMessage owned = busCall(QStringLiteral("NameHasOwner"));
    owned << Service;
    const QDBusMessage answer = ask(bus, owned, deadline);
    if (answered(answer) && answer.arguments().constFirst().toBool())
        return true;
    const QDBusMessage startable = ask(bus, busCall(QStringLiteral("ListActivatableNames")), deadline);
    return answered(startable) && startable.arguments().constFirst().toStringList().contains(Service);
}

// Ends the transfer of key without waiting; a portal that has gone is not
// started again for it.
void stopTransfer(const QDBusConnection &bus, const QString &key)
{
    QDBusMessage stop = portalCall(TransferInterface, QStringLiteral("StopTransfer"));
    stop << key;
    stop.setAutoStartService(false);
    bus.send(stop);
}

// A byte string of the portal: ended by a NUL, which is no part of it.
std::string bytesOf(QByteArray bytes)
{
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    return bytes.toStdString();
}

bool under(std::string_view name, std::string_view folder)
{
    return name.size() > folder.size() + 1 && name.substr(0, folder.size()) == folder && name[folder.size()] == '/';
}

// The part of path before the next "/", taken off path.
std::string_view takePart(std::string_view &path)
{
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    return part;
}

} // namespace

bool FileTransferPresent()
{
    const std::optional<QDBusConnection> bus = KnownSessionBus();
    return bus && presentOn(*bus, QDeadlineTimer(PortalPatience));
}

void OfferThroughPortal(QMimeData &mime, const std::vector<std::string> &names)
{
    // The transfer of the drag before: its target has had its files.
    static QString lastKey;
    if (names.empty())
        return;
    const std::optional<QDBusConnection> bus = KnownSessionBus();
    if (!bus)
        return;
    if (!lastKey.isEmpty())
        stopTransfer(*bus, std::exchange(lastKey, QString()));
    const QDeadlineTimer deadline(PortalPatience);
    if (!presentOn(*bus, deadline))
        return;

    // Each name as a descriptor of the file itself, opened for nothing but
    // naming it; the portal opens it read-only for the target. The portal
    // takes regular files only, and refuses the whole call for a folder:
    // folders go by their names alone.
    QList<QDBusUnixFileDescriptor> files;
    for (const std::string &name : names) {
        const int fd = ::open(name.c_str(), O_PATH | O_CLOEXEC);
        if (fd < 0)
            continue;
        QDBusUnixFileDescriptor file;
        file.giveFileDescriptor(fd);
        struct stat st = {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
            files.append(file);
    }
    if (files.isEmpty())
        return;

    QDBusMessage start = portalCall(TransferInterface, QStringLiteral("StartTransfer"));
    start << QVariantMap{{QStringLiteral("writable"), false}, {QStringLiteral("autostop"), true}};
    const QDBusMessage started = ask(*bus, start, deadline);
    const QString key = answered(started) ? started.arguments().constFirst().toString() : QString();
    if (key.isEmpty()) {
        SayOnStderr(QCoreApplication::translate("Stderr", "ドキュメントポータルでドラッグのファイルを渡せません: %1")
                        .arg(failureOf(started)));
        return;
    }
    // QtDBus knows a list of descriptors as "ah" from its start.
    for (qsizetype first = 0; first < files.size(); first += FilesACall) {
        QDBusMessage add = portalCall(TransferInterface, QStringLiteral("AddFiles"));
        add << key << QVariant::fromValue(files.mid(first, FilesACall)) << QVariantMap();
        const QDBusMessage added = ask(*bus, add, deadline);
        if (added.type() != QDBusMessage::ReplyMessage) {
            SayOnStderr(
                QCoreApplication::translate("Stderr", "ドキュメントポータルがドラッグのファイルを受け取りません: %1")
                    .arg(failureOf(added)));
            stopTransfer(*bus, key);
            return;
        }
    }
    lastKey = key;
    mime.setData(QString::fromLatin1(FileTransferMime), key.toUtf8());
}

std::optional<std::vector<std::string>> RetrieveThroughPortal(const QByteArray &key)
{
    if (key.isEmpty() || key.size() > MostTransferKeyBytes || key.contains('\0')
        || !QUtf8StringView(key).isValidUtf8()) {
        SayOnStderr(QCoreApplication::translate("Stderr", "ドロップのファイル転送キーが正しくありません"));
        return std::nullopt;
    }
    const std::optional<QDBusConnection> bus = KnownSessionBus();
    if (!bus) {
        SayOnStderr(QCoreApplication::translate("Stderr", "ドロップのファイル転送に使うセッションバスがありません"));
        return std::nullopt;
    }
    QDBusMessage retrieve = portalCall(TransferInterface, QStringLiteral("RetrieveFiles"));
    retrieve << QString::fromUtf8(key) << QVariantMap();
    const QDBusMessage answer = ask(*bus, retrieve, QDeadlineTimer(PortalPatience));
    if (!answered(answer)) {
        SayOnStderr(
            QCoreApplication::translate("Stderr", "ドキュメントポータルからドロップのファイルを受け取れません: %1")
                .arg(failureOf(answer)));
        return std::nullopt;
    }
    std::vector<std::string> files;
    for (const QString &file : answer.arguments().constFirst().toStringList()) {
        if (file.startsWith(QLatin1Char('/')))
            files.push_back(file.toStdString());
    }
    return files;
}

std::optional<std::string>
HostPathOf(std::string_view name, std::string_view mount,
           const std::function<std::optional<std::string>(std::string_view id)> &documentPath)
{
    if (mount.empty() || !under(name, mount))
        return std::nullopt;
    std::string_view rest = name.substr(mount.size() + 1);
    if (rest.substr(0, 7) == "by-app/") {
        rest.remove_prefix(7);
        if (takePart(rest).empty())
            return std::nullopt;
    }
    const std::string_view id = takePart(rest);
    if (id.empty() || rest.empty())
        return std::nullopt;
    // Every part below the document is a name of its own.
    for (std::string_view parts = rest; !parts.empty();) {
        const std::string_view part = takePart(parts);
        if (part.empty() || part == "." || part == "..")
            return std::nullopt;
    }
    const std::optional<std::string> path = documentPath(id);
    if (!path || path->empty() || path->front() != '/')
        return std::nullopt;
    // The document shows as its own name: a file as itself, a folder with
    // what is in it below.
    const std::size_t slash = path->find_last_of('/');
    const std::string_view base = std::string_view(*path).substr(slash + 1);
    std::string_view inside = rest;
    if (base.empty() || takePart(inside) != base)
        return std::nullopt;
    return inside.empty() ? *path : *path + '/' + std::string(inside);
}

std::vector<std::string> HostPaths(std::vector<std::string> names)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return names;
    const std::string mountHere = runtime.toStdString() + "/doc";
    if (std::none_of(names.begin(), names.end(), [&](const std::string &name) { return under(name, mountHere); }))
        return names;
    const std::optional<QDBusConnection> bus = KnownSessionBus();
    if (!bus)
        return names;
    const QDeadlineTimer deadline(PortalPatience);
    // A portal that is not running shares nothing: it is not started.
    QDBusMessage where = portalCall(DocumentsInterface, QStringLiteral("GetMountPoint"));
    where.setAutoStartService(false);
    const QDBusMessage mountAnswer = ask(*bus, where, deadline);
    if (!answered(mountAnswer)) {
        SayOnStderr(
            QCoreApplication::translate("Stderr", "ドキュメントポータルが答えません: 名前をそのまま使います: %1")
                .arg(failureOf(mountAnswer)));
        return names;
    }
    const std::string mount = bytesOf(mountAnswer.arguments().constFirst().toByteArray());

    std::map<std::string, std::optional<std::string>, std::less<>> known;
    bool gaveUp = false;
    const auto documentPath = [&](std::string_view id) -> std::optional<std::string> {
        if (const auto found = known.find(id); found != known.end())
            return found->second;
        if (gaveUp || !QUtf8StringView(id).isValidUtf8())
            return std::nullopt;
        QDBusMessage info = portalCall(DocumentsInterface, QStringLiteral("Info"));
        info << QString::fromUtf8(id.data(), qsizetype(id.size()));
        info.setAutoStartService(false);
        const QDBusMessage answer = ask(*bus, info, deadline);
        std::optional<std::string> path;
        if (answered(answer)) {
            path = bytesOf(answer.arguments().constFirst().toByteArray());
        } else if (answer.type() != QDBusMessage::ErrorMessage
                   || !answer.errorName().startsWith(QStringLiteral("org.freedesktop.portal.Error."))) {
            // The portal's own errors say it knows no such document; any
            // other, that it is not answering.
            gaveUp = true;
            SayOnStderr(
                QCoreApplication::translate("Stderr", "ドキュメントポータルが答えません: 名前をそのまま使います: %1")
                    .arg(failureOf(answer)));
        }
        known.emplace(std::string(id), path);
        return path;
    };
    for (std::string &name : names) {
        if (std::optional<std::string> host = HostPathOf(name, mount, documentPath))
            name = std::move(*host);
    }
    return names;
}
