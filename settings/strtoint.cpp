#include "settings/strtoint.h"

#include "settings/usererror.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <system_error>

namespace {

// Whether digits, all of them, are a number of type T in base.
template <typename T>
bool readWhole(std::string_view digits, int base, T &value)
{
    const char *const end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value, base);
    return error == std::errc() && stop == end;
}

} // namespace

int HexDigitValue(char c)
{
    int value = 0;
    return readWhole(std::string_view(&c, 1), 16, value) ? value : -1;
}

int StrToInt(std::string_view text)
{
    std::string_view number = text.substr(std::min(text.find_first_not_of(' '), text.size()));
    if (number.starts_with('$')) {
        // Eight digits at most, which wrap to negative above 7FFFFFFF.
        std::uint32_t value = 0;
        if (number.size() <= 9 && readWhole(number.substr(1), 16, value))
            return static_cast<int>(static_cast<std::int32_t>(value));
    } else {
        // from_chars takes a minus sign but no plus sign, and one sign only.
        // The whole int range reads: what is written back in decimal reads
        // again, the smallest int included.
        if (number.starts_with('+') && !number.starts_with("+-"))
            number.remove_prefix(1);
        int value = 0;
        if (readWhole(number, 10, value))
            return value;
    }
    throw UserError(QCoreApplication::translate("UserError", "'%1' は整数ではありません").arg(displayText(text)));
}
