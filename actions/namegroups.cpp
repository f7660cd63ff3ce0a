#include "actions/namegroups.h"

#include <unordered_map>

#include <unistd.h>

extern char **environ;

namespace {

// The room an argument or a variable takes in the new program's stack.
std::size_t cost(std::string_view text)
{
    return text.size() + 1 + sizeof(char *);
}

// Left for what the system adds (the program's file name, an interpreter
// and its script for a script) and for a PWD the starter may set.
constexpr std::size_t Margin = 64 * 1024;

} // namespace

std::vector<ProgramStart> GroupByProgram(const std::vector<std::string> &names,
                                         const std::function<std::string(const std::string &)> &programOf)
{
    std::vector<ProgramStart> starts;
    std::unordered_map<std::string, std::size_t> startOf;
    for (const std::string &name : names) {
        std::string program = programOf(name);
        if (program.empty()) {
            starts.push_back({std::string(), {name}});
            continue;
        }
        const auto [found, added] = startOf.try_emplace(program, starts.size());
        if (added)
            starts.push_back({std::move(program), {}});
        starts[found->second].names.push_back(name);
    }
    return starts;
}

ArgumentRoom SystemArgumentRoom()
{
    const long limit = ::sysconf(_SC_ARG_MAX);
    const long page = ::sysconf(_SC_PAGESIZE);
    std::size_t environment = sizeof(char *);
    for (char **entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        environment += cost(*entry);
    ArgumentRoom room;
    // The kernel takes up to 32 pages for one argument.
    room.single = page > 0 ? std::size_t(page) * 32 : 128 * 1024;
    const std::size_t all = limit > 0 ? std::size_t(limit) : 128 * 1024;
    room.total = all > environment + Margin ? all - environment - Margin : 0;
    return room;
}

std::vector<std::vector<std::string>> SplitToFit(const std::string &program, const std::vector<std::string> &names,
                                                 const ArgumentRoom &room)
{
    std::vector<std::vector<std::string>> starts;
    std::vector<std::string> argv{program};
    std::size_t used = cost(program) + sizeof(char *);
    const auto flush = [&] {
        if (argv.size() > 1)
            starts.push_back(std::move(argv));
        argv = {program};
        used = cost(program) + sizeof(char *);
    };
    for (const std::string &name : names) {
        if (name.size() + 1 > room.single) {
            flush();
            starts.push_back({program, name});
            continue;
        }
        if (argv.size() > 1 && used + cost(name) > room.total)
            flush();
        argv.push_back(name);
        used += cost(name);
    }
    flush();
    return starts;
}
