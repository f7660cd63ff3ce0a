/*
 * Keeps what was dropped or pasted as one in-memory list of files, links and texts, and renders
 * items for handing on or for display. Both ways of taking items end in one function that replaces
 * or extends m_items, while the other functions only read the list, except the one that removes
 * items. The renderers for URI lists, plain text and single lines work on the items they are
 * given, so they serve a selection as well as the whole list. The tooltip is built from the
 * single-line form.
 */
#include "actions/heldnames.h"

#include "actions/urilist.h"
#include "settings/usererror.h"

#include <QCoreApplication>
#include <QUtf8StringView>

#include <algorithm>
#include <cctype>
#include <set>

namespace {

// A name that a line of text carries exactly: UTF-8 without a control
// character.
bool plainLine(std::string_view name)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative, and every
    // non-ASCII name would seem to hold a control character.
    return QUtf8StringView(name).isValidUtf8()
        && std::none_of(name.begin(), name.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7f; });
}

// Control characters as the symbols that stand for them (a line break as
// "␊"), so that one line is one name.
QString symbolsForControls(QString text)
{
    for (QChar &c : text) {
        // The symbols lie in code order from U+2400, so a line feed (0x0A) becomes U+240A; DEL
        // lies outside that run and is mapped on its own.
        if (c.unicode() < 0x20)
            c = QChar(char16_t(0x2400 + c.unicode()));
        else if (c.unicode() == 0x7f)
            c = QChar(char16_t(0x2421));
    }
    return text;
}

// A URI line: a letter, then letters, digits, "+", "-" or ".", then ":";
// no blank or control character anywhere.
bool uriLine(std::string_view line)
{
    if (std::any_of(line.begin(), line.end(), [](char c) { return (unsigned char)c <= 0x20 || c == 0x7f; }))
        return false;
    const std::size_t colon = line.find(':');
    // The missing colon is tested first, so an empty line returns before line[0] is read.
    // "mailto:a" passes, "12:30" does not.
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha((unsigned char)line[0]))
        return false;
    return std::all_of(line.begin(), line.begin() + std::ptrdiff_t(colon),
                       [](char c) { return std::isalnum((unsigned char)c) || c == '+' || c == '-' || c == '.'; });
}

} // namespace

bool HeldNames::Take(std::vector<std::string> names, bool gather)
{
    std::vector<HeldItem> items;
    items.reserve(names.size());
    for (std::string &name : names)
        items.push_back(HeldItem{HeldItem::File, std::move(name)});
    return Take(std::move(items), gather);
}

bool HeldNames::Take(std::vector<HeldItem> items, bool gather)
{
    // Checked before gather, so an empty list never clears what is held.
    if (items.empty())
        return false;
    if (!gather) {
        m_items = std::move(items);
        return true;
    }
    // Seeded with the held items and grown by each new one, so repeats within the new items are
    // dropped too: a held, then b, a, b taken, gives a, b. Without gather, repeats stay.
    std::set<HeldItem> held(m_items.begin(), m_items.end());
    for (HeldItem &item : items) {
        if (held.insert(item).second)
            m_items.push_back(std::move(item));
    }
    return true;
}

void HeldNames::Remove(const std::vector<HeldItem> &items)
{
    // Kind counts as well as bytes: removing a text leaves a file of the same value held.
    const std::set<HeldItem> gone(items.begin(), items.end());
    std::erase_if(m_items, [&gone](const HeldItem &item) { return gone.contains(item); });
}

std::vector<std::string> HeldNames::Names() const
{
    std::vector<std::string> names;
    for (const HeldItem &item : m_items) {
        if (item.kind == HeldItem::File)
            names.push_back(item.value);
    }
    return names;
}

std::vector<HeldItem> HeldNames::LinksOf(std::string_view uriList)
{
    std::vector<HeldItem> links;
    for (std::string_view line : LinesOf(uriList)) {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        if (uriLine(line))
            links.push_back(HeldItem{HeldItem::Link, std::string(line)});
    }
    return links;
}

std::string HeldNames::UriListOf(const std::vector<HeldItem> &items)
{
    std::string list;
    for (const HeldItem &item : items) {
        if (item.kind == HeldItem::Text)
            continue;
        list += item.kind == HeldItem::File ? FileUriOf(item.value) : item.value;
        list += "\r\n";
    }
    return list;
}

std::string HeldNames::PlainTextOf(const std::vector<HeldItem> &items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const HeldItem &item = items[i];
        if (item.kind == HeldItem::Text) {
            text += item.value;
            // A text alone goes exactly as it came; between others it ends
            // its line.
            if (i + 1 < items.size() && !item.value.ends_with('\n'))
                text += '\n';
            continue;
        }
        text += item.kind == HeldItem::File && !plainLine(item.value) ? FileUriOf(item.value) : item.value;
        text += '\n';
    }
    return text;
}

QString HeldNames::LineOf(const HeldItem &item)
{
    if (item.kind != HeldItem::Text)
        return symbolsForControls(displayText(item.value));
    const QString text = QString::fromUtf8(item.value).trimmed();
    QString line = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    // Measured before the truncation, which would hide an overlong line. "ab\ncd" has a first line
    // of 2 characters out of 5, so it shows as "ab" with an ellipsis.
    const bool cut = line.size() > MostLineChars || line.size() < text.size();
    line.truncate(MostLineChars);
    // Only after the split: earlier, the line breaks it looks for would already be symbols.
    line = symbolsForControls(line);
    // An ellipsis: the line goes on.
    return cut ? line + QChar(char16_t(0x2026)) : line;
}

QString HeldNames::Summary() const
{
    if (m_items.empty())
        return QString();
    QString text = QCoreApplication::translate("HeldNames", "ホールド中のファイル: %1 件").arg(m_items.size());
    const std::size_t listed = std::min(m_items.size(), MostListed);
    for (std::size_t i = 0; i < listed; ++i)
        text += QLatin1Char('\n') + LineOf(m_items[i]);
    if (m_items.size() > listed)
        text
            += QLatin1Char('\n') + QCoreApplication::translate("HeldNames", "…ほか %1 件").arg(m_items.size() - listed);
    return text;
}

QString HeldNames::CountText() const
{
    return m_items.size() > 99 ? QStringLiteral("99+") : QString::number(m_items.size());
}
