/*
 * Measures and cuts dropped names byte by byte; NameLength sets where a name ends, and both
 * extension helpers stay within that length.
 */
#include "actions/nameanalysis.h"

#include <cstdint>
#include <string_view>

int NameLength(const std::string &name)
{
    const std::size_t nul = name.find('\0');
    return int(nul == std::string::npos ? name.size() : nul);
}

std::string CopyPart(const std::string &source, int start, int count)
{
    // The part's last position, in a width start + count cannot overflow;
    // within the name, it holds the first position and the count as well.
    const std::int64_t last = std::int64_t(start) + count - 1;
    if (start <= 0 || count <= 0 || NameLength(source) < last)
        return std::string();
    return source.substr(std::size_t(start - 1), std::size_t(count));
}

std::string ExtensionOf(const std::string &name)
{
    // For "a.txt" the start is 5 - 2 = 3, which gives "txt"; for "ab" it is 0, which CopyPart
    // answers with an empty string.
    return CopyPart(name, NameLength(name) - 2, 3);
}

std::string RealExtensionOf(const std::string &name)
{
    const std::string_view path(name.data(), std::size_t(NameLength(name)));
    const std::size_t slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = last.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::string();
    // A dot at the end makes this substr start at size(), which is allowed and gives an empty
    // string.
    return std::string(last.substr(dot + 1));
}

std::string TrimmedFolder(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}
