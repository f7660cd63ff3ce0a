#pragma once

#include <string>
#include <string_view>
#include <vector>

// Desktop entries (".desktop" files) as programs: an association's program
// may be a launcher, which starts the way the desktop starts it.

// Whether a program's name is that of a desktop entry: it ends in ".desktop".
bool IsLauncherName(std::string_view program);

// The keys of a desktop entry's main group ("[Desktop Entry]") that decide
// whether it can be started.
struct DesktopEntryKeys
{
    std::string type;
    bool hidden = false;
    bool hasExec = false;
    bool dbusActivatable = false;
};

// The main group's keys of the entry's text.
DesktopEntryKeys ReadDesktopEntryKeys(std::string_view text);

// Whether the entry at path can be started, as an errno value: 0 when it
// can; the file's own error when it cannot be read; ENOEXEC when it is no
// application (Type is not Application, it has neither Exec nor D-Bus
// activation) or it is marked deleted (Hidden=true).
int LauncherError(const std::string &path);

// The argument vector that starts the launcher on the names through the
// desktop's own launcher tool (GIO's "gio launch"), which fills the entry's
// Exec field codes, enters its Path, opens a terminal for Terminal=true and
// refuses an entry whose TryExec is missing. A relative name is given as
// "./name", so that no name is taken for an option or a URI.
std::vector<std::string> LauncherCommand(const std::string &launcher, const std::vector<std::string> &names);

// Whether a program can be registered: an executable file (a name without
// "/" is looked up on PATH) that is no desktop entry, or a launcher that can
// be started. Throws UserError saying so when it is neither, and the table's
// own error for a name that holds a line break.
void CheckProgramToRegister(const std::string &program);
