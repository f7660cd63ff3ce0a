// A drag source without a pointer: speaks the XDND protocol (version 5)
// straight to one window, XdndEnter, XdndPosition and XdndDrop, and serves
// the text/uri-list from its own XdndSelection whenever the target asks for
// it. It offers bytes exactly as given, so it can drop what no file manager
// would: names with line breaks or bytes that are not UTF-8, remote URIs, a
// thousand names at once, or ten thousand drops in a row in a few seconds.
//
// Usage: xdndsend [options] WINDOW X Y
//   WINDOW  the target's top-level window (the one that carries XdndAware),
//           as a decimal or 0x-prefixed id; X Y: the drop point inside it
// Options:
//   --paths FILE     names separated by NUL bytes; each becomes a file://
//                    URI, every byte outside A-Z a-z 0-9 - . _ ~ / percent-
//                    encoded, each line ended by CR LF
//   --uri-list FILE  the text/uri-list bytes to offer, exactly as they are
//   --repeat N       N drops in a row (1)
//   --force-drop     send XdndDrop even when the target refused the drag
//                    (otherwise XdndLeave ends a refused drag)
//   --quiet          print the summary line only
// Prints one line per drop ("drop N: status accept|refuse after T ms,
// finished accept|refuse|none after T ms, requests R") and a summary line. Exits 0 when every
// drop got its answers, 1 when the target did not answer in time, 2 on a
// usage or connection error.

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t XdndVersion = 5;
constexpr int AnswerTimeoutMs = 10000;

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> reply(T *pointer)
{
    return Reply<T>(pointer, &std::free);
}

std::string readFile(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "xdndsend: cannot read %s\n", path);
        std::exit(2);
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string uriListFromPaths(const std::string &paths)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string list;
    std::size_t start = 0;
    while (start < paths.size()) {
        std::size_t end = paths.find('\0', start);
        if (end == std::string::npos)
            end = paths.size();
        list += "file://";
        for (std::size_t i = start; i < end; ++i) {
            const unsigned char c = static_cast<unsigned char>(paths[i]);
            const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
                || c == '.' || c == '_' || c == '~' || c == '/';
            if (plain) {
                list += char(c);
            } else {
                list += '%';
                list += hex[c >> 4];
                list += hex[c & 15];
            }
        }
        list += "\r\n";
        start = end + 1;
    }
    return list;
}

