/*
 * Sends an error notice to the desktop's notification server in two asynchronous steps. The first
 * call asks for the server's capabilities, and its answer decides how the body is written in the
 * second, Notify. The callback sits in one shared holder that both steps pass along, and each path
 * through the answers reports through it and ends there.
 */
#include "actions/desktopnotice.h"

#include "actions/sessionbus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <memory>

namespace {

// Both calls are built here, so neither can start a server by accident.
QDBusMessage notificationCall(const QString &method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                                       QStringLiteral("/org/freedesktop/Notifications"),
                                                       QStringLiteral("org.freedesktop.Notifications"), method);
    // A server that is not running is not started for a notice: the bus
    // answers at once that nobody owns the name.
    call.setAutoStartService(false);
    return call;
}

// Sends call and hands its answer to then on this thread.
void ask(const QDBusConnection &bus, const QDBusMessage &call, std::function<void(const QDBusMessage &)> then)
{
    // The application object owns the watcher, so an answer still awaited does not outlive it. A
    // call unanswered for NotificationPatience finishes with an error reply, which reaches then
    // like any other answer.
    auto *watcher
        = new QDBusPendingCallWatcher(bus.asyncCall(call, NotificationPatience), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [then = std::move(then)](QDBusPendingCallWatcher *answer) {
                         answer->deleteLater();
                         then(answer->reply());
                     });
}

} // namespace

// Without a usable bus, then runs before this function returns; otherwise it runs later from the
// event loop. The two calls wait up to 5000 ms each, so the result can take about ten seconds.
void NotifyDesktop(const QString &summary, const QString &body, std::function<void(bool sent)> then)
{
    auto told = std::make_shared<std::function<void(bool)>>([then = std::move(then)](bool sent) {
        if (then)
            then(sent);
    });
    if (QCoreApplication::instance() == nullptr || !SessionBusKnown()) {
        (*told)(false);
        return;
    }
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        (*told)(false);
        return;
    }
    ask(bus, notificationCall(QStringLiteral("GetCapabilities")),
        [bus, summary, body, told](const QDBusMessage &reply) {
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                (*told)(false);
                return;
            }
            const bool markup = reply.arguments().constFirst().toStringList().contains(QStringLiteral("body-markup"));
            QDBusMessage notify = notificationCall(QStringLiteral("Notify"));
            // D-Bus matches arguments by type, so the explicit uint and int matter. The 0 replaces
            // no earlier notice, and the -1 leaves the display time to the server.
            notify << QStringLiteral("pelmoru") << uint(0) << QStringLiteral("dialog-error") << summary
                   << (markup ? body.toHtmlEscaped() : body) << QStringList() << QVariantMap() << int(-1);
            ask(bus, notify,
                [told](const QDBusMessage &answer) { (*told)(answer.type() == QDBusMessage::ReplyMessage); });
        });
}
