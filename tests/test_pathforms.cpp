/*
 * Checks how names are turned into text for the clipboard: one name quoted for the shell, and a
 * list of names in each of three forms. Shell quoting is checked in two ways, as exact bytes and
 * by splitting the text back into words with wordsOfShell, which must give the names again.
 */
#include "tests/shellwords.h"
#include "tests/testbytes.h"
#include "tests/testrows.h"
#include "actions/pathforms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// ShellQuoted -----------------------------------------------------------------

struct QuoteRow
{
    const char *name;
    std::string dropped;
    std::string quoted;
};

void PrintTo(const QuoteRow &row, std::ostream *os)
{
    *os << escaped(row.dropped);
}

class ShellQuotes : public testing::TestWithParam<QuoteRow>
{
};

TEST_P(ShellQuotes, ExactTextAndTheShellGivesTheNameBack)
{
    const QuoteRow &row = GetParam();
    const std::string quoted = ShellQuoted(row.dropped);
    EXPECT_EQ(escaped(quoted), escaped(row.quoted));
    // Exactly one word, equal to the name: the comparison of text above would not show that the
    // quoting holds when it is split.
    EXPECT_EQ(wordsOfShell(quoted), Names{row.dropped});
}

// Between single quotes only the closing quote is special to a POSIX shell, so that byte alone
// needs care: it closes the quoting, adds an escaped quote and opens again. Thus /it's.txt becomes
// '/it' then \' then 's.txt'.
INSTANTIATE_TEST_SUITE_P(pathforms, ShellQuotes,
    testing::Values(
        QuoteRow{"PlainPath", "/doc/memo.txt", "'/doc/memo.txt'"},
        QuoteRow{"EmptyNameStaysOneWord", "", "''"},
        QuoteRow{"BlanksAndTabs", "/my docs/a\tb.txt", "'/my docs/a\tb.txt'"},
        QuoteRow{"SingleQuote", "/it's.txt", "'/it'\\''s.txt'"},
        QuoteRow{"OnlySingleQuotes", "''", "''\\'''\\'''"},
        QuoteRow{"DoubleQuotesAndBackslashes", "/a \"b\" \\c\\", "'/a \"b\" \\c\\'"},
        QuoteRow{"ExpansionsStayText", "/$(rm -rf ~) `id` $HOME ${x} *.txt ~", "'/$(rm -rf ~) `id` $HOME ${x} *.txt ~'"},
        QuoteRow{"CommandSeparators", "/a; b && c | d > e &", "'/a; b && c | d > e &'"},
        QuoteRow{"LineBreaksInside", "/a\nb\r\n", "'/a\nb\r\n'"},
        QuoteRow{"ControlBytes", "/\x01\x1b[31m\x7f", "'/\x01\x1b[31m\x7f'"},
        QuoteRow{"Utf8", "/メモ 2024.txt", "'/メモ 2024.txt'"},
        QuoteRow{"BytesNotUtf8", "/\xff\x82\xa0'", "'/\xff\x82\xa0'\\'''"},
        QuoteRow{"LeadingDashAndHash", "-rf #x", "'-rf #x'"}),
    rowName<QuoteRow>);

// ClipboardText -----------------------------------------------------------------

struct FormRow
{
    const char *name;
    ClipboardForm form;
    Names names;
    std::string text;
};

void PrintTo(const FormRow &row, std::ostream *os)
{
    *os << int(row.form) << " " << row.names.size() << " names";
}

class ClipboardTextIs : public testing::TestWithParam<FormRow>
{
};

TEST_P(ClipboardTextIs, ByteForByte)
{
    EXPECT_EQ(escaped(ClipboardText(GetParam().names, GetParam().form)), escaped(GetParam().text));
}

// PathAndCrLf ends each name, the last too; the other two forms only separate, by a line feed or a
// blank, so a single name carries no line end. A name's own final line feed is kept and the CR LF
// still follows it.
INSTANTIATE_TEST_SUITE_P(pathforms, ClipboardTextIs,
    testing::Values(
        FormRow{"CrLfOneNameAsEver", ClipboardForm::PathAndCrLf, {"/a b.txt"}, "/a b.txt\r\n"},
        FormRow{"CrLfEachNameEnded", ClipboardForm::PathAndCrLf, {"/a", "/b", "/c"}, "/a\r\n/b\r\n/c\r\n"},
        FormRow{"CrLfNameEndingInLineFeed", ClipboardForm::PathAndCrLf, {"/x/a\n"}, "/x/a\n\r\n"},
        FormRow{"PathOnlyOneNameNoLineEnd", ClipboardForm::PathOnly, {"/a b.txt"}, "/a b.txt"},
        FormRow{"PathOnlyLineFeedBetweenNoneAfter", ClipboardForm::PathOnly, {"/a", "/b", "/c"}, "/a\n/b\n/c"},
        FormRow{"ShellOneNameNoLineEnd", ClipboardForm::ShellQuoted, {"/a b.txt"}, "'/a b.txt'"},
        FormRow{"ShellBlanksBetweenNoneAfter", ClipboardForm::ShellQuoted, {"/a", "/it's", "/c"},
                "'/a' '/it'\\''s' '/c'"},
        FormRow{"NoNamesNoText", ClipboardForm::ShellQuoted, {}, ""}),
    rowName<FormRow>);

// The words of the shell form are the names, whatever they hold.
TEST(pathforms, ShellFormOfManyNamesGivesEachNameBack)
{
    Names names;
    // Zero is left out, as a shell word cannot hold a NUL. The counter is an int because a char
    // could not reach 256.
    for (int byte = 1; byte < 256; ++byte)
        names.push_back("/x" + std::string(1, char(byte)) + "y");
    // An empty name must come out as '' or it would vanish among the blanks.
    names.push_back("");
    names.push_back("/'\"'\"'");
    EXPECT_EQ(wordsOfShell(ClipboardText(names, ClipboardForm::ShellQuoted)), names);
}

} // namespace
