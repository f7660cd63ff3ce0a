#include "ui/selectiontime.h"

#include "ui/x11frame.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstring>
#include <utility>

namespace {

// Times go round at 2^32 ms: the later of two is the one less than half
// the round ahead.
bool later(std::uint32_t time, std::uint32_t than)
{
    return std::int32_t(time - than) > 0;
}

SelectionTimeGuard *guard = nullptr;

} // namespace

SelectionTimeGuard::SelectionTimeGuard()
{
    if (X11Connection() != nullptr) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        guard = this;
    }
}

SelectionTimeGuard::~SelectionTimeGuard()
{
    // The filter leaves the application as the base class goes.
    if (guard == this)
        guard = nullptr;
    if (m_peer != nullptr)
        xcb_disconnect(m_peer);
}

bool SelectionTimeGuard::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    // The times that another client writes; the server's own events carry
    // times it has reached.
    std::uint32_t time = XCB_CURRENT_TIME;
    std::uint32_t selection = XCB_NONE;
    switch (event->response_type & 0x7f) {
    case XCB_SELECTION_REQUEST:
        time = reinterpret_cast<xcb_selection_request_event_t *>(event)->time;
        selection = reinterpret_cast<xcb_selection_request_event_t *>(event)->selection;
        break;
    case XCB_SELECTION_NOTIFY:
        time = reinterpret_cast<xcb_selection_notify_event_t *>(event)->time;
        selection = reinterpret_cast<xcb_selection_notify_event_t *>(event)->selection;
        break;
    default:
        return false;
    }
    if (time == XCB_CURRENT_TIME || !later(time, m_reached))
        return false;
    const std::uint32_t now = serverTime();
    if (now == XCB_CURRENT_TIME)
        return false;
    m_reached = now;
    if (!later(time, now))
        return false;
    // The toolkit takes the time with this event, and serves the request.
    if (selection == m_dragSelection)
        m_dragAhead = true;
    else
        recover(now);
    return false;
}

void SelectionTimeGuard::DragEnded()
{
    if (guard != nullptr && std::exchange(guard->m_dragAhead, false))
        guard->recover(guard->serverTime());
}

void SelectionTimeGuard::recover(std::uint32_t now)
{
    xcb_window_t window = XCB_NONE;
    for (QWindow *topLevel : QGuiApplication::topLevelWindows()) {
        if (topLevel->handle() != nullptr) {
            window = xcb_window_t(topLevel->winId());
            break;
        }
    }
    if (now == XCB_CURRENT_TIME || window == XCB_NONE)
        return;
    // The toolkit takes a time only when it is later than its own, by less
    // than half the round: of four times a quarter of the round apart, one
    // is, and each after it is later again. Two rounds end on the server's
    // time, wherever the toolkit's was. The events name a property nobody
    // has, and the window takes nothing else from them.
    xcb_property_notify_event_t step{};
    step.response_type = XCB_PROPERTY_NOTIFY;
    step.window = window;
    step.atom = m_stepAtom;
    step.state = XCB_PROPERTY_NEW_VALUE;
    for (std::uint32_t quarter = 1; quarter <= 8; ++quarter) {
        step.time = now + quarter * (std::uint32_t(1) << 30);
        // Every event goes as 32 bytes.
        char bytes[32] = {};
        std::memcpy(bytes, &step, sizeof step);
        xcb_send_event(m_peer, 0, window, XCB_EVENT_MASK_NO_EVENT, bytes);
    }
    xcb_flush(m_peer);
}

std::uint32_t SelectionTimeGuard::serverTime()
{
    if (m_peer == nullptr) {
        // The display the toolkit speaks to, which a -display option may
        // have chosen.
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        Display *display = x11 != nullptr ? x11->display() : nullptr;
        m_peer = xcb_connect(display != nullptr ? DisplayString(display) : nullptr, nullptr);
        if (xcb_connection_has_error(m_peer) == 0) {
            m_dragSelection = X11Atom(m_peer, "XdndSelection", true);
            m_stepAtom = X11Atom(m_peer, "_PELMORU_TIME", true);
            m_window = xcb_generate_id(m_peer);
            const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_create_window(m_peer, XCB_COPY_FROM_PARENT, m_window,
                              xcb_setup_roots_iterator(xcb_get_setup(m_peer)).data->root, -1, -1, 1, 1, 0,
                              XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        }
    }
    // A connection that failed, or whose server has gone, stays failed: it
    // is not tried again.
    if (xcb_connection_has_error(m_peer) != 0)
        return XCB_CURRENT_TIME;
    // A property changed by nothing: the server answers with the time.
    xcb_change_property(m_peer, XCB_PROP_MODE_APPEND, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(m_peer);
    while (xcb_generic_event_t *event = xcb_wait_for_event(m_peer)) {
        const X11Reply<xcb_generic_event_t> owned(event);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
            return reinterpret_cast<xcb_property_notify_event_t *>(event)->time;
    }
    // The server has gone.
    return XCB_CURRENT_TIME;
}

bool SelectionTimeGuard::OwnsClipboard()
{
    xcb_connection_t *connection = X11Connection();
    if (connection == nullptr)
        return true;
    // Interned once for the run: the connection is the program's one.
    static const xcb_atom_t clipboard = X11Atom(connection, "CLIPBOARD");
    if (clipboard == XCB_NONE)
        return false;
    const auto owner
        = X11Owned(xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, clipboard), nullptr));
    if (!owner)
        return false;
    // A window of this connection: its id lies in the range the server gave it.
    const xcb_setup_t *setup = xcb_get_setup(connection);
    return owner->owner != XCB_NONE && (owner->owner & ~setup->resource_id_mask) == setup->resource_id_base;
}
