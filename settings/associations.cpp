#include "settings/associations.h"

#include "settings/settingslines.h"
#include "settings/usererror.h"

std::string FindProgram(const SettingsLines &lines, std::string_view ext)
{
    const int place = ProgramPlace(lines, ext);
    return place < 0 ? std::string() : std::string(lines.Get(place));
}

namespace {

constexpr std::size_t ShortKey = 3;

std::uint32_t packed(std::string_view key)
{
    std::uint32_t value = std::uint32_t(key.size()) << 24;
    for (std::size_t i = 0; i < key.size(); ++i)
        value |= std::uint32_t(static_cast<unsigned char>(key[i])) << (8 * (2 - i));
    return value;
}

} // namespace

void ProgramIndex::build(const SettingsLines &lines)
{
    m_lastKey.clear();
    m_lastLongKey.clear();
    ForEachKeyLine(lines, [this](int i, std::string_view s) {
        if (s.size() <= ShortKey)
            m_lastKey[packed(s)] = i;
        else if (s.size() <= MostKeyBytes && s.find('/') == std::string_view::npos)
            m_lastLongKey[std::string(s)] = i;
    });
    m_lines = &lines;
    m_revision = lines.Revision();
}

std::string ProgramIndex::Find(const SettingsLines &lines, std::string_view ext)
{
    if (ext.size() > MostKeyBytes || ext.find('/') != std::string_view::npos)
        return FindProgram(lines, ext);
    if (m_lines != &lines || m_revision != lines.Revision())
        build(lines);
    if (ext.size() > ShortKey) {
        const auto found = m_lastLongKey.find(std::string(ext));
        return found == m_lastLongKey.end() ? std::string() : std::string(lines.Get(found->second + 1));
    }
    const auto found = m_lastKey.find(packed(ext));
    return found == m_lastKey.end() ? std::string() : std::string(lines.Get(found->second + 1));
}

std::array<std::string, 4> AssociationRecord(const QString &typedExtension, std::string_view program)
{
    const std::string lower = typedExtension.toStdString();
    const std::string upper = typedExtension.toUpper().toStdString();
    return {upper, std::string(program), lower, std::string(program)};
}

std::size_t RecordBytes(const std::array<std::string, 4> &record)
{
    std::size_t bytes = 0;
    for (const std::string &line : record)
        bytes += line.size() + 2;
    return bytes;
}

bool RecordAssociation(SettingsLines &lines, const QString &typedExtension, std::string_view program)
{
    if (typedExtension.isEmpty() || program.empty())
        return false;
    RefuseLineBreaks(program);
    const int n = lines.Count();
    if (n == 0)
        return false;
    // All four lines or none: a record that would take the table past what
    // loads again is refused whole.
    const std::array<std::string, 4> record = AssociationRecord(typedExtension, program);
    lines.Insert(n - 1, {record[0], record[1], record[2], record[3]});
    return true;
}
