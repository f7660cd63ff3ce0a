// Asks the owner of a selection for its targets with a timestamp that is no
// X server time: the seconds of the Unix clock, as some file managers give
// at a drop. A toolkit that takes the request's time for its own is then
// ahead of the server, which refuses its later claims to a selection.
// Prints "answered" or "refused" as the owner replies; ends after 5 s
// without a reply.
//
// Usage: staletime [SELECTION]   (CLIPBOARD unless given)

#include <X11/Xlib.h>

#include <cstdio>
#include <ctime>
#include <poll.h>

int main(int argc, char **argv)
{
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "staletime: cannot open the display\n");
        return 2;
    }
    const Atom selection = XInternAtom(display, argc > 1 ? argv[1] : "CLIPBOARD", False);
    if (XGetSelectionOwner(display, selection) == None) {
        std::fprintf(stderr, "staletime: the selection has no owner\n");
        return 1;
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom property = XInternAtom(display, "STALETIME", False);
    XConvertSelection(display, selection, targets, property, window, Time(std::time(nullptr)));
    XFlush(display);
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionNotify) {
                std::printf(event.xselection.property == None ? "refused\n" : "answered\n");
                return 0;
            }
        }
        if (poll(&connection, 1, 5000) <= 0) {
            std::fprintf(stderr, "staletime: no reply\n");
            return 1;
        }
    }
}
