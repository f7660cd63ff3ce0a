// Owns the CLIPBOARD selection and never answers: each request for it is
// written down on standard output ("request TARGET") and left unanswered,
// as a hung program's would be. Ends when its X connection does.
//
// Usage: deafowner

#include <X11/Xlib.h>

#include <cstdio>

int main()
{
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "deafowner: cannot open the display\n");
        return 2;
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    if (XGetSelectionOwner(display, clipboard) != window) {
        std::fprintf(stderr, "deafowner: cannot own the clipboard\n");
        return 1;
    }
    std::printf("deafowner: owns the clipboard\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionClear)
            return 1;
        if (event.type != SelectionRequest)
            continue;
        char *name = XGetAtomName(display, event.xselectionrequest.target);
        std::printf("request %s\n", name != nullptr ? name : "?");
        std::fflush(stdout);
        XFree(name);
    }
}
