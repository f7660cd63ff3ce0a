#pragma once

#include <string_view>

// Reads an integer as the settings file stores it: leading spaces, then either
// an optional sign and decimal digits within the range of int
// (-2147483648..2147483647), or "$" and one to eight hexadecimal digits
// (values above 7FFFFFFF wrap to negative), and nothing after. Anything else throws UserError naming the text.
int StrToInt(std::string_view text);

// The value of a hexadecimal digit (0-9, a-f, A-F), or -1 for any other
// character.
int HexDigitValue(char c);
