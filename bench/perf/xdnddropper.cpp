/*
 * Plays the source side of a drag and drop against one window and times the target's answers. The
 * constructor interns the atoms, reads the version the target announces and takes ownership of the
 * drag selection. Each drop then sends its messages and waits in an event loop that also serves
 * the target's requests for the data, since those can arrive before the awaited answer. Reading
 * the clipboard uses the same connection, source window and event source. The waits of both are
 * bounded by absolute deadlines on the monotonic clock, and a missed one ends in an exception.
 */
#include "xdnddropper.h"

#include "measure.h"

#include <X11/Xatom.h>

#include <poll.h>

#include <stdexcept>

namespace {

constexpr long XdndVersion = 5;

} // namespace

XdndDropper::XdndDropper(Window target)
    : m_target(target)
{
    m_display = XOpenDisplay(nullptr);
    if (m_display == nullptr)
        throw std::runtime_error("the drop source cannot open the display");

    // With False the server creates an atom that does not exist yet, so no other client needs to
    // have used the name before.
    const auto atom = [this](const char *name) { return XInternAtom(m_display, name, False); };
    m_xdndAware = atom("XdndAware");
    m_xdndEnter = atom("XdndEnter");
    m_xdndPosition = atom("XdndPosition");
    m_xdndStatus = atom("XdndStatus");
    m_xdndDrop = atom("XdndDrop");
    m_xdndFinished = atom("XdndFinished");
    m_xdndSelection = atom("XdndSelection");
    m_xdndActionCopy = atom("XdndActionCopy");
    m_uriListType = atom("text/uri-list");
    m_targets = atom("TARGETS");
    m_clipboard = atom("CLIPBOARD");
    m_utf8String = atom("UTF8_STRING");
    m_transfer = atom("PELMORU_PERF_TRANSFER");

    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    long version = 0;
    // A window without the property, or with one of another type, leaves version at 0 and is
    // refused below.
    if (XGetWindowProperty(m_display, m_target, m_xdndAware, 0, 1, False, XA_ATOM, &type, &format, &items, &after,
                           &data)
            == Success
        && data != nullptr) {
        // Xlib hands out format 32 data as an array of unsigned long, which is eight bytes an item
        // on 64-bit Linux, hence the cast to that type.
        if (format == 32 && items == 1)
            version = long(*reinterpret_cast<unsigned long *>(data));
        XFree(data);
    }
    // The destructor does not run when the constructor throws, so the connection is closed by hand
    // here and after a failed claim of the selection. A higher version passes, and the messages
    // still announce 5.
    if (version < XdndVersion) {
        XCloseDisplay(m_display);
        throw std::runtime_error("the target window takes no XDND drops of version 5");
    }

    // An unmapped window of our own: it owns the selection and gets the
    // target's answers. A property change on it gives a server time to own
    // the selection with, as the conventions ask.
    m_source = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), -10, -10, 1, 1, 0, 0, 0);
    // Must come before the property change: the server reports a change only to clients that have
    // already asked for such events.
    XSelectInput(m_display, m_source, PropertyChangeMask);
    // Writing zero bytes is enough, as the server reports that change too.
    XChangeProperty(m_display, m_source, m_transfer, XA_STRING, 8, PropModeReplace, nullptr, 0);
    XEvent event;
    XWindowEvent(m_display, m_source, PropertyChangeMask, &event);
    m_time = event.xproperty.time;
    XSetSelectionOwner(m_display, m_xdndSelection, m_source, m_time);
    // XSetSelectionOwner returns no result, so asking for the owner is how a refused claim shows.
    if (XGetSelectionOwner(m_display, m_xdndSelection) != m_source) {
        XCloseDisplay(m_display);
        throw std::runtime_error("the drop source cannot own XdndSelection");
    }
}

XdndDropper::~XdndDropper()
{
    XDestroyWindow(m_display, m_source);
    XCloseDisplay(m_display);
}

void XdndDropper::rootPosition(int x, int y, int &rootX, int &rootY)
{
    Window child = 0;
    XTranslateCoordinates(m_display, m_target, DefaultRootWindow(m_display), x, y, &rootX, &rootY, &child);
}

void XdndDropper::sendToTarget(Atom type, long l0, long l1, long l2, long l3, long l4)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = m_target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    // The empty mask delivers the event to the client that created the target window. The message
    // is only queued here: callers flush once theirs are in place.
    XSendEvent(m_display, m_target, False, NoEventMask, &event);
}

bool XdndDropper::nextEvent(XEvent &event, std::int64_t deadlineNs)
{
    pollfd fd {ConnectionNumber(m_display), POLLIN, 0};
    // XPending comes before poll because events that Xlib has already read into its queue no
    // longer make the socket readable. The deadline counts only while that queue is empty.
    while (XPending(m_display) == 0) {
        // The wait is rounded down and raised by one: 2.5 ms left polls for 3, and 0.4 ms for 1
        // instead of spinning with 0. An early wake-up just goes round the loop again.
        const std::int64_t now = monotonicNs();
        if (now >= deadlineNs)
            return false;
        ::poll(&fd, 1, int((deadlineNs - now) / 1000000) + 1);
    }
    XNextEvent(m_display, &event);
    return true;
}

