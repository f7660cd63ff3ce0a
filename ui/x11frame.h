#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

class QWidget;
struct xcb_connection_t;

// The toolkit's connection to the X server; none off X11.
xcb_connection_t *X11Connection();

// The named atom; none (0) when the server does not answer, or has no atom
// of that name and create does not ask for one.
std::uint32_t X11Atom(xcb_connection_t *connection, const char *name, bool create = false);

// A reply of the X server, freed with its pointer.
struct X11Free
{
    void operator()(void *reply) const { std::free(reply); }
};
template <typename Reply>
using X11Reply = std::unique_ptr<Reply, X11Free>;
template <typename Reply>
X11Reply<Reply> X11Owned(Reply *reply)
{
    return X11Reply<Reply>(reply);
}

// The window's frame as the X server has it, in the server's own (device)
// pixels, which the toolkit's logical pixels can only round to when a scale
// factor is set. Each answers nothing when the window has no X window (yet),
// or the X server does not answer.

struct X11Frame
{
    // The frame's geometry: the client area widened by the window manager's
    // frame extents when they are plausible, otherwise the window manager's
    // window around the client (the client area alone when there is none).
    QRect geometry;
    // Whether a window manager frames the window yet.
    bool framed = false;
    // Whether the window manager shows it maximized (either way) or
    // full-screen.
    bool maximizedOrFullScreen = false;
};

std::optional<X11Frame> X11FrameOf(const QWidget *window);

// Whether an event of the X server (as the toolkit's native event filters
// are given it) says that the window manager changed the window's state or
// its frame extents, without a move of the window.
bool IsX11FrameChange(const QWidget *window, const void *event);

// Whether the window has an X window: the frame and the state can be asked
// of the X server.
bool HasX11Window(const QWidget *window);

// Whether the window manager says that it sets _NET_FRAME_EXTENTS (the root
// window's _NET_SUPPORTED names it). The window managers that do take a
// place asked for before the map as the frame's; weston's XWayland one does
// not, and answers any configure request of a window not yet mapped by
// moving the window into its own corner.
bool X11WindowManagerSetsFrameExtents(const QWidget *window);

// The name the window manager gives itself (_NET_WM_NAME of the window that
// the root's _NET_SUPPORTING_WM_CHECK names; "wlroots wm" for the one in
// sway's XWayland); empty when it gives none.
QString X11WindowManagerName(const QWidget *window);

// Takes the window out of the on-top layer of the older window-manager hints
// (_WIN_LAYER), for the window managers that name them in _WIN_PROTOCOLS:
// icewm puts a window mapped with _NET_WM_STATE_ABOVE into that layer and
// keeps it there when the state is removed. Does nothing elsewhere.
bool X11ReturnToNormalLayer(const QWidget *window);

// Asks for the frame's top-left corner at the place. Before the window is
// first shown the window manager takes the place as it is; afterwards the
// window's north-west gravity makes it the frame's place.
bool X11MoveFrame(const QWidget *window, QPoint place);
