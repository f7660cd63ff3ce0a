#pragma once

#include <string>
#include <string_view>
#include <vector>

// The MIME type of a list of URIs, one a line: what drags, pastes and the
// command line hand over.
inline constexpr char UriListMime[] = "text/uri-list";

// The most a drop's text/uri-list may hold: a larger one is refused whole.
// Tens of thousands of names fit.
inline constexpr std::size_t MostUriListBytes = std::size_t(16) << 20;

// Whether a text/uri-list of that many bytes is taken: at most
// MostUriListBytes. A larger one is refused with a line on stderr.
bool UriListFits(std::size_t bytes);

// The first line of a text broken by LF or CR LF, without its line end;
// text keeps what follows that line.
std::string_view NextLine(std::string_view &text);

// The lines of a text broken by LF or CR LF, without their line ends; no
// empty last line.
std::vector<std::string_view> LinesOf(std::string_view text);

// The local names of a drop's text/uri-list, in the order they arrive.
// Only file: URIs whose host is empty, "localhost" or this machine's own host
// name count; their paths are percent-decoded straight to bytes. Every other
// URI, and comment lines, are skipped.
std::vector<std::string> LocalNamesFromUriList(std::string_view uriList);

// The first of those names, or empty when there is none. It reads only as
// far as it needs and keeps no other name.
std::string FirstLocalName(std::string_view uriList);

// The file: URI of a local path, every byte but the unreserved ones and "/"
// percent-encoded: LocalNamesFromUriList gives back the same bytes.
std::string FileUriOf(std::string_view path);
