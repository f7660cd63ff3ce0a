#include "ui/x11frame.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> owned(Reply *reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

xcb_connection_t *connectionOf(const QWidget *window)
{
    if (window == nullptr || window->internalWinId() == 0)
        return nullptr;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->connection();
}

xcb_intern_atom_cookie_t internAtom(xcb_connection_t *connection, const char *name)
{
    return xcb_intern_atom(connection, 1, std::uint16_t(std::strlen(name)), name);
}

xcb_atom_t atomOf(xcb_connection_t *connection, xcb_intern_atom_cookie_t cookie)
{
    const auto reply = owned(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A property of 32-bit values; empty when the window has none.
std::vector<std::uint32_t> property32(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name,
                                      xcb_atom_t type)
{
    if (name == XCB_ATOM_NONE)
        return {};
    const auto reply = owned(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, 64), nullptr));
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto *values = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

} // namespace

std::optional<X11Frame> X11FrameOf(const QWidget *window)
{
    xcb_connection_t *connection = connectionOf(window);
    if (connection == nullptr)
        return std::nullopt;
    const auto client = xcb_window_t(window->internalWinId());

    const auto extentsCookie = internAtom(connection, "_NET_FRAME_EXTENTS");
    const auto stateCookie = internAtom(connection, "_NET_WM_STATE");
    const auto fullScreenCookie = internAtom(connection, "_NET_WM_STATE_FULLSCREEN");
    const auto verticalCookie = internAtom(connection, "_NET_WM_STATE_MAXIMIZED_VERT");
    const auto horizontalCookie = internAtom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ");
    const auto treeCookie = xcb_query_tree(connection, client);
    const auto geometryCookie = xcb_get_geometry(connection, client);

    const xcb_atom_t extentsAtom = atomOf(connection, extentsCookie);
    const xcb_atom_t stateAtom = atomOf(connection, stateCookie);
    const xcb_atom_t fullScreen = atomOf(connection, fullScreenCookie);
    const xcb_atom_t vertical = atomOf(connection, verticalCookie);
    const xcb_atom_t horizontal = atomOf(connection, horizontalCookie);
    const auto tree = owned(xcb_query_tree_reply(connection, treeCookie, nullptr));
    const auto geometry = owned(xcb_get_geometry_reply(connection, geometryCookie, nullptr));
    if (!tree || !geometry)
        return std::nullopt;
    const auto origin = owned(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, client, tree->root, 0, 0), nullptr));
    if (!origin)
        return std::nullopt;

    X11Frame frame;
    frame.geometry = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    const std::vector<std::uint32_t> extents = property32(connection, client, extentsAtom, XCB_ATOM_CARDINAL);
    if (extents.size() >= 4) {
        frame.geometry.adjust(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
        frame.framed = true;
    } else {
        frame.framed = tree->parent != tree->root;
    }
    for (const std::uint32_t state : property32(connection, client, stateAtom, XCB_ATOM_ATOM)) {
        if (state != XCB_ATOM_NONE && (state == fullScreen || state == vertical || state == horizontal))
            frame.maximizedOrFullScreen = true;
    }
    return frame;
}

bool X11MoveFrame(const QWidget *window, QPoint place)
{
    xcb_connection_t *connection = connectionOf(window);
    if (connection == nullptr)
        return false;
    const std::uint32_t values[] = {std::uint32_t(place.x()), std::uint32_t(place.y())};
    xcb_configure_window(connection, xcb_window_t(window->internalWinId()), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                         values);
    xcb_flush(connection);
    return true;
}
