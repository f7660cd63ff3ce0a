#pragma once

class QWindow;

// What the toolkit does with drags between the X server and a window's
// widgets, mended where it would harm a drop. Called once the window exists.
// - A drag that follows one whose source died over the window, without
//   XdndLeave, is announced to the widgets by no enter: the window's widget
//   would act on the dead drag's data, or, when it refused that drag, never
//   see the new one. Such a drag is made to leave and enter anew.
// - The toolkit tells the source only an action the source offered: a
//   source that offers only Move would hear Move, and may delete its file.
//   The window's answer goes out as Copy (XdndStatus, XdndFinished).
void WatchWindowDrags(QWindow *window);

// A drag has begun over one of the program's windows: its XdndEnter came.
// On X11 the program notes each one itself.
void NoteDragBegun();
