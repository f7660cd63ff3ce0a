#pragma once

// Byte helpers shared by the tests.

#include "settings/settingslines.h"

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

// Printable ASCII as it is, every other byte as \xNN: a row's value shows on
// one line in the test list.
inline std::string escaped(std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (const unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += char(c);
        } else {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 0xf];
        }
    }
    return out + "\"";
}

inline std::string readBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A line list holding text: a std::string, a std::string_view or a
// QByteArray.
template <typename Text>
SettingsLines linesOf(const Text &text)
{
    SettingsLines lines;
    lines.SetText(std::string_view(text.data(), std::size_t(text.size())));
    return lines;
}
