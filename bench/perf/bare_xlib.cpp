// The physical floor on X11: a window of pelmoru's size that is mapped and
// then waits for events it never gets. It names its process in _NET_WM_PID,
// as Qt does, so that the start-up watcher can tell it is the one.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

int main()
{
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 1;
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 322, 177, 108, 86, 0,
                                              BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "bare Xlib window");
    const unsigned long pid = static_cast<unsigned long>(::getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pid), 1);
    XMapWindow(display, window);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}
