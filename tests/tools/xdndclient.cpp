/*
 * Plays the source side of an XDND drag and reads the clipboard over one X connection. The
 * constructor settles the protocol version, makes the source window and takes XdndSelection, or
 * throws, so a built object is ready to drop. drop sends its messages and then waits in
 * waitForClientMessage, which pulls events through nextEvent and answers data requests from
 * m_uriList in between, since a target may fetch the data before it replies. The waiting loops
 * read the same event queue and discard what they do not look for, so calls on one object must not
 * overlap.
 */
#include "xdndclient.h"

#include <X11/Xatom.h>

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <stdexcept>

namespace {

// The highest version spoken here: it caps what the target announces and is what the source window
// announces itself.
constexpr long XdndVersion = 5;

// A target that goes away in the middle of a drop makes its requests fail:
// the drop then goes unanswered, which the caller sees, rather than ending
// the process as Xlib's own handler would.
int ignoreError(Display *, XErrorEvent *)
{
    // Returning is enough to carry on: Xlib ignores the value, and the failed call reports through
    // its own result.
    return 0;
}

} // namespace

std::int64_t XdndClient::monotonicNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Asks for one 32-bit unit, so a longer property yields its first item. When the type differs, the
// server reports success with no items, and the result is empty.
std::optional<unsigned long> WindowProperty32(Display *display, Window window, Atom property, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1, False, type, &actualType, &format, &items, &after, &data)
            != Success
        || data == nullptr)
        return std::nullopt;
    std::optional<unsigned long> value;
    // Xlib hands out format 32 items as C longs, 8 bytes each on 64-bit Linux, hence the unsigned
    // long pointer instead of a 32-bit one.
    if (format == 32 && items == 1)
        value = *reinterpret_cast<unsigned long *>(data);
    XFree(data);
    return value;
}

XdndClient::XdndClient(Window target)
    : m_target(target)
{
    m_display = XOpenDisplay(nullptr);
    if (m_display == nullptr)
        throw std::runtime_error("the drop source cannot open the display");
    // Xlib keeps one error handler per process, so this also covers connections other than
    // m_display.
    XSetErrorHandler(ignoreError);

    const auto atom = [this](const char *name) { return XInternAtom(m_display, name, False); };
    m_xdndAware = atom("XdndAware");
    m_xdndEnter = atom("XdndEnter");
    m_xdndPosition = atom("XdndPosition");
    m_xdndStatus = atom("XdndStatus");
    m_xdndLeave = atom("XdndLeave");
    m_xdndDrop = atom("XdndDrop");
    m_xdndFinished = atom("XdndFinished");
    m_xdndSelection = atom("XdndSelection");
    m_xdndActionCopy = atom("XdndActionCopy");
    m_uriListType = atom("text/uri-list");
    m_targets = atom("TARGETS");
    m_clipboard = atom("CLIPBOARD");
    m_utf8String = atom("UTF8_STRING");
    m_transfer = atom("PELMORU_XDND_TRANSFER");

    // The lower of the two versions is used: a target announcing 4 gets 4, one announcing 6 gets
    // 5. With no property m_version stays 0 and is turned down below.
    if (const std::optional<unsigned long> version = WindowProperty32(m_display, m_target, m_xdndAware, XA_ATOM))
        m_version = std::min(XdndVersion, long(*version));
    if (m_version <= 0) {
        // The destructor does not run when a constructor throws, so the connection is closed by
        // hand here and at the later throw.
        XCloseDisplay(m_display);
        throw std::runtime_error("the target window carries no XdndAware");
    }

    // An unmapped window of our own: it owns the selection and gets the
    // target's answers. XDND reads its XdndAware too, for its version. A
    // property change on it gives a server time to own the selection with,
    // as the conventions ask.
    m_source = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), -10, -10, 1, 1, 0, 0, 0);
    const unsigned long version = XdndVersion;
    XChangeProperty(m_display, m_source, m_xdndAware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&version), 1);
    XSelectInput(m_display, m_source, PropertyChangeMask);
    // Writing zero bytes still raises a PropertyNotify. The event mask has to be selected first,
    // or XWindowEvent below would wait for ever.
    XChangeProperty(m_display, m_source, m_transfer, XA_STRING, 8, PropModeReplace, nullptr, 0);
    XEvent event;
    XWindowEvent(m_display, m_source, PropertyChangeMask, &event);
    m_time = event.xproperty.time;
    // Taken together with m_time: the pair lets serverTime work out later server times without
    // another round trip.
    m_timeTakenNs = monotonicNs();
    XSetSelectionOwner(m_display, m_xdndSelection, m_source, m_time);
    // XSetSelectionOwner reports nothing back, so ownership is read from the server.
    if (XGetSelectionOwner(m_display, m_xdndSelection) != m_source) {
        XCloseDisplay(m_display);
        throw std::runtime_error("the drop source cannot own XdndSelection");
    }
}

