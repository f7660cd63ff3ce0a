/*
 * Answers a drop with an action that leaves the source its files, preferring Copy to Link and
 * forcing Copy when only Move is offered.
 */
#include "ui/takeascopy.h"

#include <QDropEvent>

namespace {

// Qt's setDropAction keeps to the actions the source offered.
struct AnyDropAction : QDropEvent
{
    // The member is protected in QDropEvent; naming it through the derived struct gives access to
    // it on any drop event.
    static void set(QDropEvent *event, Qt::DropAction action) { event->*(&AnyDropAction::m_dropAction) = action; }
};

} // namespace

void AnswerAsCopy(QDropEvent *event)
{
    AnyDropAction::set(event, Qt::CopyAction);
}

bool TakeAsCopy(QDropEvent *event)
{
    if (event->possibleActions() & Qt::CopyAction)
        event->setDropAction(Qt::CopyAction);
    else if (event->possibleActions() & Qt::LinkAction)
        event->setDropAction(Qt::LinkAction);
    else if (event->possibleActions() & Qt::MoveAction)
        AnswerAsCopy(event);
    else
        return false;
    event->accept();
    return true;
}
