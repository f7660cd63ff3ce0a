#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Whether a program of that name can be started from PATH.
using ProgramLookup = std::function<bool(const std::string &program)>;

// The folder a terminal opens in for a dropped name, as the file system
// says: a directory is that folder itself, anything else (a file, a name
// that is gone) stands in the folder up to its last "/". Given with a
// trailing "/"; empty for a name with no "/" that is no directory.
std::string TerminalFolderOf(const std::string &name);

// Whether the session has a Wayland display (WAYLAND_DISPLAY or
// WAYLAND_SOCKET is set), for the terminals that open their window nowhere
// else.
bool WaylandDisplayPresent();

// The terminal the user asked for, started before the ones found.
struct TerminalWish
{
    // The one chosen in the menu; empty for the automatic choice.
    std::string Chosen;
    // The value of TERMINAL.
    std::string Variable;
};

// Every terminal the lookup finds, each as the argument vector that opens it
// in folder (a folder as the system takes it, without a trailing "/"), in
// this order: the terminals the user asked for, each when it is found (the
// one chosen in the menu, then the one TERMINAL names), x-terminal-emulator,
// xdg-terminal-exec, the terminals of the desktops named in currentDesktop
// (XDG_CURRENT_DESKTOP, a list separated by ":"), the common ones, and
// xterm, always last, also when none is found; each program once. A
// terminal that needs Wayland (foot) is passed over without a Wayland
// display. The next is for when one does not start, or ends at once with a
// failure. Each name the user gave is one program, never split: a terminal
// of the list gets its folder option, any other is started without
// arguments (the starter starts every terminal in the folder with PWD set;
// the vector adds a terminal's own option for the folder where it has one,
// since some open their window from a process already running elsewhere).
// A name with a "/" is that file, when it is an absolute path.
std::vector<std::vector<std::string>> TerminalsFor(const ProgramLookup &found, std::string_view currentDesktop,
                                                   const std::string &folder,
                                                   bool waylandDisplay = WaylandDisplayPresent(),
                                                   const TerminalWish &wish = {});

// Whether a terminal the user named can be started: a name with a "/" is
// that file (a relative path never is), any other is looked up.
bool TerminalFound(const ProgramLookup &found, const std::string &program);

// The terminals of the list the lookup finds, each once, in the list's order
// (xterm last): the menu offers them. One that needs Wayland only with a
// Wayland display.
std::vector<std::string> KnownTerminalsFound(const ProgramLookup &found, bool waylandDisplay = WaylandDisplayPresent());
