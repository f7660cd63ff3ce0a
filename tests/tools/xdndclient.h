#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string>

// A drag source without a pointer: speaks the XDND protocol (version 5)
// straight to one window, XdndEnter, XdndPosition and XdndDrop, and serves
// the text/uri-list from its own XdndSelection whenever the target asks for
// it. It offers the bytes exactly as given, so it can drop what no file
// manager would, and a drop takes a few X round trips, so thousands can be
// made in seconds.
//
// It has its own connection to the display, so that the events of the drops
// never mix with those of the caller's.
// The one 32-bit item of a window's property of the given type, if the
// window has it.
std::optional<unsigned long> WindowProperty32(Display *display, Window window, Atom property, Atom type);

class XdndClient
{
public:
    // target: the top-level window that carries XdndAware. Throws
    // std::runtime_error when the display cannot be opened or the window
    // takes no drops.
    explicit XdndClient(Window target);
    ~XdndClient();
    XdndClient(const XdndClient &) = delete;
    XdndClient &operator=(const XdndClient &) = delete;

    struct Drop
    {
        std::optional<bool> status;   // the target's XdndStatus: accepted?
        bool dropped = false;         // XdndDrop was sent
        std::optional<bool> finished; // the target's XdndFinished: accepted?
        int selectionRequests = 0;    // times the target fetched the data
        double positionMs = 0;        // XdndPosition sent -> XdndStatus read
        double finishedMs = 0;        // XdndDrop sent -> XdndFinished read
        std::int64_t dropSentNs = 0;  // CLOCK_MONOTONIC as XdndDrop left

        bool accepted() const { return status.value_or(false); }
        bool finishedAccepted() const { return finished.value_or(false); }
        // Every answer the drop asked for came.
        bool answered() const { return status && (!dropped || finished); }
    };

    // What a drag the target refuses ends with: XdndLeave, as a drag source
    // does, or XdndDrop all the same. Abandon ends any drag after the first
    // XdndStatus with nothing at all, as a source that dies over the target.
    enum class Refused { Leave, Drop, Abandon };

    // Offers uriList and drops it at the root position (rootX, rootY). Each
    // answer is waited for at most timeoutMs; a missing one is left empty.
    Drop drop(const std::string &uriList, int rootX, int rootY, Refused refused = Refused::Leave,
              int timeoutMs = 10000);

    // The text held by the CLIPBOARD selection, as UTF8_STRING; empty when
    // it has no owner. Throws std::runtime_error when the owner does not
    // answer within timeoutMs.
    std::string clipboardText(int timeoutMs = 5000);

    // The root position of a point of the target window. Throws
    // std::runtime_error when the window is gone.
    void rootPosition(int x, int y, int &rootX, int &rootY);

    static std::int64_t monotonicNs();

private:
    void sendToTarget(Atom type, long l0, long l1, long l2, long l3, long l4);
    std::optional<XEvent> waitForClientMessage(Atom type, std::int64_t deadlineNs, int &selectionRequests);
    void serveSelectionRequest(const XSelectionRequestEvent &request);
    void sendIncrementally(Window requestor, Atom property, XEvent &reply);
    static constexpr std::size_t IncrChunk = std::size_t(1) << 20;
    bool nextEvent(XEvent &event, std::int64_t deadlineNs);
    // Milliseconds of the server's clock, moving on with ours.
    Time serverTime() const;

    Display *m_display = nullptr;
    Window m_target = 0;
    Window m_source = 0;
    long m_version = 0;
    Time m_time = CurrentTime;
    std::int64_t m_timeTakenNs = 0;
    std::string m_uriList;

    Atom m_xdndAware = 0;
    Atom m_xdndEnter = 0;
    Atom m_xdndPosition = 0;
    Atom m_xdndStatus = 0;
    Atom m_xdndLeave = 0;
    Atom m_xdndDrop = 0;
    Atom m_xdndFinished = 0;
    Atom m_xdndSelection = 0;
    Atom m_xdndActionCopy = 0;
    Atom m_uriListType = 0;
    Atom m_targets = 0;
    Atom m_clipboard = 0;
    Atom m_utf8String = 0;
    Atom m_transfer = 0;
};
