/*
 * Sends D-Bus calls without blocking, and only where a session bus seems present: AskAside goes
 * through KnownSessionBus, which asks SessionBusKnown before it connects.
 */
#include "actions/sessionbus.h"

#include <QByteArray>
#include <QDBusPendingCallWatcher>
#include <QtGlobal>

#include <sys/stat.h>

bool SessionBusKnown()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat st = {};
    // An empty runtime directory would make the path "/bus", so it is ruled out before stat.
    return !runtime.isEmpty() && ::stat((runtime + "/bus").constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

std::optional<QDBusConnection> KnownSessionBus()
{
    if (!SessionBusKnown())
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    return bus;
}

bool AskAside(const QDBusMessage &call, int patience, QObject *owner,
              std::function<void(const QDBusMessage &answer)> then)
{
    const std::optional<QDBusConnection> bus = owner != nullptr ? KnownSessionBus() : std::nullopt;
    if (!bus)
        return false;
    // As a child of owner, the watcher is destroyed with it, which drops the connection below and
    // so keeps then from running.
    auto *watcher = new QDBusPendingCallWatcher(bus->asyncCall(call, patience), owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [then = std::move(then)](QDBusPendingCallWatcher *answer) {
                         // The watcher is still emitting finished here, so its deletion waits for
                         // the event loop.
                         answer->deleteLater();
                         then(answer->reply());
                     });
    return true;
}
