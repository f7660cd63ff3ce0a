#include "settings/associationlist.h"

#include "settings/associations.h"
#include "settings/settingslines.h"
#include "settings/usererror.h"

#include <QString>

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace {

// Where the table's records end: at the marker, or at the end of a list
// without one. They start below the window's lines, at FirstRecordLine.
int tableEnd(const SettingsLines &lines)
{
    const int count = lines.Count();
    int end = 0;
    while (end < count && lines.Get(end) != DataEnd)
        ++end;
    return end;
}

std::string upperKey(std::string_view typed)
{
    return QString::fromUtf8(typed.data(), qsizetype(typed.size())).toUpper().toStdString();
}

// Whether the four lines from i on are a record as a registration writes it.
bool isRecord(const SettingsLines &lines, int i)
{
    const std::string_view key = lines.Get(i + 2);
    const std::string_view program = lines.Get(i + 1);
    return !key.empty() && !program.empty() && lines.Get(i + 3) == program && lines.Get(i) == upperKey(key);
}

// The first line of every record, top to bottom; with a key, of that key's
// records only.
std::vector<int> recordPlaces(const SettingsLines &lines, std::optional<std::string_view> key = std::nullopt)
{
    std::vector<int> places;
    const int end = tableEnd(lines);
    for (int i = FirstRecordLine; i + 3 < end;) {
        if (isRecord(lines, i)) {
            if (!key || lines.Get(i + 2) == *key)
                places.push_back(i);
            i += 4;
        } else {
            ++i;
        }
    }
    return places;
}

// The table as it reads once the record at place has the program on both of
// its program lines.
struct ProgramChanged
{
    const SettingsLines &lines;
    int place;
    std::string_view program;

    int Count() const { return lines.Count(); }
    std::string_view Get(int i) const { return i == place + 1 || i == place + 3 ? program : lines.Get(i); }
};

} // namespace

std::vector<AssociationEntry> ListAssociations(const SettingsLines &lines)
{
    // The last line of each key wins, wherever it stands: the walk is
    // FindProgram's.
    std::unordered_map<std::string_view, int> lastKey;
    for (const int place : recordPlaces(lines))
        lastKey.emplace(lines.Get(place + 2), -1);
    ForEachKeyLine(lines, [&lastKey](int i, std::string_view s) {
        const auto found = lastKey.find(s);
        if (found != lastKey.end())
            found->second = i;
    });

    std::vector<AssociationEntry> entries;
    entries.reserve(lastKey.size());
    for (const auto &[key, last] : lastKey)
        entries.push_back({std::string(key), std::string(lines.Get(last + 1))});
    std::sort(entries.begin(), entries.end(),
              [](const AssociationEntry &a, const AssociationEntry &b) { return a.extension < b.extension; });
    return entries;
}

bool AddAssociation(SettingsLines &lines, const QString &typedExtension, std::string_view program)
{
    const int end = tableEnd(lines);
    const bool marked = end >= FirstRecordLine && end < lines.Count();
    return RecordAssociationAbove(lines, marked ? end : lines.Count() - 1, typedExtension, program);
}

bool RemoveAssociation(SettingsLines &lines, std::string_view extension)
{
    std::vector<int> doomed;
    for (const int place : recordPlaces(lines, extension)) {
        for (int line = place; line < place + 4; ++line)
            doomed.push_back(line);
    }
    if (doomed.empty())
        return false;
    lines.Delete(doomed);
    return true;
}

bool ChangeAssociation(SettingsLines &lines, std::string_view extension, std::string_view program)
{
    if (program.empty())
        return false;
    RefuseLineBreaks(program);
    const std::vector<int> records = recordPlaces(lines, extension);
    if (records.empty())
        return false;
    const int newest = records.back();
    // The key stays as it is: only the two program lines change. Whether a
    // line below would still win is read from the table as it would be, and
    // every line the change writes is checked before any is written: a
    // change refused for its size changes nothing.
    const ProgramChanged changed{lines, newest, program};
    const std::string key(extension);
    const bool wins = changed.Get(ProgramPlace(changed, key)) == program
        && changed.Get(ProgramPlace(changed, upperKey(key))) == program;
    // A new record's lines come each with its break.
    std::size_t recordBytes = 0;
    for (const std::string &line : AssociationRecord(QString::fromStdString(key), program))
        recordBytes += line.size() + 2;
    lines.CheckGrowth(lines.Get(newest + 1).size() + lines.Get(newest + 3).size(),
                      2 * program.size() + (wins ? 0 : recordBytes));
    lines.Put(newest + 1, program);
    lines.Put(newest + 3, program);
    if (!wins)
        AddAssociation(lines, QString::fromStdString(key), program);
    return true;
}