XdndClient::~XdndClient()
{
    XDestroyWindow(m_display, m_source);
    XCloseDisplay(m_display);
}

void XdndClient::rootPosition(int x, int y, int &rootX, int &rootY)
{
    Window child = 0;
    // With ignoreError installed, a vanished window makes this return zero instead of ending the
    // process.
    if (!XTranslateCoordinates(m_display, m_target, DefaultRootWindow(m_display), x, y, &rootX, &rootY, &child))
        throw std::runtime_error("the drop target's window is gone");
}

Time XdndClient::serverTime() const
{
    // With m_time at 5000 and 2.5 s gone by on the monotonic clock, this gives 7500.
    return m_time + Time((monotonicNs() - m_timeTakenNs) / 1000000);
}

void XdndClient::sendToTarget(Atom type, long l0, long l1, long l2, long l3, long l4)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = m_target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(m_display, m_target, False, NoEventMask, &event);
    XFlush(m_display);
}

bool XdndClient::nextEvent(XEvent &event, std::int64_t deadlineNs)
{
    pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
    // XPending comes before poll because Xlib may already have read events into its own queue,
    // where poll on the socket cannot see them. It also means a queued event is returned even
    // after the deadline.
    while (XPending(m_display) == 0) {
        const std::int64_t now = monotonicNs();
        if (now >= deadlineNs)
            return false;
        ::poll(&fd, 1, int((deadlineNs - now) / 1000000) + 1);
    }
    XNextEvent(m_display, &event);
    return true;
}

void XdndClient::serveSelectionRequest(const XSelectionRequestEvent &request)
{
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    // None tells the requestor it was refused; it stands unless a branch below stores the data.
    reply.xselection.property = None;
    // Clients from before the conventions name no property.
    const Atom property = request.property != None ? request.property : request.target;
    if (request.selection == m_xdndSelection) {
        // A list of exactly IncrChunk bytes (1048576) still goes whole. The early return matters
        // because sendIncrementally sends the reply itself.
        if (request.target == m_uriListType && m_uriList.size() > IncrChunk) {
            reply.xselection.property = property;
            sendIncrementally(request.requestor, property, reply);
            return;
        }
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
    // Refusals are sent too, so the requestor is not left waiting for an answer.
    XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
    XFlush(m_display);
}

// A list larger than one request may hold goes in pieces (the INCR
// protocol): each piece once the requestor has deleted the one before, then
// an empty one.
void XdndClient::sendIncrementally(Window requestor, Atom property, XEvent &reply)
{
    // Selected before the reply goes out, or the requestor's first deletion could be missed. Event
    // masks are kept per client, so the requestor's own is untouched.
    XSelectInput(m_display, requestor, PropertyChangeMask);
    const long size = long(m_uriList.size());
    XChangeProperty(m_display, requestor, property, XInternAtom(m_display, "INCR", False), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&size), 1);
    XSendEvent(m_display, requestor, False, NoEventMask, &reply);
    XFlush(m_display);
    const std::int64_t deadline = monotonicNs() + std::int64_t(120) * 1000000000;
    std::size_t sent = 0;
    bool done = false;
    XEvent event;
    while (!done && nextEvent(event, deadline)) {
        if (event.type != PropertyNotify || event.xproperty.window != requestor || event.xproperty.atom != property
            || event.xproperty.state != PropertyDelete)
            continue;
        // A list of 2500000 bytes goes as 1048576, 1048576, 402848 and then 0 bytes. Deleting the
        // INCR property brings the first piece, and the empty one ends the loop.
        const std::size_t piece = std::min(IncrChunk, m_uriList.size() - sent);
        XChangeProperty(m_display, requestor, property, m_uriListType, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(m_uriList.data() + sent), int(piece));
        XFlush(m_display);
        done = piece == 0;
        sent += piece;
    }
    XSelectInput(m_display, requestor, NoEventMask);
    XFlush(m_display);
}

