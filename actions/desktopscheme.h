#pragma once

#include "settings/preferences.h"

#include <QTimer>

#include <functional>
#include <memory>

class QVariant;

// The colour scheme that a value of the portal's color-scheme key means: an
// unsigned 0, 1 or 2, however deeply wrapped in variants; anything else is
// None.
ColorScheme ColorSchemeFromPortal(const QVariant &value);

// Follows the desktop's light or dark preference: the key color-scheme of
// the namespace org.freedesktop.appearance of the desktop portal's Settings
// (org.freedesktop.portal.Settings) on the session bus. heard runs on this
// thread with the scheme when the portal answers and whenever the
// preference changes, at most once an event-loop turn with the last value
// of the turn; without a session bus or a portal it never runs.
class DesktopColorScheme
{
public:
    explicit DesktopColorScheme(std::function<void(ColorScheme)> heard);
    ~DesktopColorScheme();

    // Asks once, without waiting for the answer, and listens for changes
    // from then on. Needs an event loop; a second call does nothing.
    void Follow();

    class Listener;

private:
    std::function<void(ColorScheme)> m_heard;
    std::unique_ptr<Listener> m_listener;
};

// Keeps the scheme last heard for the next start once the desktop has been
// quiet for a moment, so that a flood of changes costs one write, and only
// when it differs from the one kept. What is still waiting is written when
// the hint goes (at the window's close).
class SchemeHint
{
public:
    // kept is the scheme the file holds; keep writes one.
    SchemeHint(ColorScheme kept, std::function<void(ColorScheme)> keep, int quietMs = 500);
    ~SchemeHint();

    // Needs an event loop for the quiet moment.
    void Hear(ColorScheme scheme);
    // Writes what is waiting now.
    void Flush();

private:
    ColorScheme m_kept;
    ColorScheme m_heard;
    std::function<void(ColorScheme)> m_keep;
    QTimer m_quiet;
};
