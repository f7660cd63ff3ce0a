#pragma once

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The settings file held as an ordered list of lines.
//
// The list is a text whose lines are the pieces between CR LF breaks. When the
// text ends with a break, the empty piece after it can be addressed but is not
// counted. Lines are byte strings and are never converted.
class SettingsLines
{
public:
    SettingsLines() = default;
    SettingsLines(const SettingsLines &other);
    SettingsLines &operator=(const SettingsLines &other);
    // A moved-from list is the empty list.
    SettingsLines(SettingsLines &&other) noexcept;
    SettingsLines &operator=(SettingsLines &&other) noexcept;

    // The most text the list holds: never more than can be loaded again.
    static constexpr std::size_t MaxTextBytes = 16 * 1024 * 1024;

    // Replaces the whole text: it ends at the first NUL, and every lone CR and
    // lone LF becomes CR LF. Throws UserError when the result is too large;
    // the list then keeps its previous text.
    void SetText(std::string_view raw);
    std::string Text() const;

    // Loads a plain file (or a link to one). Anything else, a FIFO or a
    // device, is refused without waiting for it, as an unreadable file is.
    void LoadFromFile(const std::string &path);
    // Replaces the file with a new one that takes on the old one's mode, owner
    // and group as far as the process may give them. A file that a new one
    // cannot replace, in a folder the user may not write or with more than one
    // hard link, is written over in place, its room reserved first so that a
    // full disk leaves it whole. Never writes to anything but a plain file.
    void SaveToFile(const std::string &path) const;

    int Count() const;
    // A view that stays valid until the list is next replaced or changed.
    std::string_view Get(int i) const;
    // Put and Insert throw UserError, changing nothing, when the text would
    // grow past MaxTextBytes.
    void Put(int i, std::string_view s);
    void Insert(int i, std::string_view s);
    // Inserts the lines, in order, above line i: all of them, or none.
    void Insert(int i, std::initializer_list<std::string_view> lines);
    // Whether replacing removed bytes of the text by added ones keeps it
    // within MaxTextBytes. An edit that writes several lines asks once for
    // all of them before it writes any, so that a refusal changes nothing.
    bool Fits(std::size_t removed, std::size_t added) const;
    // Throws the UserError Put and Insert throw when it does not fit.
    void CheckGrowth(std::size_t removed, std::size_t added) const;
    // Removes the lines at the given places, which come in increasing order,
    // in one pass; places outside the list are passed over.
    void Delete(const std::vector<int> &places);

private:
    // Takes the bytes of a text as the whole list, or throws and changes
    // nothing when the text is too large.
    void adopt(std::string bytes);

    // The pieces are views: into the bytes the text was loaded from (line
    // breaks are never part of a piece, so they need no rewriting), or into
    // the texts put or inserted since. Both stores keep their addresses when
    // the list is moved. Always at least one piece; the empty text is one
    // empty piece.
    std::unique_ptr<const std::string> m_loaded;
    std::deque<std::string> m_owned;
    std::vector<std::string_view> m_pieces{std::string_view()};
    // The size of Text(), kept up to date by every change.
    std::size_t m_textBytes = 0;
};
