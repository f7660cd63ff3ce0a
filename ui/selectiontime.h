#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>

struct xcb_connection_t;

// The X server takes a claim to a selection (the clipboard, a drag's data)
// only with a time it has reached. The toolkit claims with the latest time
// it has seen in an event, the times that peers write into their selection
// requests among them: a peer that writes another clock's time (the
// seconds of the Unix clock, as some file managers do at a drop) puts the
// toolkit ahead of the server, and the server would refuse every copy and
// every drag after it for the rest of the run. The guard sees each
// selection event before the toolkit does, and after one whose time the
// server has not reached it gives the toolkit the server's time again: it
// sends pelmoru's window events that carry times stepping round the clock
// to the server's, since the toolkit only ever takes a later time. During
// a drag of pelmoru's that waits for the drag's end: the peer asks for the
// drag's data with the time the toolkit took from it. Nothing happens off
// X11.
class SelectionTimeGuard final : public QAbstractNativeEventFilter
{
public:
    SelectionTimeGuard();
    ~SelectionTimeGuard() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    // A drag of pelmoru's has ended: a time that a peer gave during it is
    // undone now.
    static void DragEnded();

    // Whether one of pelmoru's windows owns the CLIPBOARD selection, as the
    // server says; true off X11, where there is nothing to ask.
    static bool OwnsClipboard();

private:
    // The server's time now, read from an event on a connection of the
    // guard's own; 0 when it cannot be read.
    std::uint32_t serverTime();
    // Brings the toolkit's time back to the server's time now, as read.
    void recover(std::uint32_t now);

    xcb_connection_t *m_peer = nullptr;
    std::uint32_t m_window = 0;
    std::uint32_t m_dragSelection = 0;
    std::uint32_t m_stepAtom = 0;
    // The latest time the server is known to have reached.
    std::uint32_t m_reached = 0;
    // A drag's peer gave a time the server had not reached.
    bool m_dragAhead = false;
};
