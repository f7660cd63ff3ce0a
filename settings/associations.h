#pragma once

#include <QString>

#include <array>
#include <string>
#include <string_view>

class SettingsLines;

// The line that ends the association table.
inline constexpr std::string_view DataEnd = "DATA END";

// The walk of every lookup in the table: calls visit(i, line) for each line
// that may be a key, top to bottom, from the first line to the first DataEnd
// (itself included) or to the last line. Lines is a SettingsLines, or
// anything else with its Count() and Get().
template <typename Lines, typename Visit>
void ForEachKeyLine(const Lines &lines, Visit &&visit)
{
    const int count = lines.Count();
    for (int i = 0;;) {
        const std::string_view s = lines.Get(i);
        visit(i, s);
        ++i;
        if (s == DataEnd || i >= count)
            break;
    }
}

// The first line that may hold a record: below the on-top flag, the top and
// the left.
inline constexpr int FirstRecordLine = 3;

// Where FindProgram's answer for ext stands: the line after the last key
// line from first on equal to ext; -1 when there is none.
template <typename Lines>
int ProgramPlace(const Lines &lines, std::string_view ext, int first = 0)
{
    int last = -1;
    ForEachKeyLine(lines, [&](int i, std::string_view s) {
        if (i >= first && s == ext)
            last = i;
    });
    return last < 0 ? -1 : last + 1;
}

// The program recorded for an extension: every line from the first on is a
// candidate key, the line after a match is its program, and the last match
// before "DATA END" wins. Empty when there is none.
std::string FindProgram(const SettingsLines &lines, std::string_view ext);

// The same among the records only: the first lines (the on-top flag, the top
// and the left) are never keys. For a name's own extension, which is not the
// last three characters the table was first made for.
std::string FindRecordedProgram(const SettingsLines &lines, std::string_view ext);

// The four lines of a record: the upper-case key, the program, the typed
// (lower-case) key, the program.
std::array<std::string, 4> AssociationRecord(const QString &typedExtension, std::string_view program);

// Records a program for a typed extension as four lines just above line
// `above`: upper-case key, program, the typed (lower-case) key, program.
// Returns false, recording nothing, when the extension or the program is
// empty or `above` is not a line of the list. Throws UserError, recording
// nothing, for a program whose name cannot stand on one line, for a key whose
// upper-case line would read as "DATA END", and for a record that would take
// the list past SettingsLines::MaxTextBytes.
bool RecordAssociationAbove(SettingsLines &lines, int above, const QString &typedExtension, std::string_view program);

// The settings panel's registration: above the last line.
bool RecordAssociation(SettingsLines &lines, const QString &typedExtension, std::string_view program);
