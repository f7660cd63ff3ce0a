/*
 * A native event filter counts XdndEnter messages in dragsBegun, and a filter on each watched
 * window compares that count with the one it last saw. A move or drop that meets a newer count had
 * no enter of its own, so a leave and an enter are replayed before it. Such events, and those of
 * Move-only drags, are delivered from the filter itself, which can then change the answer.
 */
#include "ui/windowdrags.h"

#include "ui/takeascopy.h"
#include "ui/x11frame.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDropEvent>
#include <QWindow>

#include <xcb/xcb.h>

namespace {

quint64 dragsBegun = 0;

// Notes the XdndEnter messages that reach the program, on X11.
class XdndEnterWatch : public QAbstractNativeEventFilter
{
public:
    XdndEnterWatch()
    {
        xcb_connection_t *connection = X11Connection();
        if (connection == nullptr)
            return;
        m_enter = X11Atom(connection, "XdndEnter", true);
        if (m_enter != XCB_ATOM_NONE)
            QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE
            && reinterpret_cast<const xcb_client_message_event_t *>(event)->type == m_enter)
            NoteDragBegun();
        return false;
    }

private:
    xcb_atom_t m_enter = XCB_ATOM_NONE;
};

bool offersOnlyMove(const QDropEvent *event)
{
    // A drag that offers no action at all does not count as Move-only.
    return (event->possibleActions() & (Qt::CopyAction | Qt::LinkAction)) == 0
        && (event->possibleActions() & Qt::MoveAction) != 0;
}

// Sees the window's drag events before the toolkit hands them to its widgets.
class WindowDrags : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // Drag events that reach the window again during the delivery below pass straight through.
        if (m_inside || (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop))
            return false;
        auto *drag = static_cast<QDropEvent *>(event);
        // With 3 noted at the last event and dragsBegun now 4, a DragMove is unannounced; a
        // DragEnter just brings the note up to 4.
        const bool unannounced = type != QEvent::DragEnter && m_enteredAt != dragsBegun;
        m_enteredAt = dragsBegun;
        if (!unannounced && !offersOnlyMove(drag))
            return false;
        m_inside = true;
        if (unannounced) {
            // The dead drag leaves; this one enters, and is read then.
            QDragLeaveEvent leave;
            watched->event(&leave);
            QDragEnterEvent enter(drag->position().toPoint(), drag->possibleActions(), drag->mimeData(),
                                  drag->buttons(), drag->modifiers());
            watched->event(&enter);
        }
        watched->event(event);
        m_inside = false;
        // The answer is known only after delivery; a refusal, or an answer other than Move, stays
        // as given.
        if (drag->isAccepted() && drag->dropAction() == Qt::MoveAction && offersOnlyMove(drag))
            AnswerAsCopy(drag);
        // True stops a second delivery of the event.
        return true;
    }

private:
    bool m_inside = false;
    quint64 m_enteredAt = 0;
};

} // namespace

void NoteDragBegun()
{
    ++dragsBegun;
}

void WatchWindowDrags(QWindow *window)
{
    // Once a program.
    static XdndEnterWatch enters;
    if (window == nullptr || window->findChild<WindowDrags *>(QString(), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    // The window owns its filter as a child, which is how the search above finds it on a repeated
    // call.
    window->installEventFilter(new WindowDrags(window));
}

#include "windowdrags.moc"
