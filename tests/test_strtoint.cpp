/*
 * Checks which texts StrToInt reads as an int and which it turns down, using tables of rows. One
 * suite compares the value read, one expects a UserError with an exact message, and one writes a
 * value in decimal and reads it again. Each row reaches the test body of its fixture through
 * GetParam(), so a new case needs a new row only.
 */
#include "tests/testrows.h"
#include "settings/strtoint.h"
#include "settings/usererror.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

namespace {

struct Accepted
{
    const char *name;
    std::string text;
    int value;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// row type. The quotes make blanks at either end of the text visible in a failure.
void PrintTo(const Accepted &row, std::ostream *os)
{
    *os << '"' << row.text << '"';
}

struct Refused
{
    const char *name;
    std::string text;
};

void PrintTo(const Refused &row, std::ostream *os)
{
    *os << '"' << row.text << '"';
}

class StrToIntAccepts : public ::testing::TestWithParam<Accepted>
{
};

TEST_P(StrToIntAccepts, ReadsTheValue)
{
    EXPECT_EQ(StrToInt(GetParam().text), GetParam().value);
}

// Decimal covers INT_MIN to INT_MAX, and leading zeros do not count against it: 24 characters
// still read as 2147483647. Hex is taken as a 32-bit pattern, so $80000000 (2147483648 unsigned)
// gives INT_MIN and $FFFFFFFF gives -1. The rowName argument builds the test names, which
// googletest wants unique within a list and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(strtoint, StrToIntAccepts,
    ::testing::Values(
        Accepted{"a_plain_number", "177", 177},
        Accepted{"minus_four", "-4", -4},
        Accepted{"a_blank_before_the_number", " 100", 100},
        Accepted{"several_blanks_before_a_negative_number", "   -322", -322},
        Accepted{"an_explicit_plus", "+5", 5},
        Accepted{"zero", "0", 0},
        Accepted{"minus_zero", "-0", 0},
        Accepted{"leading_zeros", "007", 7},
        Accepted{"the_largest_decimal", "2147483647", INT_MAX},
        Accepted{"one_above_the_smallest_int_in_decimal", "-2147483647", -INT_MAX},
        Accepted{"the_smallest_int_in_decimal", "-2147483648", INT_MIN},
        Accepted{"the_smallest_int_after_zeros", "-0002147483648", INT_MIN},
        Accepted{"the_largest_decimal_after_many_zeros", "000000000000002147483647", INT_MAX},
        Accepted{"hex_in_lower_case", "$ff", 255},
        Accepted{"hex_in_mixed_case", "$aBc", 0xabc},
        Accepted{"hex_after_blanks", "  $10", 16},
        Accepted{"a_single_hex_digit", "$0", 0},
        Accepted{"eight_hex_digits_with_leading_zeros", "$00000010", 16},
        Accepted{"the_largest_positive_hex", "$7FFFFFFF", INT_MAX},
        Accepted{"hex_above_7FFFFFFF_wraps_to_the_smallest_int", "$80000000", INT_MIN},
        Accepted{"hex_all_ones_wraps_to_minus_one", "$FFFFFFFF", -1}),
    rowName<Accepted>);

class StrToIntRefuses : public ::testing::TestWithParam<Refused>
{
};

TEST_P(StrToIntRefuses, NamesTheTextInTheError)
{
    const std::string &text = GetParam().text;
    try {
        const int value = StrToInt(text);
        // Reached only when nothing was thrown. An exception of another type passes the handler
        // below and googletest reports it as a failure.
        ADD_FAILURE() << "read as " << value;
    } catch (const UserError &error) {
        // The message must quote the text unchanged, blanks included: "100 " is named as '100 '.
        // toStdString() gives UTF-8, so the literal has to be compiled as UTF-8 too.
        EXPECT_EQ(error.text().toStdString(), "'" + text + "' は整数ではありません");
    }
}

// Blanks may lead but not trail, and a tab does not count as one. The limit of eight hex digits
// counts zeros, so $000000001 is refused although its value would be 1. The sign decides at the
// edge: 2147483648 is accepted after a minus only.
INSTANTIATE_TEST_SUITE_P(strtoint, StrToIntRefuses,
    ::testing::Values(
        Refused{"the_empty_text", ""},
        Refused{"only_blanks", "   "},
        Refused{"a_trailing_blank", "100 "},
        Refused{"a_blank_between_digits", "1 0"},
        Refused{"a_minus_sign_alone", "-"},
        Refused{"a_plus_sign_alone", "+"},
        Refused{"two_signs", "--5"},
        Refused{"a_blank_after_the_sign", "- 5"},
        Refused{"a_dollar_alone", "$"},
        Refused{"a_dollar_alone_after_blanks", "  $"},
        Refused{"one_past_the_largest_decimal", "2147483648"},
        Refused{"one_below_the_smallest_int", "-2147483649"},
        Refused{"the_smallest_int_with_a_plus_sign", "+2147483648"},
        Refused{"a_number_too_long_for_64_bits", "123456789012345678901234567890"},
        Refused{"a_minus_sign_before_hex", "-$10"},
        Refused{"a_plus_sign_before_hex", "+$10"},
        Refused{"nine_hex_digits", "$123456789"},
        Refused{"nine_hex_digits_with_a_leading_zero", "$000000001"},
        Refused{"a_letter_that_is_not_hex", "$fg"},
        Refused{"a_blank_after_hex_digits", "$10 "},
        Refused{"a_tab_before_the_number", "\t5"},
        Refused{"a_c_style_hex_prefix", "0x10"},
        Refused{"a_decimal_point", "1.5"},
        Refused{"an_exponent", "1e3"},
        Refused{"a_full_width_digit", "１"},
        Refused{"a_word", "nomal"}),
    rowName<Refused>);

// Lines 2 and 3 are written back as decimal: every value they can hold, read
// in either form, must read back the same once written.
struct Written
{
    const char *name;
    std::string text;
};

void PrintTo(const Written &row, std::ostream *os)
{
    *os << '"' << row.text << '"';
}

class StrToIntReadsBack : public ::testing::TestWithParam<Written>
{
};

TEST_P(StrToIntReadsBack, WhatIsWrittenInDecimal)
{
    const int value = StrToInt(GetParam().text);
    const std::string written = std::to_string(value);
    int again = 0;
    // Catching the throw here lets the failure show the decimal text. For $80000001 the value is
    // -2147483647, written as "-2147483647", which must read as the same int.
    EXPECT_NO_THROW(again = StrToInt(written)) << written;
    EXPECT_EQ(again, value) << written;
}

INSTANTIATE_TEST_SUITE_P(strtoint, StrToIntReadsBack,
    ::testing::Values(
        Written{"the_smallest_int", std::to_string(INT_MIN)},
        Written{"the_largest_int", std::to_string(INT_MAX)},
        Written{"zero", "0"},
        Written{"minus_one", "-1"},
        Written{"the_designed_top", "177"},
        Written{"hex_80000000", "$80000000"},
        Written{"hex_80000001", "$80000001"},
        Written{"hex_7FFFFFFF", "$7FFFFFFF"},
        Written{"hex_FFFFFFFF", "$FFFFFFFF"}),
    rowName<Written>);

} // namespace
