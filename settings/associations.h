#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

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

// Where FindProgram's answer for ext stands: the line after the last key
// line equal to ext; -1 when there is none.
template <typename Lines>
int ProgramPlace(const Lines &lines, std::string_view ext)
{
    int last = -1;
    ForEachKeyLine(lines, [&](int i, std::string_view s) {
        if (s == ext)
            last = i;
    });
    return last < 0 ? -1 : last + 1;
}

// The program recorded for an extension: every line from the first on is a
// candidate key, the line after a match is its program, and the last match
// before "DATA END" wins. Empty when there is none.
std::string FindProgram(const SettingsLines &lines, std::string_view ext);

// The longest key the association list records: 16 characters of up to
// four bytes each.
inline constexpr std::size_t MostKeyBytes = 64;

// FindProgram's answers, worked out in one pass over the list and then each
// found with one probe. Only lines that may be keys are kept: lines of at
// most three bytes (the last three bytes of a name), packed in a number, and
// the few longer ones up to MostKeyBytes. It follows one list, and works the
// answers out again whenever that list has changed.
class ProgramIndex
{
public:
    std::string Find(const SettingsLines &lines, std::string_view ext);

private:
    void build(const SettingsLines &lines);

    const SettingsLines *m_lines = nullptr;
    std::uint64_t m_revision = 0;
    // A short line, as its bytes and length packed in one number, and the
    // last place where it stands as a key.
    std::unordered_map<std::uint32_t, int> m_lastKey;
    // The same for the longer keys.
    std::unordered_map<std::string, int> m_lastLongKey;
};

// The four lines of a record: the upper-case key, the program, the typed
// (lower-case) key, the program.
std::array<std::string, 4> AssociationRecord(const QString &typedExtension, std::string_view program);

// The bytes a record's lines add to the text, with their breaks.
std::size_t RecordBytes(const std::array<std::string, 4> &record);

// Records a program for a typed extension as four lines just above the last
// line: upper-case key, program, the typed (lower-case) key, program.
// Returns false, recording nothing, when the extension or the program is
// empty or the list is empty. Throws UserError, recording nothing, for a
// program whose name cannot stand on one line, and for a record that would
// take the list past SettingsLines::MaxTextBytes.
bool RecordAssociation(SettingsLines &lines, const QString &typedExtension, std::string_view program);