class Source
{
public:
    Source(xcb_window_t target, std::string uriList)
        : m_target(target)
        , m_uriList(std::move(uriList))
    {
        int screenNumber = 0;
        m_conn = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_conn))
            fail("cannot open the display");
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_conn));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        m_root = screens.data->root;

        for (const char *name : {"XdndAware", "XdndEnter", "XdndPosition", "XdndStatus", "XdndLeave", "XdndDrop",
                                 "XdndFinished", "XdndSelection", "XdndActionCopy", "text/uri-list", "TARGETS",
                                 "XDNDSEND_TIME"})
            m_atoms.push_back(intern(name));

        m_window = xcb_generate_id(m_conn);
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_conn, XCB_COPY_FROM_PARENT, m_window, m_root, -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        // XDND reads the source's XdndAware too, for its version.
        xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, m_window, atom("XdndAware"), XCB_ATOM_ATOM, 32, 1,
                            &XdndVersion);

        auto aware = reply(xcb_get_property_reply(
            m_conn, xcb_get_property(m_conn, 0, m_target, atom("XdndAware"), XCB_ATOM_ANY, 0, 1), nullptr));
        if (!aware || xcb_get_property_value_length(aware.get()) < 4)
            fail("the target window carries no XdndAware");
        m_version = std::min(XdndVersion, *static_cast<std::uint32_t *>(xcb_get_property_value(aware.get())));

        // A server timestamp to start from: the time of a property change.
        xcb_change_property(m_conn, XCB_PROP_MODE_APPEND, m_window, atom("XDNDSEND_TIME"), XCB_ATOM_STRING, 8, 0,
                            "");
        xcb_flush(m_conn);
        while (m_serverTime == 0) {
            Event event = waitForEvent(AnswerTimeoutMs);
            if (!event)
                fail("no timestamp from the server");
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
                m_serverTime = reinterpret_cast<xcb_property_notify_event_t *>(event.get())->time;
        }
        m_started = std::chrono::steady_clock::now();
        xcb_set_selection_owner(m_conn, m_window, atom("XdndSelection"), m_serverTime);
        xcb_flush(m_conn);
    }

    ~Source() { xcb_disconnect(m_conn); }
    Source(const Source &) = delete;
    Source &operator=(const Source &) = delete;

    struct Drop
    {
        std::optional<bool> status;   // the target's XdndStatus: accepted?
        bool dropped = false;         // XdndDrop was sent
        std::optional<bool> finished; // the target's XdndFinished: accepted?
        int requests = 0;             // times the target fetched the data
        double statusMs = 0;          // XdndPosition sent -> XdndStatus read
        double finishedMs = 0;        // XdndDrop sent -> XdndFinished read

        bool answered() const { return status && (!dropped || finished); }
    };

    // One whole drag: enter, position, then drop (or leave when refused).
    Drop drop(std::int16_t x, std::int16_t y, bool forceDrop)
    {
        Drop result;
        m_requests = 0;
        auto point = reply(xcb_translate_coordinates_reply(
            m_conn, xcb_translate_coordinates(m_conn, m_target, m_root, x, y), nullptr));
        if (!point)
            fail("the target window is gone");
        const std::uint32_t rootPoint = (std::uint32_t(std::uint16_t(point->dst_x)) << 16) | std::uint16_t(point->dst_y);

        send(atom("XdndEnter"), {m_window, m_version << 24, atom("text/uri-list"), XCB_ATOM_NONE, XCB_ATOM_NONE});
        send(atom("XdndPosition"), {m_window, 0, rootPoint, now(), atom("XdndActionCopy")});
        auto sent = std::chrono::steady_clock::now();
        const auto status = waitForMessage(atom("XdndStatus"));
        result.statusMs = millisecondsSince(sent);
        if (!status) {
            result.requests = m_requests;
            return result;
        }
        result.status = (status->data.data32[1] & 1) != 0;

        if (!*result.status && !forceDrop) {
            send(atom("XdndLeave"), {m_window, 0, 0, 0, 0});
            xcb_flush(m_conn);
            result.requests = m_requests;
            return result;
        }
        send(atom("XdndDrop"), {m_window, 0, now(), 0, 0});
        result.dropped = true;
        sent = std::chrono::steady_clock::now();
        if (const auto finished = waitForMessage(atom("XdndFinished")))
            result.finished = (finished->data.data32[1] & 1) != 0;
        result.finishedMs = millisecondsSince(sent);
        result.requests = m_requests;
        return result;
    }

