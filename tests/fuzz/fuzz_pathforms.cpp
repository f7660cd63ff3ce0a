// The shell form of the clipboard, on arbitrary names: a real /bin/sh given
// printf '%s\0' and the quoted names gives back every name, byte for byte.
// The path and CR LF form, and the path only form, are the names joined as
// they should be.
//
// Input: the names, separated by NUL bytes (a name cannot hold one).

#include "tests/shellwords.h"
#include "actions/pathforms.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "path forms: %s\n", what);
        std::abort();
    }
}

// Far below the longest argument the shell's script may be.
constexpr std::size_t MostBytes = 64 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const std::string input(reinterpret_cast<const char *>(bytes), size);
    std::vector<std::string> names;
    std::size_t start = 0;
    for (std::size_t end; (end = input.find('\0', start)) != std::string::npos; start = end + 1)
        names.push_back(input.substr(start, end - start));
    names.push_back(input.substr(start));

    std::string crLf;
    std::string lines;
    for (std::size_t i = 0; i < names.size(); ++i) {
        crLf += names[i] + "\r\n";
        lines += (i > 0 ? "\n" : "") + names[i];
    }
    require(ClipboardText(names, ClipboardForm::PathAndCrLf) == crLf, "path and CR LF is not each name and CR LF");
    require(ClipboardText(names, ClipboardForm::PathOnly) == lines, "path only is not the names one a line");

    const std::string quoted = ClipboardText(names, ClipboardForm::ShellQuoted);
    require(quoted.find('\0') == std::string::npos, "the shell form holds a NUL");
    if (quoted.size() > MostBytes)
        return 0;
    const auto words = wordsOfShell(quoted);
    require(words.has_value(), "the shell did not take the quoted names");
    require(*words == names, "the shell does not give the names back");
    return 0;
}
