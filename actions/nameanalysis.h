#pragma once

#include <string>

// Position arithmetic on a dropped name, byte by byte. Positions are 1-based.

// The number of bytes before the first NUL.
int NameLength(const std::string &name);

// The count bytes of source from position start on. A part that starts before
// the source or reaches past its end is empty, never clipped.
std::string CopyPart(const std::string &source, int start, int count);

// The last three bytes of the name, or empty for a shorter name.
std::string ExtensionOf(const std::string &name);

// The name's own extension: what follows the last "." of its last
// component, or empty when there is none (no ".", a "." at the end, or only
// the one that starts a hidden name such as ".profile").
std::string RealExtensionOf(const std::string &name);

// A folder as the system takes it: without the trailing "/" that
// TerminalFolderOf adds (the root stays "/"), so that a folder of the longest length the
// system allows can still be entered.
std::string TrimmedFolder(std::string folder);