private:
    using Event = std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>;

    [[noreturn]] static void fail(const char *what)
    {
        std::fprintf(stderr, "xdndsend: %s\n", what);
        std::exit(2);
    }

    xcb_atom_t intern(const char *name)
    {
        auto answer = reply(xcb_intern_atom_reply(
            m_conn, xcb_intern_atom(m_conn, 0, std::uint16_t(std::strlen(name)), name), nullptr));
        if (!answer)
            fail("cannot intern an atom");
        m_names.emplace_back(name);
        return answer->atom;
    }

    xcb_atom_t atom(const char *name) const
    {
        for (std::size_t i = 0; i < m_names.size(); ++i) {
            if (m_names[i] == name)
                return m_atoms[i];
        }
        std::fprintf(stderr, "xdndsend: unknown atom %s\n", name);
        std::exit(2);
    }

    static double millisecondsSince(std::chrono::steady_clock::time_point then)
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - then).count();
    }

    // Milliseconds of the server's clock, moving on with ours.
    std::uint32_t now() const
    {
        const auto elapsed = std::chrono::steady_clock::now() - m_started;
        return m_serverTime + std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }

    void send(xcb_atom_t type, std::initializer_list<std::uint32_t> data)
    {
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = m_target;
        message.type = type;
        std::size_t i = 0;
        for (std::uint32_t value : data)
            message.data.data32[i++] = value;
        xcb_send_event(m_conn, 0, m_target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
        xcb_flush(m_conn);
    }

    Event waitForEvent(int timeoutMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (true) {
            if (xcb_generic_event_t *event = xcb_poll_for_event(m_conn))
                return Event(event, &std::free);
            if (xcb_connection_has_error(m_conn))
                fail("the connection to the display broke");
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return Event(nullptr, &std::free);
            pollfd fd {xcb_get_file_descriptor(m_conn), POLLIN, 0};
            ::poll(&fd, 1, int(left.count()));
        }
    }

    // Waits for a client message of the type from the target, serving the
    // target's requests for the data meanwhile.
    std::optional<xcb_client_message_event_t> waitForMessage(xcb_atom_t type)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(AnswerTimeoutMs);
        while (true) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            Event event = waitForEvent(int(left.count()));
            if (!event)
                return std::nullopt;
            const int kind = event->response_type & 0x7f;
            if (kind == XCB_SELECTION_REQUEST) {
                serve(*reinterpret_cast<xcb_selection_request_event_t *>(event.get()));
            } else if (kind == XCB_CLIENT_MESSAGE) {
                const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event.get());
                if (message->type == type && message->data.data32[0] == m_target)
                    return *message;
            }
        }
    }

    void serve(const xcb_selection_request_event_t &request)
    {
        ++m_requests;
        xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
        if (request.selection != atom("XdndSelection")) {
            property = XCB_ATOM_NONE;
        } else if (request.target == atom("TARGETS")) {
            const xcb_atom_t targets[] = {atom("TARGETS"), atom("text/uri-list")};
            xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32, 2,
                                targets);
        } else if (request.target == atom("text/uri-list")) {
            // One request must hold it all; the lists of these tests are far
            // below the server's limit.
            const std::size_t limit = std::size_t(xcb_get_maximum_request_length(m_conn)) * 4 - 64;
            if (m_uriList.size() > limit)
                fail("the uri-list is too large for one request");
            xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, request.requestor, property, request.target, 8,
                                std::uint32_t(m_uriList.size()), m_uriList.data());
        } else {
            property = XCB_ATOM_NONE;
        }
        xcb_selection_notify_event_t notify {};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        xcb_send_event(m_conn, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&notify));
        xcb_flush(m_conn);
    }

    xcb_connection_t *m_conn = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_window = 0;
    xcb_window_t m_target;
    std::uint32_t m_version = XdndVersion;
    std::string m_uriList;
    std::vector<xcb_atom_t> m_atoms;
    std::vector<std::string> m_names;
    std::uint32_t m_serverTime = 0;
    std::chrono::steady_clock::time_point m_started;
    int m_requests = 0;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: xdndsend [--paths FILE | --uri-list FILE] [--repeat N] [--force-drop] [--quiet] "
                         "WINDOW X Y\n");
    std::exit(2);
}

} // namespace

int main(int argc, char **argv)
{
    std::optional<std::string> uriList;
    long repeat = 1;
    bool forceDrop = false;
    bool quiet = false;
    std::vector<const char *> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--paths" && i + 1 < argc)
            uriList = uriListFromPaths(readFile(argv[++i]));
        else if (arg == "--uri-list" && i + 1 < argc)
            uriList = readFile(argv[++i]);
        else if (arg == "--repeat" && i + 1 < argc)
            repeat = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--force-drop")
            forceDrop = true;
        else if (arg == "--quiet")
            quiet = true;
        else if (!arg.empty() && arg[0] == '-')
            usage();
        else
            positional.push_back(argv[i]);
    }
    if (!uriList || positional.size() != 3 || repeat < 1)
        usage();

    const auto window = xcb_window_t(std::strtoul(positional[0], nullptr, 0));
    const auto x = std::int16_t(std::strtol(positional[1], nullptr, 10));
    const auto y = std::int16_t(std::strtol(positional[2], nullptr, 10));

    Source source(window, *uriList);
    long accepted = 0;
    long refused = 0;
    long finishedAccepted = 0;
    long unanswered = 0;
    for (long n = 1; n <= repeat; ++n) {
        const Source::Drop drop = source.drop(x, y, forceDrop);
        accepted += drop.status.value_or(false) ? 1 : 0;
        refused += drop.status.has_value() && !*drop.status ? 1 : 0;
        finishedAccepted += drop.finished.value_or(false) ? 1 : 0;
        const auto answer = [](const std::optional<bool> &value) {
            return !value ? "none" : *value ? "accept" : "refuse";
        };
        if (!quiet) {
            std::printf("drop %ld: status %s after %.1f ms, finished %s after %.1f ms, requests %d\n", n,
                        answer(drop.status), drop.statusMs, answer(drop.finished), drop.finishedMs, drop.requests);
        }
        if (!drop.answered()) {
            ++unanswered;
            break;
        }
    }
    std::printf("xdndsend: %ld drops, %ld accepted, %ld refused, %ld finished accepted, %ld unanswered\n", repeat,
                accepted, refused, finishedAccepted, unanswered);
    std::fflush(stdout);
    return unanswered == 0 ? 0 : 1;
}
