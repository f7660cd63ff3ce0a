/*
 * Reduces the clipboard's formats to one URI list: the first non-empty format is converted, and
 * the result is kept only if LocalNamesFromUriList finds a name in it.
 */
#include "actions/pastednames.h"

#include "actions/urilist.h"

#include <sys/stat.h>

#include <vector>

namespace {

std::string fromGnomeCopiedFiles(std::string_view text)
{
    const std::string_view verb = NextLine(text);
    return verb == "copy" || verb == "cut" ? std::string(text) : std::string();
}

std::string fromPlainText(std::string_view text)
{
    std::string uriList;
    for (const std::string_view line : LinesOf(text)) {
        struct stat st = {};
        const std::string path(line);
        // One failing line discards the paths already gathered. A NUL is refused because stat
        // would check only the part before it.
        if (!path.starts_with('/') || path.find('\0') != std::string::npos || ::stat(path.c_str(), &st) != 0)
            return std::string();
        uriList += FileUriOf(path) + "\r\n";
    }
    return uriList;
}

} // namespace

std::string PastedUriList(std::string_view uriList, std::string_view gnomeCopiedFiles, std::string_view text)
{
    // A copied-files text with another verb gives an empty list here; the plain text is not tried
    // after it.
    std::string list = !uriList.empty() ? std::string(uriList)
        : !gnomeCopiedFiles.empty()     ? fromGnomeCopiedFiles(gnomeCopiedFiles)
                                        : fromPlainText(text);
    // A list without a local name drops nothing.
    if (LocalNamesFromUriList(list).empty())
        list.clear();
    return list;
}
