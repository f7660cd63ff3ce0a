// Holds the X server grabbed, as a hung or busy client can: while the grab
// lasts the server serves no other client. Given a window, it first pings
// the window's client (_NET_WM_PING) three times in a row and waits for
// each answer, so that the client has handled what the server sent it
// before. Says "grabbed" on stdout once the grab is in force, and holds it
// until it is ended (a signal) or its standard input closes.
//
//   xgrab [WINDOW]
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <unistd.h>

namespace {

// Pings the window's client and waits for its answer on the root window.
bool ping(Display *display, Window window, long stamp)
{
    const Window root = DefaultRootWindow(display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "_NET_WM_PING", False));
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = long(window);
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        while (XPending(display) > 0) {
            XEvent answer;
            XNextEvent(display, &answer);
            if (answer.type == ClientMessage && answer.xclient.window == root && answer.xclient.data.l[1] == stamp)
                return true;
        }
        if (poll(&connection, 1, 20000) <= 0)
            return false;
    }
}

} // namespace

int main(int argc, char **argv)
{
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "xgrab: cannot open the display\n");
        return 1;
    }
    if (argc > 1) {
        const auto window = Window(std::strtoul(argv[1], nullptr, 0));
        // The answer is sent to the root window, to those who select its
        // structure or take its substructure redirection.
        XSelectInput(display, DefaultRootWindow(display), StructureNotifyMask);
        for (long stamp = 0x7e570001; stamp <= 0x7e570003; ++stamp) {
            if (!ping(display, window, stamp)) {
                std::fprintf(stderr, "xgrab: window %s does not answer a ping\n", argv[1]);
                return 1;
            }
        }
    }
    XGrabServer(display);
    XSync(display, False);
    std::printf("grabbed\n");
    std::fflush(stdout);
    char byte;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    XUngrabServer(display);
    XCloseDisplay(display);
    return 0;
}
