#pragma once

#include <cstddef>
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
    // The most text the list holds.
    static constexpr std::size_t MaxTextBytes = 16 * 1024 * 1024;

    // Replaces the whole text: it ends at the first NUL, and every lone CR and
    // lone LF becomes CR LF. Throws UserError when the result is too large;
    // the list then keeps its previous text.
    void SetText(std::string_view raw);
    std::string Text() const;

    void LoadFromFile(const std::string &path);
    void SaveToFile(const std::string &path) const;

    int Count() const;
    const std::string &Get(int i) const;
    void Put(int i, std::string_view s);
    void Insert(int i, std::string_view s);

private:
    // Always at least one piece; the empty text is one empty piece.
    std::vector<std::string> m_pieces{std::string()};
};
