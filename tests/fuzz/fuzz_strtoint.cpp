// The integer reading of the settings file on arbitrary text, checked against
// a model of the rule worked on the digits as text: leading spaces; then an
// optional sign and decimal digits within -2147483648..2147483647, or "$" and
// one to eight hexadecimal digits that wrap above 7FFFFFFF; nothing after.
// Everything else fails with a message that names the text.

#include "settings/strtoint.h"
#include "settings/usererror.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

void require(bool condition, const char *what, std::string_view text)
{
    if (!condition) {
        std::fprintf(stderr, "StrToInt(\"%.*s\"): %s\n", int(text.size()), text.data(), what);
        std::abort();
    }
}

bool isDecimal(char c)
{
    return c >= '0' && c <= '9';
}

bool isHex(char c)
{
    return isDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::optional<std::int64_t> expectedValue(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(first);

    if (text.front() == '$') {
        const std::string_view digits = text.substr(1);
        if (digits.empty() || digits.size() > 8)
            return std::nullopt;
        for (const char c : digits) {
            if (!isHex(c))
                return std::nullopt;
        }
        const std::int64_t value = std::stoll(std::string(digits), nullptr, 16);
        return value > 0x7FFFFFFF ? value - 0x100000000 : value;
    }

    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    for (const char c : text) {
        if (!isDecimal(c))
            return std::nullopt;
    }
    // Within range when, without its leading zeros, the number has fewer
    // digits than the largest magnitude of its sign, or as many and is not
    // greater.
    const std::size_t significant = text.find_first_not_of('0');
    const std::string_view digits = significant == std::string_view::npos ? "0" : text.substr(significant);
    const std::string_view largest = negative ? "2147483648" : "2147483647";
    if (digits.size() > largest.size() || (digits.size() == largest.size() && digits > largest))
        return std::nullopt;
    const std::int64_t magnitude = std::stoll(std::string(digits));
    return negative ? -magnitude : magnitude;
}

bool isPrintableAscii(std::string_view text)
{
    for (const char c : text) {
        if (c < 0x20 || c > 0x7e)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(bytes), size);
    const std::optional<std::int64_t> expected = expectedValue(text);
    try {
        const int value = StrToInt(text);
        require(expected.has_value(), "accepted a text that is not an integer", text);
        require(value == *expected, "read the wrong value", text);
    } catch (const UserError &error) {
        require(!expected.has_value(), "refused an integer", text);
        if (isPrintableAscii(text))
            require(error.what() == "'" + std::string(text) + "' は整数ではありません", "wrong message", text);
    }
    return 0;
}
