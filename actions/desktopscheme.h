#pragma once

#include "settings/preferences.h"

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
// preference changes; without a session bus or a portal it never runs.
class DesktopColorScheme
{
public:
    explicit DesktopColorScheme(std::function<void(ColorScheme)> heard);
    ~DesktopColorScheme();
    DesktopColorScheme(const DesktopColorScheme &) = delete;
    DesktopColorScheme &operator=(const DesktopColorScheme &) = delete;

    // Asks once, without waiting for the answer, and listens for changes
    // from then on. Needs an event loop; a second call does nothing.
    void Follow();

    class Listener;

private:
    std::function<void(ColorScheme)> m_heard;
    std::unique_ptr<Listener> m_listener;
};
