#include "settings/associations.h"

#include "settings/settingslines.h"
#include "settings/usererror.h"

// Line -1, where there is no match, reads as the empty line.
std::string FindProgram(const SettingsLines &lines, std::string_view ext)
{
    return std::string(lines.Get(ProgramPlace(lines, ext)));
}

std::string FindRecordedProgram(const SettingsLines &lines, std::string_view ext)
{
    return std::string(lines.Get(ProgramPlace(lines, ext, FirstRecordLine)));
}

std::array<std::string, 4> AssociationRecord(const QString &typedExtension, std::string_view program)
{
    return {typedExtension.toUpper().toStdString(), std::string(program), typedExtension.toStdString(),
            std::string(program)};
}

bool RecordAssociationAbove(SettingsLines &lines, int above, const QString &typedExtension, std::string_view program)
{
    if (typedExtension.isEmpty() || program.empty())
        return false;
    RefuseLineBreaks(program);
    // The record's first line would end the table: every record after it
    // would be out of reach.
    const std::array<std::string, 4> record = AssociationRecord(typedExtension, program);
    if (record[0] == DataEnd)
        throw UserError(QCoreApplication::translate(
            "UserError", "「DATA END」は表の終わりを示す行なので、拡張子として登録できません"));
    if (above < 0 || above >= lines.Count())
        return false;
    // All four lines or none: a record that would take the table past what
    // loads again is refused whole.
    lines.Insert(above, {record[0], record[1], record[2], record[3]});
    return true;
}

bool RecordAssociation(SettingsLines &lines, const QString &typedExtension, std::string_view program)
{
    return RecordAssociationAbove(lines, lines.Count() - 1, typedExtension, program);
}
