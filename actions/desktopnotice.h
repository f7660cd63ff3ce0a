#pragma once

#include <QString>

#include <functional>

// Shows a notice through the desktop's notification server
// (org.freedesktop.Notifications on the session bus), when one runs: none is
// started for it, and without a session bus or a server nothing is shown.
// Nothing waits: the server is asked for its capabilities, and the notice
// follows when it answers, its body escaped when the server reads markup, so
// that a name is shown as it is. then(sent) runs once on this thread, when
// the notice was sent or it is known that none will be.
void NotifyDesktop(const QString &summary, const QString &body, std::function<void(bool sent)> then = {});

// How long a server that does not answer is waited for, in milliseconds.
inline constexpr int NotificationPatience = 5000;
