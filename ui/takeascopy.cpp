#include "ui/takeascopy.h"

#include <QDropEvent>
#include <QWindow>

namespace {

// Qt's setDropAction keeps to the actions the source offered.
struct AnyDropAction : QDropEvent
{
    static void set(QDropEvent *event, Qt::DropAction action) { event->*(&AnyDropAction::m_dropAction) = action; }
};

bool offersOnlyMove(const QDropEvent *event)
{
    return (event->possibleActions() & (Qt::CopyAction | Qt::LinkAction)) == 0
        && (event->possibleActions() & Qt::MoveAction) != 0;
}

// Lets the window's own handling run, then answers what it took as Move with
// Copy: the toolkit tells the source the action of this event.
class MoveOnlyAsCopy : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (m_inside || (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop))
            return false;
        auto *drop = static_cast<QDropEvent *>(event);
        if (!offersOnlyMove(drop))
            return false;
        m_inside = true;
        watched->event(event);
        m_inside = false;
        if (drop->isAccepted() && drop->dropAction() == Qt::MoveAction)
            AnyDropAction::set(drop, Qt::CopyAction);
        return true;
    }

private:
    bool m_inside = false;
};

} // namespace

bool TakeAsCopy(QDropEvent *event)
{
    if (event->possibleActions() & Qt::CopyAction)
        event->setDropAction(Qt::CopyAction);
    else if (event->possibleActions() & Qt::LinkAction)
        event->setDropAction(Qt::LinkAction);
    else if (event->possibleActions() & Qt::MoveAction)
        AnyDropAction::set(event, Qt::CopyAction);
    else
        return false;
    event->accept();
    return true;
}

void AnswerMoveOnlyDragsAsCopy(QWindow *window)
{
    if (window == nullptr || window->findChild<MoveOnlyAsCopy *>(QString(), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    window->installEventFilter(new MoveOnlyAsCopy(window));
}
