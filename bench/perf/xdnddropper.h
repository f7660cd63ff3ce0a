#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>

// A drag source that speaks XDND straight to one window, without a pointer
// or a drag: XdndEnter, XdndPosition, then XdndDrop, serving the dropped
// text/uri-list from its own XdndSelection whenever the target asks. A drop
// takes a few X round trips, so thousands can be made in seconds.
//
// It has its own connection to the display, so that the events of the
// drops never mix with those of the other measurements.
class XdndDropper
{
public:
    // target: the top-level window that carries XdndAware. Throws
    // std::runtime_error when the display cannot be opened or the window
    // takes no drops.
    explicit XdndDropper(Window target);
    ~XdndDropper();
    XdndDropper(const XdndDropper &) = delete;
    XdndDropper &operator=(const XdndDropper &) = delete;

    struct Drop
    {
        bool accepted = false;       // the target's XdndStatus answer
        bool finishedAccepted = false; // the target's XdndFinished answer
        double positionMs = 0;       // XdndPosition sent -> XdndStatus read
        double finishedMs = 0;       // XdndDrop sent -> XdndFinished read
        std::int64_t dropSentNs = 0; // CLOCK_MONOTONIC as XdndDrop left
        int selectionRequests = 0;   // times the target fetched the data
    };

    // Drops uriList at the root position (x, y). Throws std::runtime_error
    // when an answer does not come within timeoutMs.
    Drop drop(const std::string &uriList, int rootX, int rootY, int timeoutMs = 5000);

    // The text held by the CLIPBOARD selection, as UTF8_STRING; empty when
    // it has no owner.
    std::string clipboardText(int timeoutMs = 5000);

    // The root position of a point of the target window.
    void rootPosition(int x, int y, int &rootX, int &rootY);

private:
    void sendToTarget(Atom type, long l0, long l1, long l2, long l3, long l4);
    XEvent waitForClientMessage(Atom type, std::int64_t deadlineNs, int &selectionRequests);
    void serveSelectionRequest(const XSelectionRequestEvent &request);
    bool nextEvent(XEvent &event, std::int64_t deadlineNs);

    Display *m_display = nullptr;
    Window m_target = 0;
    Window m_source = 0;
    Time m_time = CurrentTime;
    std::string m_uriList;

    Atom m_xdndAware = 0;
    Atom m_xdndEnter = 0;
    Atom m_xdndPosition = 0;
    Atom m_xdndStatus = 0;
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
