/*
 * Runs tables of byte strings through NameLength, CopyPart, ExtensionOf and RealExtensionOf and
 * compares the answers with the expected bytes. A row holds a label, the input and the result; a
 * TEST_P body makes the one call, and the PrintTo overloads show the input escaped when a row
 * fails. The tables share one rule: a name ends at its first NUL, whatever length the std::string
 * has. Offsets and lengths are in bytes, so multi-byte characters get no special treatment.
 */
#include "tests/testbytes.h"
#include "tests/testrows.h"
#include "actions/nameanalysis.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

namespace {

// NameLength ----------------------------------------------------------------

struct LengthRow
{
    const char *name;
    // A std::string rather than a C string, so that a row can carry bytes after a NUL.
    std::string text;
    int length;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of LengthRow.
void PrintTo(const LengthRow &row, std::ostream *os)
{
    *os << escaped(row.text);
}

class NameLengthCounts : public testing::TestWithParam<LengthRow>
{
};

TEST_P(NameLengthCounts, BytesBeforeTheFirstNul)
{
    EXPECT_EQ(NameLength(GetParam().text), GetParam().length);
}

// The multi-byte name is a slash and two characters of three bytes, 1 + 2 * 3 = 7. Rows with an
// embedded NUL pass the size to std::string, because the constructor without it would stop at the
// NUL and the row would test nothing.
INSTANTIATE_TEST_SUITE_P(nameanalysis, NameLengthCounts,
    testing::Values(
        LengthRow{"EmptyNameIsZero", "", 0},
        LengthRow{"PlainNameCountsEveryByte", "/doc/memo.txt", 13},
        LengthRow{"MultiByteCharactersCountAsBytes", "/\xe3\x83\xa1\xe3\x83\xa2", 7},
        LengthRow{"NameEndsAtEmbeddedNul", std::string("/ab\0cd", 6), 3},
        LengthRow{"LeadingNulGivesZero", std::string("\0/doc", 5), 0}),
    rowName<LengthRow>);

// CopyPart ------------------------------------------------------------------

struct PartRow
{
    const char *name;
    std::string source;
    // Counted from 1, not 0: start 2 with count 3 takes "bcd" out of "abcdef".
    int start;
    int count;
    std::string part;
};

void PrintTo(const PartRow &row, std::ostream *os)
{
    *os << escaped(row.source) << " from " << row.start << " count " << row.count;
}

class CopyPartTakes : public testing::TestWithParam<PartRow>
{
};

TEST_P(CopyPartTakes, ExactlyTheBytesAsked)
{
    const PartRow &row = GetParam();
    EXPECT_EQ(CopyPart(row.source, row.start, row.count), row.part);
}

// A part fits when start + count - 1 is at most the length: 4 + 3 - 1 = 6 still fits in "abcdef".
INSTANTIATE_TEST_SUITE_P(nameanalysis, CopyPartTakes,
    testing::Values(
        PartRow{"WholeSource", "abcdef", 1, 6, "abcdef"},
        PartRow{"FirstByte", "abcdef", 1, 1, "a"},
        PartRow{"LastByte", "abcdef", 6, 1, "f"},
        PartRow{"Middle", "abcdef", 2, 3, "bcd"},
        PartRow{"PartEndingOnTheLastByte", "abcdef", 4, 3, "def"},
        PartRow{"SingleByteSource", "x", 1, 1, "x"},
        PartRow{"BytesAboveAsciiKeptAsTheyAre", "/\x82\x5c\xff", 2, 3, "\x82\x5c\xff"},
        PartRow{"SourceEndsAtItsFirstNul", std::string("abc\0xyz", 7), 1, 3, "abc"}),
    rowName<PartRow>);

class CopyPartIsEmpty : public testing::TestWithParam<PartRow>
{
};

TEST_P(CopyPartIsEmpty, RatherThanClipped)
{
    const PartRow &row = GetParam();
    EXPECT_EQ(CopyPart(row.source, row.start, row.count), std::string());
}

// A part that does not fit whole gives nothing, not the bytes that are there: start 5 with count 3
// would end at 7 of 6. With a NUL after "abc" the length is 3, so start 2 with count 3 crosses the
// end at 4. The INT_MAX and INT_MIN rows catch a range check that adds or subtracts before
// comparing, since 2 + INT_MAX overflows an int.
INSTANTIATE_TEST_SUITE_P(nameanalysis, CopyPartIsEmpty,
    testing::Values(
        PartRow{"StartZero", "abcdef", 0, 1, ""},
        PartRow{"StartZeroWithWholeLength", "abcdef", 0, 6, ""},
        PartRow{"StartNegative", "abcdef", -1, 3, ""},
        PartRow{"StartOnePastTheEnd", "abcdef", 7, 1, ""},
        PartRow{"StartFarBeyondTheEnd", "abcdef", 1000, 1, ""},
        PartRow{"CountZero", "abcdef", 1, 0, ""},
        PartRow{"CountNegative", "abcdef", 2, -1, ""},
        PartRow{"CountLongerThanSource", "abcdef", 1, 7, ""},
        PartRow{"ReachingOnePastTheEnd", "abcdef", 5, 3, ""},
        PartRow{"LastByteTakenTwice", "abcdef", 6, 2, ""},
        PartRow{"EmptySource", "", 1, 1, ""},
        PartRow{"StartBeyondEmbeddedNul", std::string("abc\0xyz", 7), 5, 1, ""},
        PartRow{"PartCrossingEmbeddedNul", std::string("abc\0xyz", 7), 2, 3, ""},
        PartRow{"HugeStartAndCount", "abcdef", INT_MAX, INT_MAX, ""},
        PartRow{"HugeCount", "abcdef", 2, INT_MAX, ""},
        PartRow{"HugeStart", "abcdef", INT_MAX, 1, ""},
        PartRow{"MostNegativeStart", "abcdef", INT_MIN, 3, ""},
        PartRow{"MostNegativeStartWithHugeCount", "abcdef", INT_MIN, INT_MAX, ""},
        PartRow{"MostNegativeCount", "abcdef", 1, INT_MIN, ""}),
    rowName<PartRow>);

// Extension -----------------------------------------------------------------

struct DerivedRow
{
    const char *name;
    std::string droppedName;
    std::string result;
};

void PrintTo(const DerivedRow &row, std::ostream *os)
{
    *os << escaped(row.droppedName);
}

class ExtensionIs : public testing::TestWithParam<DerivedRow>
{
};

TEST_P(ExtensionIs, TheLastThreeBytes)
{
    EXPECT_EQ(ExtensionOf(GetParam().droppedName), GetParam().result);
}

// The period plays no part: the result starts at length - 2, so the 13 bytes of "/doc/memo.txt"
// give bytes 11 to 13. A two-byte name would start at 0, which is why names shorter than three
// bytes give an empty string.
INSTANTIATE_TEST_SUITE_P(nameanalysis, ExtensionIs,
    testing::Values(
        DerivedRow{"ThreeLetterExtension", "/doc/memo.txt", "txt"},
        DerivedRow{"CaseIsKept", "/DOC/MEMO.TXT", "TXT"},
        DerivedRow{"OneLetterExtensionTakesPeriodToo", "/doc/a.c", "a.c"},
        DerivedRow{"NoExtensionGivesTailOfName", "/doc/README", "DME"},
        DerivedRow{"FolderWithTrailingSlash", "/doc/", "oc/"},
        DerivedRow{"NameOfExactlyThreeBytesIsItself", "abc", "abc"},
        DerivedRow{"NameOfTwoBytesHasNone", "ab", ""},
        DerivedRow{"NameOfOneByteHasNone", "/", ""},
        DerivedRow{"EmptyNameHasNone", "", ""},
        DerivedRow{"BytesThatAreNotUtf8", "/x/\xff\xfe\x82\xa0", "\xfe\x82\xa0"},
        DerivedRow{"MultiByteCharacterSplitAtByte", "/doc/\xe3\x83\xa1", "\xe3\x83\xa1"},
        DerivedRow{"OnlyBytesBeforeNulCount", std::string("/a.txt\0zzz", 10), "txt"}),
    rowName<DerivedRow>);

// The name's own extension ------------------------------------------------------

class RealExtensionIs : public testing::TestWithParam<DerivedRow>
{
};

TEST_P(RealExtensionIs, WhatFollowsTheLastPeriodOfTheLastComponent)
{
    EXPECT_EQ(RealExtensionOf(GetParam().droppedName), GetParam().result);
}

// A period counts only inside the last component, with something before it and something after it.
// So ".profile" has no extension while ".config.json" has "json", and "/doc.d/" has none because
// its last component is empty.
INSTANTIATE_TEST_SUITE_P(nameanalysis, RealExtensionIs,
    testing::Values(
        DerivedRow{"TwoLetters", "/doc/README.md", "md"},
        DerivedRow{"OneLetter", "/src/main.c", "c"},
        DerivedRow{"FourLetters", "/pic/photo.jpeg", "jpeg"},
        DerivedRow{"CaseIsKept", "/doc/README.MD", "MD"},
        DerivedRow{"OnlyTheLastOfSeveral", "/src/b.tar.gz", "gz"},
        DerivedRow{"NoPeriodHasNone", "/doc/Makefile", ""},
        DerivedRow{"APeriodInAFolderIsNoExtension", "/old.bak/README", ""},
        DerivedRow{"AHiddenNameHasNone", "/home/u/.profile", ""},
        DerivedRow{"AHiddenNameWithAnExtension", "/home/u/.config.json", "json"},
        DerivedRow{"APeriodAtTheEndHasNone", "/doc/memo.", ""},
        DerivedRow{"AFolderWithTrailingSlashHasNone", "/doc.d/", ""},
        DerivedRow{"WithoutAFolder", "run.sh", "sh"},
        DerivedRow{"BytesThatAreNotUtf8", "/x/a.\xff\xfe", "\xff\xfe"},
        DerivedRow{"OnlyBytesBeforeNulCount", std::string("/a.md\0.zzz", 10), "md"}),
    rowName<DerivedRow>);

} // namespace
