/*
 * Parses text in one left-to-right pass: after the spaces, StrToInt takes its hexadecimal or
 * decimal branch by the next character. HexDigitValue serves the first, and every rejection throws
 * what fail builds from the whole text.
 */
#include "settings/strtoint.h"

#include "settings/usererror.h"

#include <cstdint>

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int StrToInt(std::string_view text)
{
    const auto fail = [text] {
        return UserError(QCoreApplication::translate("UserError", "'%1' は整数ではありません").arg(displayText(text)));
    };

    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;

    if (i < text.size() && text[i] == '$') {
        const std::string_view digits = text.substr(i + 1);
        // Eight digits fill the 32 bits of value exactly; a ninth would push the high bits out.
        if (digits.empty() || digits.size() > 8)
            throw fail();
        std::uint32_t value = 0;
        for (char c : digits) {
            const int d = HexDigitValue(c);
            if (d < 0)
                throw fail();
            value = value * 16 + std::uint32_t(d);
        }
        // The signed 32-bit step makes $FFFFFFFF read as -1.
        return static_cast<int>(static_cast<std::int32_t>(value));
    }

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        throw fail();
    // The whole int range: what is written back in decimal reads again, the
    // smallest int included.
    const std::int64_t most = negative ? 2147483648 : 2147483647;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            throw fail();
        magnitude = magnitude * 10 + (c - '0');
        // Checking after each digit keeps magnitude far from 64-bit overflow; after '-',
        // 2147483648 still passes and is negated in 64 bits.
        if (magnitude > most)
            throw fail();
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}
