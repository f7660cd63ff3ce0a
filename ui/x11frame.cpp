/*
 * Reads a window's frame, its state and its window manager's hints from the X server over the
 * toolkit's own connection, and sends the server a few requests about the window. The functions
 * that take a window first get the connection from connectionOf; when there is none, they answer
 * with false or an empty value. Queries wait for the server's reply, so they can block the caller.
 * The move and layer requests are only sent and flushed: true from them means that the request
 * went out, not that it was obeyed.
 */
#include "ui/x11frame.h"

#include "ui/windowplace.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <array>
#include <cstddef>
#include <cstring>

namespace {

// internalWinId is read because winId would create the native window; asking early therefore has
// no side effect and yields null.
xcb_connection_t *connectionOf(const QWidget *window)
{
    return window == nullptr || window->internalWinId() == 0 ? nullptr : X11Connection();
}

xcb_intern_atom_cookie_t internAtom(xcb_connection_t *connection, const char *name, bool create = false)
{
    return xcb_intern_atom(connection, create ? 0 : 1, std::uint16_t(std::strlen(name)), name);
}

// Waits for the reply. An error and a name unknown to the server both end as none, so callers test
// for none before they compare atoms.
xcb_atom_t atomOf(xcb_connection_t *connection, xcb_intern_atom_cookie_t cookie)
{
    const auto reply = X11Owned(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The named atoms, asked for together: one round trip for all of them.
template <std::size_t N>
std::array<xcb_atom_t, N> atomsOf(xcb_connection_t *connection, const char *const (&names)[N])
{
    // The results keep the order of the names, which the callers' structured bindings rely on.
    std::array<xcb_intern_atom_cookie_t, N> cookies{};
    for (std::size_t i = 0; i < N; ++i)
        cookies[i] = internAtom(connection, names[i]);
    std::array<xcb_atom_t, N> atoms{};
    for (std::size_t i = 0; i < N; ++i)
        atoms[i] = atomOf(connection, cookies[i]);
    return atoms;
}

// The root window of the window's screen; none when the server cannot say.
xcb_window_t rootOf(xcb_connection_t *connection, const QWidget *window)
{
    const auto tree = X11Owned(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, xcb_window_t(window->internalWinId())), nullptr));
    return tree ? tree->root : xcb_window_t(XCB_WINDOW_NONE);
}

// A property of the type and format (8 or 32 bits a value), at most the
// given number of 32-bit units; none when the window has no such property.
X11Reply<xcb_get_property_reply_t> property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name,
                                            xcb_atom_t type, std::uint32_t most, std::uint8_t format)
{
    if (window == XCB_WINDOW_NONE || name == XCB_ATOM_NONE)
        return nullptr;
    // The limit counts 32-bit units for 8-bit properties too: 16 allows 64 bytes. A longer value
    // is cut there without an error.
    auto reply = X11Owned(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, most), nullptr));
    // A missing property still brings a reply, with type none and format 0, and one of another
    // type brings its real type without the value. Both are turned away here.
    if (!reply || reply->format != format || reply->type != type)
        return nullptr;
    return reply;
}

// A property of 32-bit values, at most the given number; empty when the
// window has none.
QList<quint32> property32(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                          std::uint32_t most = 64)
{
    const auto reply = property(connection, window, name, type, most, 32);
    if (!reply)
        return {};
    const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    // The length is in bytes, so four extents give 16 / 4 = 4 values. The list copies them, since
    // the reply is freed on return.
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

// Whether a list of atoms on the root window (_NET_SUPPORTED, _WIN_PROTOCOLS)
// names the atom: what the window manager says it supports. Window managers
// name a few hundred atoms at most.
bool rootNames(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t list, xcb_atom_t named)
{
    return named != XCB_ATOM_NONE && property32(connection, root, list, XCB_ATOM_ATOM, 4096).contains(named);
}

// The root window's size, from what the connection was told at its start.
QSize rootSize(xcb_connection_t *connection, xcb_window_t root)
{
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem > 0;
         xcb_screen_next(&screens)) {
        if (screens.data->root == root)
            return {screens.data->width_in_pixels, screens.data->height_in_pixels};
    }
    return {};
}

} // namespace

