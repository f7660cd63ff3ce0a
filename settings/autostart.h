#pragma once

#include "settings/tablefolder.h"

#include <string>

// Starting pelmoru at login: one desktop entry in $XDG_CONFIG_HOME/autostart
// per table, which starts pelmoru on that same table.

// The entry's path for a table folder:
// ConfigHome()/autostart/io.github.pelmoru.Pelmoru-<id>.desktop, the id
// made from the folder's path, so that it stays the same from run to run.
std::string AutostartPath(const std::string &tableDir);

// The entry's text: program (an absolute path) with --user-table for the
// user's own table, or in the table's folder (Path=) for a start folder's.
// Throws UserError for a path that no entry starts the same under every
// reader of autostart entries (GLib, openbox's autostart, dex): one that is
// not UTF-8 or holds a control character; a program's path with '"', '`',
// '$', '\' or '%'; a start folder with '\' or ending in a blank.
std::string AutostartEntry(const std::string &program, const TableFolder &table);

// One argument of an Exec line, quoted as desktop entries ask when it holds
// a reserved character, "%" doubled, then escaped as a string value.
std::string ExecArgument(const std::string &argument);

// A string value of a desktop entry: backslashes doubled, blanks at either
// end kept as \s.
std::string DesktopString(const std::string &value);

// Whether the entry is there.
bool AutostartOn(const std::string &path);

// Writes the entry whole or not at all, making its folder when needed.
// Throws UserError naming the file when it cannot.
void WriteAutostart(const std::string &path, const std::string &text);

// Removes the entry; one that is not there is removed already. Throws
// UserError naming the file when it cannot.
void RemoveAutostart(const std::string &path);
