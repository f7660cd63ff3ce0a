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
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowFolders"));
    call << QStringList{fileUri(folder)} << QString();
    // Only a file manager already running: one started now might answer too
    // late, and then show the folder twice.
    call.setAutoStartService(false);
    const bool asked
        = AskAside(call, FileManagerPatience, QCoreApplication::instance(),
                   [then](const QDBusMessage &answer) { then(answer.type() != QDBusMessage::ErrorMessage); });
    if (!asked)
        then(false);
}
