#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Whether a program of that name can be started from PATH.
using ProgramLookup = std::function<bool(const std::string &program)>;

// The argument vector that opens a terminal in folder (a folder as the system
// takes it, without a trailing "/"). The first terminal the lookup finds is
// chosen, in this order: x-terminal-emulator, xdg-terminal-exec, the
// terminals of the desktops named in currentDesktop (XDG_CURRENT_DESKTOP, a
// list separated by ":"), the common ones, and xterm, which is also the
// answer when none is found. The starter starts every terminal in the folder
// with PWD set; the vector adds the terminal's own option for the folder
// where it has one, since some open their window from a process already
// running elsewhere.
std::vector<std::string> TerminalFor(const ProgramLookup &found, std::string_view currentDesktop,
                                     const std::string &folder);
