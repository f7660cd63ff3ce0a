#pragma once

#include <string>
#include <string_view>

// The clipboard formats a paste takes files from, besides UriListMime
// (actions/urilist.h) and plain text.
inline constexpr char GnomeCopiedFilesFormat[] = "x-special/gnome-copied-files";

// The text/uri-list a paste drops, from what the clipboard holds in each
// format (empty: not offered). The first format offered decides:
// - text/uri-list, as it is;
// - x-special/gnome-copied-files: a first line "copy" or "cut", then URIs;
//   a cut is taken as a copy, since nothing is ever moved;
// - plain text: whole paths, one a line, each naming a file or folder that
//   exists; a line break at the end, and CR LF line ends, are fine.
// Anything else gives an empty list: the paste does nothing.
std::string PastedUriList(std::string_view uriList, std::string_view gnomeCopiedFiles, std::string_view text);
