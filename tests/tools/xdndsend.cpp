// Drops on one window from the command line, with XdndClient: names with
// line breaks or bytes that are not UTF-8, remote URIs, a thousand names at
// once, or ten thousand drops in a row in a few seconds.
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
//   --die            enter and move over the target, then end the process
//                    without XdndLeave or XdndDrop, as a source that crashes
//   --quiet          print the summary line only
// Prints one line per drop ("drop N: status accept|refuse after T ms,
// finished accept|refuse|none after T ms, requests R") and a summary line.
// Exits 0 when every drop got its answers, 1 when the target did not answer
// in time, 2 on a usage or connection error.

#include "xdndclient.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::string readFile(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string("cannot read ") + path);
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

const char *answer(const std::optional<bool> &value)
{
    return !value ? "none" : *value ? "accept" : "refuse";
}

struct Options
{
    std::string uriList;
    long repeat = 1;
    XdndClient::Refused refused = XdndClient::Refused::Leave;
    bool quiet = false;
    Window window = 0;
    int x = 0;
    int y = 0;
};

Options parse(int argc, char **argv)
{
    Options options;
    bool haveList = false;
    std::vector<const char *> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--paths" && i + 1 < argc) {
            options.uriList = uriListFromPaths(readFile(argv[++i]));
            haveList = true;
        } else if (arg == "--uri-list" && i + 1 < argc) {
            options.uriList = readFile(argv[++i]);
            haveList = true;
        } else if (arg == "--repeat" && i + 1 < argc) {
            options.repeat = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--force-drop") {
            options.refused = XdndClient::Refused::Drop;
        } else if (arg == "--die") {
            options.refused = XdndClient::Refused::Abandon;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (!arg.empty() && arg[0] == '-') {
            throw std::invalid_argument(arg);
        } else {
            positional.push_back(argv[i]);
        }
    }
    if (!haveList || positional.size() != 3 || options.repeat < 1)
        throw std::invalid_argument("");
    options.window = Window(std::strtoul(positional[0], nullptr, 0));
    options.x = int(std::strtol(positional[1], nullptr, 10));
    options.y = int(std::strtol(positional[2], nullptr, 10));
    return options;
}

int run(const Options &options)
{
    XdndClient client(options.window);
    long accepted = 0;
    long refused = 0;
    long finishedAccepted = 0;
    long unanswered = 0;
    for (long n = 1; n <= options.repeat; ++n) {
        int rootX = 0;
        int rootY = 0;
        client.rootPosition(options.x, options.y, rootX, rootY);
        const XdndClient::Drop drop = client.drop(options.uriList, rootX, rootY, options.refused);
        accepted += drop.accepted() ? 1 : 0;
        refused += drop.status.has_value() && !*drop.status ? 1 : 0;
        finishedAccepted += drop.finishedAccepted() ? 1 : 0;
        if (!options.quiet) {
            std::printf("drop %ld: status %s after %.1f ms, finished %s after %.1f ms, requests %d\n", n,
                        answer(drop.status), drop.positionMs, answer(drop.finished), drop.finishedMs,
                        drop.selectionRequests);
        }
        if (!drop.answered()) {
            ++unanswered;
            break;
        }
    }
    std::printf("xdndsend: %ld drops, %ld accepted, %ld refused, %ld finished accepted, %ld unanswered\n",
                options.repeat, accepted, refused, finishedAccepted, unanswered);
    std::fflush(stdout);
    return unanswered == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    try {
        options = parse(argc, argv);
    } catch (const std::invalid_argument &) {
        std::fprintf(stderr,
                     "usage: xdndsend [--paths FILE | --uri-list FILE] [--repeat N] [--force-drop] [--quiet] "
                     "WINDOW X Y\n");
        return 2;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "xdndsend: %s\n", error.what());
        return 2;
    }
    try {
        return run(options);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "xdndsend: %s\n", error.what());
        return 2;
    }
}
