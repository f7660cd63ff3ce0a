#pragma once

#include "measure.h"

#include <X11/Xlib.h>

// Times a program from its posix_spawn to the first MapNotify of its
// top-level window, as seen on the root window (SubstructureNotifyMask).
//
// With a window manager the window that appears on the root is the
// manager's frame, mapped once the client's own window is inside it; without
// one it is the client's window itself. Either is taken when it was created
// after the start and holds (or is) a window whose _NET_WM_PID is the
// started process. The time is taken as the event is read, before that check.
class MapWatcher
{
public:
    explicit MapWatcher(Display *display);

    struct Started
    {
        pid_t pid = -1;
        Window client = 0; // the program's own top-level window
        double msToMap = 0;
        double cpuMsToMap = 0; // the program's own CPU time by then
    };

    // Throws std::runtime_error when the program cannot start or shows no
    // window within timeoutMs; the program is then ended.
    Started start(const Program &program, const std::string &logPath, int timeoutMs = 15000);

private:
    Window clientOf(Window window, pid_t pid, int depth);
    void drain();

    Display *m_display;
    Window m_root;
    Atom m_netWmPid;
};
