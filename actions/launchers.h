#pragma once

#include <string>
#include <string_view>
#include <vector>

// Desktop entries (".desktop" files) as programs: an association's program
// may be a launcher, which starts the way the desktop starts it.

// Whether a program's name is that of a desktop entry: it ends in ".desktop".
bool IsLauncherName(std::string_view program);

// Whether the entry at path can be started, as an errno value: 0 when it
// can; the file's own error when it cannot be read (ReadDesktopEntryFile);
// ENOEXEC when it is no application (Type is not Application, it has neither
// Exec nor D-Bus activation, its Exec does not parse, its first group is not
// "[Desktop Entry]") or it is marked deleted (Hidden=true); ENOENT, with the
// program in missing, when GIO would not find its TryExec or Exec program.
int LauncherError(const std::string &path, std::string *missing = nullptr);

// How many names one start of the launcher takes: 1 when GIO starts its
// program once for every name (StartsOncePerName), 0 for any number.
int NamesPerStart(const std::string &launcher);

// The argument vector that starts the launcher on the names through the
// desktop's own launcher tool (GIO's "gio launch"), which fills the entry's
// Exec field codes, enters its Path, opens a terminal for Terminal=true and
// refuses an entry whose TryExec is missing. A relative name is given as
// "./name", so that no name is taken for an option or a URI.
std::vector<std::string> LauncherCommand(const std::string &launcher, const std::vector<std::string> &names);

// Whether a program can be registered: an executable file (a name without
// "/" is looked up on PATH) that is no desktop entry, or a launcher that can
// be started (LauncherError) by the launcher tool, which is found. Throws
// UserError saying so when it is neither, naming the program not found when
// that is the reason, and the table's own error for a name that holds a line
// break.
void CheckProgramToRegister(const std::string &program);
