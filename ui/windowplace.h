#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where the window may stand, worked out on plain numbers. Places are the
// top-left corner of the window's frame. Device pixels are the X screen's
// own; logical pixels are the toolkit's, which a scale factor makes larger.

// One screen as the toolkit describes it: its logical geometry, whose
// top-left corner is also its place in device pixels, and its scale factor
// (device pixels per logical pixel).
struct ScreenScale
{
    QRect logical;
    qreal factor = 1;
};

// The screen's geometry in device pixels. The toolkit gives the size rounded
// to logical pixels, so this may be smaller than the screen by less than the
// scale factor, never larger.
QRect DeviceGeometry(const ScreenScale &screen);

// Converts a place on the screen between the two kinds of pixels, rounding
// as the toolkit does.
QPoint ToDevicePixels(QPoint logical, const ScreenScale &screen);
QPoint ToLogicalPixels(QPoint device, const ScreenScale &screen);

// The screen whose device geometry is nearest to the rectangle (one it
// overlaps first), or -1 when there is none.
qsizetype NearestScreen(const QRect &window, const QList<QRect> &screens);

// A place where a window of the given logical size shows: the place itself
// when some of the window is on a screen, otherwise the nearest place where
// the window lies wholly on the nearest screen.
QPoint VisiblePlace(QPoint place, QSize size, const QList<ScreenScale> &screens);

// The nearest place where a rectangle lies wholly on the screen (at its
// left or top edge when it is larger).
QPoint WhollyOn(const QRect &window, const QRect &screen);

// The frame that the window manager's frame extents (left, right, top,
// bottom, as the property holds them) describe around a client area, when
// they are plausible: each smaller than the screen, and the frame they give
// within the window manager's own window around the client (frameWindow,
// its outer edges; the client area itself where no window manager frames
// it). Any client may write the property, so values that fail either are
// not taken.
std::optional<QRect> FrameFromExtents(const QRect &client, const QList<quint32> &extents, const QRect &frameWindow,
                                      QSize screen);

// Whether the window manager chose the window's place itself instead of the
// one asked (sway centres a window, weston puts it where it likes, a tiling
// one tiles it): the first place it gave the window after the map differs
// from the place asked, and the window has not moved from there since. Such
// a place is not the user's.
class WindowManagerChoice
{
public:
    // The place the window asks for; asked again (brought onto a screen), the
    // places given before no longer count.
    void Ask(QPoint place);
    // A place the window has been given since it was mapped.
    void Give(QPoint place);
    QPoint Asked() const { return m_asked; }
    bool Chosen() const { return m_first && *m_first != m_asked && !m_movedSince; }

private:
    QPoint m_asked;
    std::optional<QPoint> m_first;
    bool m_movedSince = false;
};
