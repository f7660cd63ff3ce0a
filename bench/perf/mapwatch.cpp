/*
 * Starts a program and measures the wall-clock and CPU time until its top-level window is mapped.
 * The constructor asks the X server for events about the root's children. start() discards old
 * events, spawns the program, then alternates between reading queued events, checking that the
 * child still lives and sleeping on the connection, while clientOf() ties a mapped window to the
 * child by process id.
 */
#include "mapwatch.h"
#include "xdndclient.h"

#include <X11/Xatom.h>

#include <poll.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <stdexcept>

MapWatcher::MapWatcher(Display *display)
    : m_display(display)
    , m_root(DefaultRootWindow(display))
    , m_netWmPid(XInternAtom(display, "_NET_WM_PID", False))
{
    XSelectInput(m_display, m_root, SubstructureNotifyMask);
    // Waits until the server has handled the selection, so no window created later goes
    // unreported.
    XSync(m_display, False);
}

void MapWatcher::drain()
{
    XSync(m_display, False);
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
    }
}

// Depth-first search for the first window carrying pid, or 0. With depth 3 it reaches three levels
// below window.
Window MapWatcher::clientOf(Window window, pid_t pid, int depth)
{
    const std::optional<unsigned long> windowPid = WindowProperty32(m_display, window, m_netWmPid, XA_CARDINAL);
    if (windowPid && pid_t(*windowPid) == pid)
        return window;
    if (depth == 0)
        return 0;
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(m_display, window, &root, &parent, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
        found = clientOf(children[i], pid, depth - 1);
    if (children != nullptr)
        XFree(children);
    return found;
}

MapWatcher::Started MapWatcher::start(const Program &program, const std::string &logPath, int timeoutMs)
{
    drain();
    std::set<Window> created;
    Started started;
    const std::int64_t begin = monotonicNs();
    started.pid = spawnProgram(program, logPath);
    if (started.pid < 0)
        throw std::runtime_error("cannot start " + program.path + ": " + std::strerror(errno));

    // Widened before multiplying: 15000 ms is 15,000,000,000 ns, beyond 32 bits.
    const std::int64_t deadline = begin + std::int64_t(timeoutMs) * 1000000;
    pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
    while (true) {
        // Xlib may already hold events it took from the socket, which poll() cannot see, so the
        // queue is emptied before each wait.
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            const std::int64_t seen = monotonicNs();
            if (event.type == CreateNotify && event.xcreatewindow.parent == m_root
                && !event.xcreatewindow.override_redirect) {
                created.insert(event.xcreatewindow.window);
            } else if (event.type == MapNotify && event.xmap.event == m_root && !event.xmap.override_redirect
                       && created.count(event.xmap.window) != 0) {
                const long long cpuNs = cpuTimeNs(started.pid);
                const Window client = clientOf(event.xmap.window, started.pid, 3);
                if (client != 0) {
                    started.client = client;
                    started.msToMap = msBetween(begin, seen);
                    started.cpuMsToMap = double(cpuNs) / 1e6;
                    return started;
                }
            }
        }
        int status = 0;
        // This call also reaps the child, so no kill follows. The status is the raw wait value:
        // exit code 1 shows as 256.
        if (::waitpid(started.pid, &status, WNOHANG) == started.pid)
            throw std::runtime_error(program.label + " ended before it showed a window (status "
                                     + std::to_string(status) + ")");
        const std::int64_t now = monotonicNs();
        // The wait below is rounded up: with 0.4 ms left the division gives 0, and the added 1
        // avoids a busy loop.
        if (now >= deadline)
            break;
        ::poll(&fd, 1, int((deadline - now) / 1000000) + 1);
    }
    killProgram(started.pid);
    throw std::runtime_error(program.label + " showed no window within " + std::to_string(timeoutMs) + " ms");
}
