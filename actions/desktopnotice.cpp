/*
 * Sends a desktop notice in two asynchronous steps: the reply to GetCapabilities decides how the
 * body is written, and the reply to Notify decides what then is told. Both go through AskAside,
 * and each way out ends in one call of then.
 */
#include "actions/desktopnotice.h"

#include "actions/sessionbus.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QVariantMap>

namespace {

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

} // namespace

void NotifyDesktop(const QString &summary, const QString &body, std::function<void(bool sent)> then)
{
    // Calling an empty std::function would throw, so a missing callback becomes one that does
    // nothing.
    if (!then)
        then = [](bool) {};
    QCoreApplication *app = QCoreApplication::instance();
    // Everything is captured by value, as NotifyDesktop has returned by the time the reply
    // arrives.
    const auto notify = [app, summary, body, then](const QDBusMessage &reply) {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            then(false);
            return;
        }
        const bool markup = reply.arguments().constFirst().toStringList().contains(QStringLiteral("body-markup"));
        QDBusMessage notice = notificationCall(QStringLiteral("Notify"));
        // The argument types must match Notify's signature, hence uint(0), which replaces no
        // earlier notice, and int(-1), which leaves the duration to the server.
        notice << QStringLiteral("pelmoru") << uint(0) << QStringLiteral("dialog-error") << summary
               << (markup ? body.toHtmlEscaped() : body) << QStringList() << QVariantMap() << int(-1);
        const bool sent = AskAside(notice, NotificationPatience, app, [then](const QDBusMessage &answer) {
            then(answer.type() == QDBusMessage::ReplyMessage);
        });
        if (!sent)
            then(false);
    };
    // Each call has its own patience, so then may come only after nearly 10 seconds.
    if (!AskAside(notificationCall(QStringLiteral("GetCapabilities")), NotificationPatience, app, notify))
        then(false);
}