// Runs for each event the toolkit's filter passes on, so the tests that need no round trip come
// first; the atoms are asked for only at the first property change of this window.
bool IsX11FrameChange(const QWidget *window, const void *event)
{
    const auto *generic = static_cast<const xcb_generic_event_t *>(event);
    // The top bit marks an event that a client sent with SendEvent; without the mask such a
    // property change, 156 instead of 28, would be missed.
    if ((generic->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    xcb_connection_t *connection = connectionOf(window);
    const auto *notify = static_cast<const xcb_property_notify_event_t *>(event);
    if (connection == nullptr || notify->window != xcb_window_t(window->internalWinId()))
        return false;
    // Interned once for the run: the connection is the program's one.
    static const auto [state, extents] = atomsOf(connection, {"_NET_WM_STATE", "_NET_FRAME_EXTENTS"});
    return notify->atom != XCB_ATOM_NONE && (notify->atom == state || notify->atom == extents);
}

bool HasX11Window(const QWidget *window)
{
    return connectionOf(window) != nullptr;
}

std::optional<X11Frame> X11FrameOf(const QWidget *window)
{
    xcb_connection_t *connection = connectionOf(window);
    if (connection == nullptr)
        return std::nullopt;
    const auto client = xcb_window_t(window->internalWinId());

    // Sent ahead of the atom requests, so that these two replies travel in the same round trip.
    const auto treeCookie = xcb_query_tree(connection, client);
    const auto geometryCookie = xcb_get_geometry(connection, client);
    const auto [extentsAtom, stateAtom, fullScreen, vertical, horizontal]
        = atomsOf(connection,
                  {"_NET_FRAME_EXTENTS", "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_MAXIMIZED_VERT",
                   "_NET_WM_STATE_MAXIMIZED_HORZ"});
    // Both replies are fetched before either is tested, so an early return leaves none waiting in
    // the connection.
    const auto tree = X11Owned(xcb_query_tree_reply(connection, treeCookie, nullptr));
    const auto geometry = X11Owned(xcb_get_geometry_reply(connection, geometryCookie, nullptr));
    if (!tree || !geometry)
        return std::nullopt;
    const xcb_window_t root = tree->root;
    // The client's own geometry is relative to its parent, which is no longer the root once the
    // window is framed. Translating its corner gives the place on the root: a client at 4,24 in a
    // borderless frame window at 100,50 stands at 104,74.
    const auto origin = X11Owned(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, client, root, 0, 0), nullptr));
    if (!origin)
        return std::nullopt;
    const QRect clientArea(origin->dst_x, origin->dst_y, geometry->width, geometry->height);

    // The window manager's frame window: the client's ancestor that is a
    // child of the root window.
    xcb_window_t topLevel = client;
    xcb_window_t parent = tree->parent;
    // For a client inside A inside B on the root, topLevel becomes A, then B, and the walk stops.
    // A client directly on the root skips the loop and stays its own topLevel. The depth limit
    // bounds the round trips, one for each level.
    for (int depth = 0; parent != root && parent != XCB_WINDOW_NONE && depth < 16; ++depth) {
        topLevel = parent;
        const auto up = X11Owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, topLevel), nullptr));
        if (!up)
            return std::nullopt;
        parent = up->parent;
    }
    QRect frameWindow = clientArea;
    if (topLevel != client) {
        // The server reports the size without the border, so it is added on both sides: a width of
        // 640 with a border of 2 counts as 644.
        const auto outer
            = X11Owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, topLevel), nullptr));
        if (!outer)
            return std::nullopt;
        // A child of the root: its place is on the root, at its border's
        // outer corner.
        frameWindow = QRect(outer->x, outer->y, outer->width + 2 * outer->border_width,
                            outer->height + 2 * outer->border_width);
    }

    // The frame window is the fallback; extents that are accepted replace it and count as framed.
    // That assignment resets the whole struct, so the state must be read after it.
    X11Frame frame{frameWindow, topLevel != client};
    if (const std::optional<QRect> framed
        = FrameFromExtents(clientArea, property32(connection, client, extentsAtom, XCB_ATOM_CARDINAL), frameWindow,
                           rootSize(connection, root)))
        frame = {*framed, true};
    for (const quint32 state : property32(connection, client, stateAtom, XCB_ATOM_ATOM)) {
        // One direction of maximizing is enough. The test for none keeps an atom the server does
        // not know from matching an empty entry.
        if (state != XCB_ATOM_NONE && (state == fullScreen || state == vertical || state == horizontal))
            frame.maximizedOrFullScreen = true;
    }
    return frame;
}

