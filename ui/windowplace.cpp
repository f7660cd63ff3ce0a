#include "ui/windowplace.h"

#include <QtMath>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Far beyond any screen, and small enough that a rectangle placed there
// cannot overflow: a farther place is taken as this far.
constexpr int Farthest = 1 << 24;

QPoint withinReach(QPoint place)
{
    return {std::clamp(place.x(), -Farthest, Farthest), std::clamp(place.y(), -Farthest, Farthest)};
}

// How far apart two rectangles are, squared; 0 when they overlap.
std::int64_t distanceSquared(const QRect &a, const QRect &b)
{
    // QRect's right and bottom are the last pixels inside, so rectangles that merely touch are 1
    // apart, not 0. The gaps are held in 64 bits because the square of a gap such as 2^24 does not
    // fit in 32.
    const std::int64_t dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
    const std::int64_t dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
    return dx * dx + dy * dy;
}

// Of pairs of a window and a screen, the one where the two are nearest (one
// where they overlap first), or -1 when there is none.
qsizetype nearestPair(const QList<QRect> &windows, const QList<QRect> &screens)
{
    qsizetype nearest = -1;
    std::int64_t nearestDistance = std::numeric_limits<std::int64_t>::max();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const std::int64_t distance = distanceSquared(windows[i], screens[i]);
        if (distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace

QRect DeviceGeometry(const ScreenScale &screen)
{
    const QRect &logical = screen.logical;
    // The toolkit rounds the device size to the logical one; of the device
    // sizes that round to it, take the smallest.
    const auto device = [&](int length) { return std::max(0, int(qCeil((length - 0.5) * screen.factor))); };
    return {logical.topLeft(), QSize(device(logical.width()), device(logical.height()))};
}

QPoint ToDevicePixels(QPoint logical, const ScreenScale &screen)
{
    const QPoint origin = screen.logical.topLeft();
    // Only the offset from the screen's corner is scaled: with the corner at (1920, 0) and factor
    // 2, (2020, 50) becomes (2120, 100).
    return (withinReach(logical) - origin) * screen.factor + origin;
}

QPoint ToLogicalPixels(QPoint device, const ScreenScale &screen)
{
    const QPoint origin = screen.logical.topLeft();
    return (withinReach(device) - origin) / screen.factor + origin;
}

qsizetype NearestScreen(const QRect &window, const QList<QRect> &screens)
{
    return nearestPair(QList<QRect>(screens.size(), window), screens);
}

QPoint VisiblePlace(QPoint place, QSize size, const QList<ScreenScale> &screens)
{
    const QPoint reachable = withinReach(place);
    QList<QRect> windows;
    QList<QRect> devices;
    for (const ScreenScale &screen : screens) {
        windows.append(QRect(reachable, size * screen.factor));
        devices.append(DeviceGeometry(screen));
        if (windows.last().intersects(devices.last()))
            return place;
    }
    // The window as each screen would show it, nearest first.
    const qsizetype nearest = nearestPair(windows, devices);
    return nearest < 0 ? place : WhollyOn(windows[nearest], devices[nearest]);
}

QPoint WhollyOn(const QRect &window, const QRect &screen)
{
    // The far edge is applied first and the near edge last, so the near edge wins when both cannot
    // hold. In a room of 1920 from 0, a length of 400 at 1800 moves to 1520; a length of 2000
    // gives -80, then 0.
    const auto within
        = [](int at, int length, int from, int room) { return std::max(from, std::min(at, from + room - length)); };
    return {within(window.x(), window.width(), screen.x(), screen.width()),
            within(window.y(), window.height(), screen.y(), screen.height())};
}

std::optional<QRect> FrameFromExtents(const QRect &client, const QList<quint32> &extents, const QRect &frameWindow,
                                      QSize screen)
{
    if (extents.size() < 4 || screen.isEmpty())
        return std::nullopt;
    const quint32 left = extents[0];
    const quint32 right = extents[1];
    const quint32 top = extents[2];
    const quint32 bottom = extents[3];
    const auto width = quint32(screen.width());
    const auto height = quint32(screen.height());
    // Compared while still unsigned: a huge value turned into an int first could become negative
    // and pass.
    if (left >= width || right >= width || top >= height || bottom >= height)
        return std::nullopt;
    // Each is now smaller than the screen: the sums cannot overflow.
    const QRect frame = client.adjusted(-int(left), -int(top), int(right), int(bottom));
    // Extents that reach outside the window manager's own window cannot describe the frame it
    // drew.
    if (!frameWindow.contains(frame))
        return std::nullopt;
    return frame;
}

void WindowManagerChoice::Ask(QPoint place)
{
    m_asked = place;
    m_first.reset();
    m_movedSince = false;
}

void WindowManagerChoice::Give(QPoint place)
{
    if (!m_first)
        m_first = place;
    else if (place != *m_first)
        m_movedSince = true;
}
