#pragma once

class QDropEvent;

// Takes a drop as a copy or a link, so that the source keeps its files:
// accepts the event with that action and returns true, or returns false for
// a drag that offers neither. A drag that offers only Move (a file manager's
// default, or Shift held) is answered Copy, as XDND lets a target answer;
// file managers then leave the file where it is.
bool TakeAsCopy(QDropEvent *event);

// Makes the event's answer Copy, whatever the source offered.
void AnswerAsCopy(QDropEvent *event);
