#pragma once

#include <QDBusConnection>

#include <functional>
#include <optional>

class QDBusMessage;
class QObject;

// Whether libdbus would find a session bus without starting one: without an
// address it falls back to the socket in XDG_RUNTIME_DIR, and after that to
// launching a bus of its own for the X display, which pelmoru never wants.
bool SessionBusKnown();

// The session bus, connected, where one is known.
std::optional<QDBusConnection> KnownSessionBus();

// Sends call on the session bus without waiting, and hands its answer (an
// error one once patience milliseconds have passed) to then on this thread,
// unless owner has gone by then. False, sending nothing and calling nothing,
// without an owner (no application yet) or without a known session bus.
bool AskAside(const QDBusMessage &call, int patience, QObject *owner,
              std::function<void(const QDBusMessage &answer)> then);