xcb_connection_t *X11Connection()
{
    const auto *x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

std::uint32_t X11Atom(xcb_connection_t *connection, const char *name, bool create)
{
    return atomOf(connection, internAtom(connection, name, create));
}

// Asked anew at each call, so the answer follows a change of window manager.
bool X11WindowManagerSetsFrameExtents(const QWidget *window)
{
    xcb_connection_t *connection = connectionOf(window);
    if (connection == nullptr)
        return false;
    const auto [supported, extents] = atomsOf(connection, {"_NET_SUPPORTED", "_NET_FRAME_EXTENTS"});
    return rootNames(connection, rootOf(connection, window), supported, extents);
}

QString X11WindowManagerName(const QWidget *window)
{
    xcb_connection_t *connection = connectionOf(window);
    if (connection == nullptr)
        return {};
    const auto [check, name, utf8] = atomsOf(connection, {"_NET_SUPPORTING_WM_CHECK", "_NET_WM_NAME", "UTF8_STRING"});
    const xcb_window_t root = rootOf(connection, window);
    // The helper checks the property's name but not its type, and none as a type would ask the
    // server for any type.
    if (name == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return {};
    const QList<quint32> wm = property32(connection, root, check, XCB_ATOM_WINDOW, 1);
    if (wm.empty())
        return {};
    // A name of a few words; a longer one is no name pelmoru looks for.
    const auto reply = property(connection, wm.front(), name, utf8, 16, 8);
    if (!reply)
        return {};
    // The bytes carry no terminating zero, so their length is passed along.
    return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

bool X11ReturnToNormalLayer(const QWidget *window)
{
    xcb_connection_t *connection = connectionOf(window);
    if (connection == nullptr)
        return false;
    const auto [protocols, layer] = atomsOf(connection, {"_WIN_PROTOCOLS", "_WIN_LAYER"});
    const xcb_window_t root = rootOf(connection, window);
    if (!rootNames(connection, root, protocols, layer))
        return false;
    // The older hints' layers: 4 is the normal one, 6 the one on top.
    constexpr std::uint32_t normalLayer = 4;
    // The event names the window to change but is sent to the root, where the two masks deliver it
    // to the window manager.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window->internalWinId());
    message.type = layer;
    message.data.data32[0] = normalLayer;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    // No reply is awaited here, so without the flush the request could stay in the connection's
    // output buffer.
    xcb_flush(connection);
    return true;
}

bool X11MoveFrame(const QWidget *window, QPoint place)
{
    xcb_connection_t *connection = connectionOf(window);
    if (connection == nullptr)
        return false;
    // The values must follow the order of the mask's bits, x before y. A negative place survives
    // the cast: -10 becomes 4294967286, whose low 16 bits the server reads as -10 again.
    const std::uint32_t values[] = {std::uint32_t(place.x()), std::uint32_t(place.y())};
    xcb_configure_window(connection, xcb_window_t(window->internalWinId()), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                         values);
    xcb_flush(connection);
    return true;
}
