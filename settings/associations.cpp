#include "settings/associations.h"

#include "settings/settingslines.h"
#include "settings/usererror.h"

std::string FindProgram(const SettingsLines &lines, std::string_view ext)
{
    std::string result;
    const int count = lines.Count();
    for (int i = 0;;) {
        const std::string_view s = lines.Get(i);
        if (s == ext)
            result = lines.Get(i + 1);
        ++i;
        if (s == "DATA END" || i >= count)
            break;
    }
    return result;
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
    // The same walk as FindProgram's.
    const int count = lines.Count();
    for (int i = 0;;) {
        const std::string_view s = lines.Get(i);
        if (s.size() <= ShortKey)
            m_lastKey[packed(s)] = i;
        ++i;
        if (s == "DATA END" || i >= count)
            break;
    }
    m_lines = &lines;
    m_revision = lines.Revision();
}

std::string ProgramIndex::Find(const SettingsLines &lines, std::string_view ext)
{
    if (ext.size() > ShortKey)
        return FindProgram(lines, ext);
    if (m_lines != &lines || m_revision != lines.Revision())
        build(lines);
    const auto found = m_lastKey.find(packed(ext));
    return found == m_lastKey.end() ? std::string() : std::string(lines.Get(found->second + 1));
}

bool RecordAssociation(SettingsLines &lines, const QString &typedExtension, std::string_view program)
{
    if (typedExtension.isEmpty() || program.empty())
        return false;
    if (program.find_first_of("\r\n") != std::string_view::npos)
        throw UserError(QCoreApplication::translate("UserError", "改行を含むファイル名は登録できません"));
    const int n = lines.Count();
    if (n == 0)
        return false;
    const std::string lower = typedExtension.toStdString();
    const std::string upper = typedExtension.toUpper().toStdString();
    // All four lines or none: a record that would take the table past what
    // loads again is refused whole.
    lines.Insert(n - 1, {upper, program, lower, program});
    return true;
}
