// The channel between starts in one folder, and the command line's names.
//
// The input is taken twice. As bytes received from a stranger it must parse
// without a fault, and a whole message must be exactly what the sender
// writes for the request it holds. And its pieces between NUL bytes are
// taken as command-line names: those that are refused are refused with a
// report, and the rest must travel, as a text/uri-list inside a message,
// to the same names, each a whole path.

#include "actions/commandline.h"
#include "actions/instancechannel.h"
#include "actions/urilist.h"
#include "settings/usererror.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "instance message: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(bytes), size);

    InstanceRequest received;
    const MessageState state = ParseInstanceMessage(input, received);
    if (state == MessageState::Complete)
        require(InstanceMessage(received) == input, "a whole message is not what its request writes");
    if (state == MessageState::Incomplete)
        require(input.size() < MaxInstanceMessage, "a message over the limit waits for more");

    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= input.size()) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        names.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    std::string uriList;
    try {
        uriList = UriListFromNames(names, "/start dir", false);
    } catch (const UserError &) {
        return 0;
    }
    const std::vector<std::string> paths = LocalNamesFromUriList(uriList);
    require(paths.size() == names.size(), "a name taken is lost on the way");
    for (const std::string &path : paths)
        require(!path.empty() && path.front() == '/', "a name does not become a whole path");

    const InstanceRequest sent{DropPage::Clip, uriList};
    const std::string message = InstanceMessage(sent);
    if (message.size() <= MaxInstanceMessage) {
        InstanceRequest parsed;
        require(ParseInstanceMessage(message, parsed) == MessageState::Complete, "a written message is refused");
        require(parsed == sent, "a written message reads back otherwise");
    }
    return 0;
}
