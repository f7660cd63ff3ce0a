#include "actions/heldnames.h"

#include "actions/urilist.h"
#include "settings/usererror.h"

#include <QCoreApplication>
#include <QUtf8StringView>

#include <algorithm>

namespace {

// A name that a line of text carries exactly: UTF-8 without a control
// character.
bool plainLine(std::string_view name)
{
    return QUtf8StringView(name).isValidUtf8()
        && std::none_of(name.begin(), name.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7f; });
}

// A name on one line of a tooltip: control characters as the symbols that
// stand for them (a line break as "␊"), so that one line is one name.
QString nameLine(std::string_view name)
{
    QString text = displayText(name);
    for (QChar &c : text) {
        if (c.unicode() < 0x20)
            c = QChar(char16_t(0x2400 + c.unicode()));
        else if (c.unicode() == 0x7f)
            c = QChar(char16_t(0x2421));
    }
    return text;
}

} // namespace

bool HeldNames::Take(std::vector<std::string> names)
{
    if (names.empty())
        return false;
    m_names = std::move(names);
    return true;
}

std::string HeldNames::UriList() const
{
    std::string list;
    for (const std::string &name : m_names) {
        list += FileUriOf(name);
        list += "\r\n";
    }
    return list;
}

std::string HeldNames::PlainText() const
{
    std::string text;
    for (const std::string &name : m_names) {
        text += plainLine(name) ? name : FileUriOf(name);
        text += '\n';
    }
    return text;
}

QString HeldNames::Summary() const
{
    if (m_names.empty())
        return QString();
    QString text = QCoreApplication::translate("HeldNames", "ホールド中のファイル: %1 件").arg(m_names.size());
    const std::size_t listed = std::min(m_names.size(), MostListed);
    for (std::size_t i = 0; i < listed; ++i)
        text += QLatin1Char('\n') + nameLine(m_names[i]);
    if (m_names.size() > listed)
        text
            += QLatin1Char('\n') + QCoreApplication::translate("HeldNames", "…ほか %1 件").arg(m_names.size() - listed);
    return text;
}

QString HeldNames::CountText() const
{
    return m_names.size() > 99 ? QStringLiteral("99+") : QString::number(m_names.size());
}
