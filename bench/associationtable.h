#pragma once

// The large settings file the benchmarks share: the head lines, generated
// registrations with three-character keys that repeat, as in a table that
// has been added to for years, then the given ones, then the end marker.

#include "settings/associations.h"

#include <string>
#include <utility>
#include <vector>

// The key and the program of generated record i.
inline std::string AssociationKey(int i)
{
    static const char symbols[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    return {symbols[i % 26], symbols[(i / 26) % 36], symbols[(i / (26 * 36)) % 36]};
}

inline std::string AssociationProgram(int i)
{
    return "/usr/bin/program" + std::to_string(i);
}

inline std::string AssociationTableText(int generatedAssociations,
                                        const std::vector<std::pair<std::string, std::string>> &extra = {})
{
    const auto addRecord = [](std::string &text, const std::string &ext, const std::string &program) {
        std::string upper = ext;
        for (char &c : upper) {
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        }
        text += upper + "\r\n" + program + "\r\n" + ext + "\r\n" + program + "\r\n";
    };
    std::string text = "nomal\r\n177\r\n322\r\n";
    for (int i = 0; i < generatedAssociations; ++i)
        addRecord(text, AssociationKey(i), AssociationProgram(i));
    for (const auto &[ext, program] : extra)
        addRecord(text, ext, program);
    text.append(DataEnd).append("\r\n");
    return text;
}
