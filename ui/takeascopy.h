#pragma once

class QDropEvent;
class QWindow;

// Takes a drop as a copy or a link, so that the source keeps its files:
// accepts the event with that action and returns true, or returns false for
// a drag that offers neither. A drag that offers only Move (a file manager's
// default, or Shift held) is answered Copy, as XDND lets a target answer;
// file managers then leave the file where it is.
bool TakeAsCopy(QDropEvent *event);

// The toolkit hands a widget's answer on to the drag source only as one of
// the actions the source offered: for a source that offers only Move, the
// window's answer is made Copy again on its way out, in XdndStatus and
// XdndFinished. Called once the window exists.
void AnswerMoveOnlyDragsAsCopy(QWindow *window);
