#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The local names of the last drop, paste or command-line hand-over, held
// for the run (never saved) so that the window can hand them on as a drag
// of its own. A drag of them carries the names as they are on the disk.
class HeldNames
{
public:
    // Holds the local names of a drop's text/uri-list (LocalNamesFromUriList),
    // in order, in place of the names held. A list with no local name (only
    // remote URIs, nothing readable) leaves the names held as they are:
    // false then.
    bool Take(std::vector<std::string> names);
    // Forgets every name.
    void Clear() { m_names.clear(); }

    const std::vector<std::string> &Names() const { return m_names; }
    bool Empty() const { return m_names.empty(); }
    std::size_t Count() const { return m_names.size(); }

    // The names as a text/uri-list: a file:/// URI a line, each ended by CR
    // LF, every byte a URI may not hold percent-encoded (blanks, line breaks,
    // bytes that are no UTF-8).
    std::string UriList() const;
    // The names as text/plain: a path a line, each ended by LF. A name that
    // a line of text cannot carry exactly goes as its file: URI instead: one
    // holding a control character (a line break, an escape), so that no line
    // is a part of a name and a terminal that takes the text as typed runs
    // nothing, and one that is no UTF-8, which a text would change into
    // another name.
    std::string PlainText() const;

    // The tooltip of the held names: a heading with the count, the first
    // MostListed names a line, then "…and N more". Plain text: the caller
    // shows it as such. Control characters of a name show as their symbols.
    QString Summary() const;
    // The count as the picture's corner shows it: "99+" past 99.
    QString CountText() const;

    static constexpr std::size_t MostListed = 5;

private:
    std::vector<std::string> m_names;
};
