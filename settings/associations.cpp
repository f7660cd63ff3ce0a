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

bool RecordAssociation(SettingsLines &lines, const QString &typedExtension, std::string_view program)
{
    if (typedExtension.isEmpty() || program.empty())
        return false;
    if (program.find_first_of("\r\n") != std::string_view::npos)
        throw UserError(QStringLiteral("改行を含むファイル名は登録できません"));
    const int n = lines.Count();
    if (n == 0)
        return false;
    const std::string lower = typedExtension.toStdString();
    const std::string upper = typedExtension.toUpper().toStdString();
    lines.Insert(n - 1, program);
    lines.Insert(n - 1, lower);
    lines.Insert(n - 1, program);
    lines.Insert(n - 1, upper);
    return true;
}
