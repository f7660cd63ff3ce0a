#pragma once

#include <QCoreApplication>
#include <QString>

#include <stdexcept>
#include <string_view>

// A failure the user is told about. It carries the exact text of the report;
// the application's single report adds the period and the caption.
class UserError : public std::runtime_error
{
public:
    explicit UserError(const QString &text)
        : std::runtime_error(text.toStdString())
    {
    }

    QString text() const { return QString::fromUtf8(what()); }
};

// Byte strings (names, settings lines) shown inside a message.
inline QString displayText(std::string_view bytes)
{
    return QString::fromLocal8Bit(bytes.data(), qsizetype(bytes.size()));
}

// The refusal of a program name that would not stay one line of the table.
inline void RefuseLineBreaks(std::string_view name)
{
    if (name.find_first_of("\r\n") != std::string_view::npos)
        throw UserError(QCoreApplication::translate("UserError", "改行を含むファイル名は登録できません"));
}

// The report of a file that exists but cannot be read.
inline UserError CannotOpenError(std::string_view path)
{
    return UserError(QCoreApplication::translate("UserError", "ﾌｧｲﾙ %1 は開けません").arg(displayText(path)));
}
