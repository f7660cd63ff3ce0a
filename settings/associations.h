#pragma once

#include <QString>

#include <string>
#include <string_view>

class SettingsLines;

// The program recorded for an extension: every line from the first on is a
// candidate key, the line after a match is its program, and the last match
// before "DATA END" wins. Empty when there is none.
std::string FindProgram(const SettingsLines &lines, std::string_view ext);

// Records a program for a typed extension as four lines just above the last
// line: upper-case key, program, the typed (lower-case) key, program.
// Returns false, recording nothing, when the extension or the program is
// empty or the list is empty. Throws UserError for a program whose name
// cannot stand on one line.
bool RecordAssociation(SettingsLines &lines, const QString &typedExtension, std::string_view program);
