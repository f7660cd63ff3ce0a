#pragma once

#include <QString>

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One thing held: a local file, a link that is no local file (a URL from a
// browser), or a text.
struct HeldItem
{
    enum Kind { File, Link, Text };
    Kind kind = File;
    // The path's bytes, the URI as the list gave it, or the text (UTF-8).
    std::string value;

    // By kind, then bytes: what sets of items are ordered by.
    auto operator<=>(const HeldItem &) const = default;
};

// What the last drops, pastes and command-line hand-overs left to be
// held for the run (never saved), so that the window can hand it on as a
// drag of its own. A drag of files carries the names as they are on the
// disk.
class HeldNames
{
public:
    // Holds the local names of a drop's text/uri-list (LocalNamesFromUriList),
    // in order. A list with no local name (only remote URIs, nothing
    // readable) leaves what is held as it is: false then. With gather the
    // names are added after those held, each one once; without, they take
    // the place of what is held.
    bool Take(std::vector<std::string> names, bool gather = false);
    // The same for any items.
    bool Take(std::vector<HeldItem> items, bool gather = false);
    // Forgets every item equal to one of items.
    void Remove(const std::vector<HeldItem> &items);
    // Forgets everything.
    void Clear() { m_items.clear(); }

    const std::vector<HeldItem> &Items() const { return m_items; }
    // The local names held, in order.
    std::vector<std::string> Names() const;
    bool Empty() const { return m_items.empty(); }
    std::size_t Count() const { return m_items.size(); }

    // The links of a text/uri-list that holds no local name: its URI lines
    // (a scheme, then ':'), comments and blank lines left out.
    static std::vector<HeldItem> LinksOf(std::string_view uriList);

    // The items as a text/uri-list: a URI a line, each ended by CR LF; a
    // file as its file:/// URI, every byte a URI may not hold
    // percent-encoded (blanks, line breaks, bytes that are no UTF-8), a
    // link as it came. Texts are no part of it.
    static std::string UriListOf(const std::vector<HeldItem> &items);
    // The items as text/plain: a path or a link a line, each ended by LF,
    // and a text as it is. A name that a line of text cannot carry exactly
    // goes as its file: URI instead: one holding a control character (a
    // line break, an escape), so that no line is a part of a name and a
    // terminal that takes the text as typed runs nothing, and one that is
    // no UTF-8, which a text would change into another name.
    static std::string PlainTextOf(const std::vector<HeldItem> &items);
    std::string UriList() const { return UriListOf(m_items); }
    std::string PlainText() const { return PlainTextOf(m_items); }

    // One item on one line, as the tooltip and the list show it: control
    // characters of a name as their symbols, a text's first line, shortened.
    static QString LineOf(const HeldItem &item);

    // The tooltip of what is held: a heading with the count, the first
    // MostListed items a line, then "…and N more". Plain text: the caller
    // shows it as such.
    QString Summary() const;
    // The count as the picture's corner shows it: "99+" past 99.
    QString CountText() const;

    static constexpr std::size_t MostListed = 5;
    // The most of a text a line shows.
    static constexpr qsizetype MostLineChars = 60;

private:
    std::vector<HeldItem> m_items;
};