void XdndDropper::serveSelectionRequest(const XSelectionRequestEvent &request)
{
    XEvent reply {};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    // None means the conversion is refused. It stands unless a branch below has stored data.
    reply.xselection.property = None;
    // Clients from before the conventions name no property.
    const Atom property = request.property != None ? request.property : request.target;
    if (request.selection == m_xdndSelection) {
        if (request.target == m_uriListType) {
            XChangeProperty(m_display, request.requestor, property, m_uriListType, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(m_uriList.data()), int(m_uriList.size()));
            reply.xselection.property = property;
        } else if (request.target == m_targets) {
            const Atom targets[] = {m_targets, m_uriListType};
            XChangeProperty(m_display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(targets), 2);
            reply.xselection.property = property;
        }
    }
    // Sent after the property is written, because the requestor reads the property on receiving
    // this event.
    XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
    XFlush(m_display);
}

XEvent XdndDropper::waitForClientMessage(Atom type, std::int64_t deadlineNs, int &selectionRequests)
{
    XEvent event;
    // Events that are neither a request nor the awaited message are taken off the queue and
    // dropped. The counter belongs to the caller, so it adds up over both waits of a drop.
    while (nextEvent(event, deadlineNs)) {
        if (event.type == SelectionRequest) {
            ++selectionRequests;
            serveSelectionRequest(event.xselectionrequest);
        } else if (event.type == ClientMessage && event.xclient.message_type == type) {
            return event;
        }
    }
    char *name = XGetAtomName(m_display, type);
    const std::string message = std::string("no ") + name + " from the drop target";
    XFree(name);
    throw std::runtime_error(message);
}

XdndDropper::Drop XdndDropper::drop(const std::string &uriList, int rootX, int rootY, int timeoutMs)
{
    // Set before the first message, since the target may ask for the data as soon as it hears of
    // the drag.
    m_uriList = uriList;
    Drop result;
    // One deadline covers both answers: of 5000 ms, a status that takes 4000 leaves 1000 for the
    // finish.
    const std::int64_t deadline = monotonicNs() + std::int64_t(timeoutMs) * 1000000;

    // The version sits in the top byte, 5 becoming 0x05000000. The low bit stays clear: the types
    // offered all fit in the three slots that follow.
    sendToTarget(m_xdndEnter, long(m_source), XdndVersion << 24, long(m_uriListType), 0, 0);
    // x and y share one long, 16 bits each: (100, 200) becomes 6553800. Both must lie between 0
    // and 65535 to stay in their halves.
    sendToTarget(m_xdndPosition, long(m_source), 0, (long(rootX) << 16) | long(rootY), long(m_time),
                 long(m_xdndActionCopy));
    const std::int64_t positionSent = monotonicNs();
    XFlush(m_display);
    const XEvent status = waitForClientMessage(m_xdndStatus, deadline, result.selectionRequests);
    result.positionMs = msBetween(positionSent, monotonicNs());
    result.accepted = (status.xclient.data.l[1] & 1) != 0;

    sendToTarget(m_xdndDrop, long(m_source), 0, long(m_time), 0, 0);
    result.dropSentNs = monotonicNs();
    XFlush(m_display);
    const XEvent finished = waitForClientMessage(m_xdndFinished, deadline, result.selectionRequests);
    result.finishedMs = msBetween(result.dropSentNs, monotonicNs());
    result.finishedAccepted = (finished.xclient.data.l[1] & 1) != 0;
    return result;
}

std::string XdndDropper::clipboardText(int timeoutMs)
{
    if (XGetSelectionOwner(m_display, m_clipboard) == None)
        return std::string();
    // The owner took the selection after our timestamp, and turns down
    // requests from before its time: ask for the current one.
    XDeleteProperty(m_display, m_source, m_transfer);
    XConvertSelection(m_display, m_clipboard, m_utf8String, m_transfer, m_source, CurrentTime);
    XFlush(m_display);
    const std::int64_t deadline = monotonicNs() + std::int64_t(timeoutMs) * 1000000;
    XEvent event;
    while (nextEvent(event, deadline)) {
        if (event.type != SelectionNotify || event.xselection.selection != m_clipboard)
            continue;
        // The owner refused the conversion, which reads as empty text just as a missing owner
        // does.
        if (event.xselection.property == None)
            return std::string();
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        std::string text;
        // The length counts four-byte units, so at most 262144 bytes are read. True deletes the
        // property once it has been read to its end.
        if (XGetWindowProperty(m_display, m_source, m_transfer, 0, 65536, True, AnyPropertyType, &type, &format,
                               &items, &after, &data)
                == Success
            && data != nullptr) {
            if (format == 8)
                text.assign(reinterpret_cast<const char *>(data), items);
            XFree(data);
        }
        return text;
    }
    throw std::runtime_error("the clipboard owner did not answer");
}
