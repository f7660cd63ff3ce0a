#include "actions/filemanager.h"

#include "actions/sessionbus.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QStringList>

namespace {

// The folder's bytes as they are, so that a name that is not UTF-8 still
// reaches the file manager.
QString fileUri(const std::string &folder)
{
    return QString::fromLatin1("file://" + QByteArray::fromStdString(folder).toPercentEncoding("/"));
}

} // namespace

void AskFileManager(const std::string &folder, std::function<void(bool shown)> then)
{
    QCoreApplication *app = QCoreApplication::instance();
    const std::optional<QDBusConnection> bus = app != nullptr ? KnownSessionBus() : std::nullopt;
    if (!bus) {
        then(false);
        return;
    }

    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowFolders"));
    call << QStringList{fileUri(folder)} << QString();
    // Only a file manager already running: one started now might answer too
    // late, and then show the folder twice.
    call.setAutoStartService(false);
    AskAside(*bus, call, FileManagerPatience, app, [then = std::move(then)](const QDBusMessage &answer) {
        then(answer.type() != QDBusMessage::ErrorMessage);
    });
}