// Waits for a client message of the type from the target, serving the
// target's requests for the data meanwhile.
std::optional<XEvent> XdndClient::waitForClientMessage(Atom type, std::int64_t deadlineNs, int &selectionRequests)
{
    XEvent event;
    while (nextEvent(event, deadlineNs)) {
        if (event.type == SelectionRequest) {
            // Counts each request, one for TARGETS included, and adds up over both waits of a
            // drop.
            ++selectionRequests;
            serveSelectionRequest(event.xselectionrequest);
        } else if (event.type == ClientMessage && event.xclient.message_type == type
                   && Window(event.xclient.data.l[0]) == m_target) {
            return event;
        }
    }
    return std::nullopt;
}

XdndClient::Drop XdndClient::drop(const std::string &uriList, int rootX, int rootY, Refused refused, int timeoutMs)
{
    m_uriList = uriList;
    Drop result;
    const std::int64_t timeoutNs = std::int64_t(timeoutMs) * 1000000;

    // The version sits in the top byte, 5 giving 0x05000000. Bit 0 stays clear: there are no more
    // than three types, all listed in this message.
    sendToTarget(m_xdndEnter, long(m_source), m_version << 24, long(m_uriListType), 0, 0);
    // Position (300, 40) is packed as 300 * 65536 + 40 = 19660840. The mask keeps a negative y
    // from spilling into the x half.
    sendToTarget(m_xdndPosition, long(m_source), 0, (long(rootX) << 16) | long(rootY & 0xffff), long(serverTime()),
                 long(m_xdndActionCopy));
    const std::int64_t positionSent = monotonicNs();
    const std::optional<XEvent> status
        = waitForClientMessage(m_xdndStatus, positionSent + timeoutNs, result.selectionRequests);
    // Set on a timeout as well, when it is about timeoutMs.
    result.positionMs = double(monotonicNs() - positionSent) / 1e6;
    if (!status)
        return result;
    result.status = (status->xclient.data.l[1] & 1) != 0;

    if (refused == Refused::Abandon)
        return result;
    // A refused drag goes on to XdndDrop only with Refused::Drop; an accepted one passes here
    // whatever the choice.
    if (!*result.status && refused == Refused::Leave) {
        sendToTarget(m_xdndLeave, long(m_source), 0, 0, 0, 0);
        return result;
    }
    sendToTarget(m_xdndDrop, long(m_source), 0, long(serverTime()), 0, 0);
    result.dropped = true;
    result.dropSentNs = monotonicNs();
    // The second wait has a full timeout of its own, so the two together may take twice timeoutMs.
    const std::optional<XEvent> finished
        = waitForClientMessage(m_xdndFinished, result.dropSentNs + timeoutNs, result.selectionRequests);
    result.finishedMs = double(monotonicNs() - result.dropSentNs) / 1e6;
    if (finished)
        result.finished = (finished->xclient.data.l[1] & 1) != 0;
    return result;
}

std::string XdndClient::clipboardText(int timeoutMs)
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
        // The owner cannot give UTF8_STRING; the caller sees the same empty text as with no owner.
        if (event.xselection.property == None)
            return std::string();
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        std::string text;
        // The length counts 4-byte units, so at most 262144 bytes are read.
        if (XGetWindowProperty(m_display, m_source, m_transfer, 0, 65536, True, AnyPropertyType, &type, &format, &items,
                               &after, &data)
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
