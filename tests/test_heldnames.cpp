/*
 * Tests HeldNames, which keeps the local file names of a drop and gives them out as a URI list, as
 * plain text, and as a summary and a count to show. Names go in through Take, from a URI list that
 * LocalNamesFromUriList has split and decoded; holding() builds such a list from plain names with
 * FileUriOf. The Hostile names then go through each text form, to show that one name stays one
 * line.
 */
#include "tests/testbytes.h"
#include "tests/testrows.h"
#include "actions/heldnames.h"
#include "actions/urilist.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Names that a text or a URI line would break: blanks, line breaks, bytes
// that are no UTF-8, the characters a URI reserves, a leading dash; and
// plain UTF-8 beyond ASCII.
const Names Hostile = {"/srv/a b.pdf",    "/srv/line\nbreak", "/srv/caf\xe9.txt", "/srv/100%#?x&y.txt",
                       "/srv/cr\r\n.txt", "/srv/-rf",         "/srv/esc\x1b[31m", "/srv/日本 語.txt"};

struct TakeRow
{
    const char *name;
    std::string uriList;
    Names held;
};

// GoogleTest finds this by the type of its argument when it prints a row. Escaping keeps the raw
// line breaks of the list out of the test output.
void PrintTo(const TakeRow &row, std::ostream *os)
{
    *os << escaped(row.uriList);
}

class HeldAfter : public testing::TestWithParam<TakeRow>
{
};

// Held before: one name of an earlier drop.
TEST_P(HeldAfter, ADropOfTheList)
{
    HeldNames held;
    // Without a name held beforehand, the rows that expect the earlier name to stay would prove
    // nothing.
    ASSERT_TRUE(held.Take(LocalNamesFromUriList("file:///earlier.txt\r\n")));
    // The result is left unchecked, as some rows hold no local name; what counts here is which
    // names are held afterwards.
    held.Take(LocalNamesFromUriList(GetParam().uriList));
    EXPECT_EQ(held.Names(), GetParam().held);
}

// The host decides what is local: an empty host and localhost are taken, otherhost is not.
// Decoding comes after the split into lines, so %0A ends up inside a name and does not end it.
INSTANTIATE_TEST_SUITE_P(heldnames, HeldAfter,
    testing::Values(
        TakeRow{"EveryLocalNameInOrderReplacesThoseHeld",
                "file:///b.txt\r\nfile:///a%20b.txt\r\nfile://localhost/c\r\n",
                {"/b.txt", "/a b.txt", "/c"}},
        TakeRow{"RemoteNamesAreLeftOut", "https://example.com/x.pdf\r\nfile:///local.pdf\r\nsftp://host/y\r\n",
                {"/local.pdf"}},
        TakeRow{"RemoteFileUriIsLeftOut", "file://otherhost/etc/passwd\r\nfile:///mine\r\n", {"/mine"}},
        TakeRow{"ListOfNoLocalNameKeepsThoseHeld", "https://example.com/x.pdf\r\n# comment\r\n",
                {"/earlier.txt"}},
        TakeRow{"EmptyListKeepsThoseHeld", "", {"/earlier.txt"}},
        TakeRow{"EncodedBytesComeBackExactly", "file:///caf%E9\r\nfile:///a%0Ab\r\n", {"/caf\xe9", "/a\nb"}}),
    rowName<TakeRow>);

TEST(HeldNames, ClearForgetsEveryName)
{
    HeldNames held;
    held.Take(LocalNamesFromUriList("file:///a\r\nfile:///b\r\n"));
    held.Clear();
    EXPECT_TRUE(held.Empty());
    EXPECT_EQ(held.UriList(), "");
    EXPECT_EQ(held.PlainText(), "");
    EXPECT_TRUE(held.Summary().isEmpty());
}

HeldNames holding(const Names &names)
{
    std::string list;
    for (const std::string &name : names)
        list += FileUriOf(name) + "\r\n";
    HeldNames held;
    held.Take(LocalNamesFromUriList(list));
    return held;
}

TEST(HeldNames, UriListCarriesEveryByteOfEveryName)
{
    const HeldNames held = holding(Hostile);
    // Checked first, so that a name lost on the way in is not mistaken for a fault of UriList().
    ASSERT_EQ(held.Names(), Hostile);
    const std::string list = held.UriList();
    EXPECT_EQ(LocalNamesFromUriList(list), Hostile);
    // One line a name, each a file:/// URI of printable ASCII only.
    const std::vector<std::string_view> lines = LinesOf(list);
    ASSERT_EQ(lines.size(), Hostile.size());
    for (const std::string_view line : lines) {
        EXPECT_EQ(line.substr(0, 8), "file:///") << escaped(std::string(line));
        // The blank is shut out as well. Bytes beyond ASCII fail on either kind of char: negative
        // where it is signed, above '~' where it is not.
        EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return c > ' ' && c <= '~'; }))
            << escaped(std::string(line));
    }
    // The last line is ended like the others, not merely separated from them.
    EXPECT_EQ(list.substr(list.size() - 2), "\r\n");
}

// A name with a control character or with bytes that are no UTF-8 is given as its file URI,
// because its plain form would break the line or the text. Blanks, '%', '#' and a leading dash do
// not call for that.
TEST(HeldNames, PlainTextIsAPathALineAndNoLineOfAName)
{
    const HeldNames held = holding(Hostile);
    EXPECT_EQ(held.PlainText(),
              "/srv/a b.pdf\n"
              "file:///srv/line%0Abreak\n"
              "file:///srv/caf%E9.txt\n"
              "/srv/100%#?x&y.txt\n"
              "file:///srv/cr%0D%0A.txt\n"
              "/srv/-rf\n"
              "file:///srv/esc%1B%5B31m\n"
              "/srv/日本 語.txt\n");
}

struct SummaryRow
{
    const char *name;
    std::size_t count;
    // One heading, at most five names, and a closing line if there are more: 6 names make 1 + 5 +
    // 1 = 7 lines.
    int lines;
    bool more;
};

void PrintTo(const SummaryRow &row, std::ostream *os)
{
    *os << row.count;
}

class SummaryOf : public testing::TestWithParam<SummaryRow>
{
};

TEST_P(SummaryOf, ListsTheFirstNamesThenHowManyMore)
{
    Names names;
    for (std::size_t i = 0; i < GetParam().count; ++i)
        names.push_back("/f/" + std::to_string(i));
    const QString summary = holding(names).Summary();
    const QStringList lines = summary.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), GetParam().lines) << summary.toStdString();
    EXPECT_EQ(lines.constFirst(), QStringLiteral("ホールド中のファイル: %1 件").arg(GetParam().count));
    // value() gives an empty string when the index is out of range, so a summary that is too short
    // fails here without ending the program.
    EXPECT_EQ(lines.value(1), QStringLiteral("/f/0"));
    // With 2500 names the closing line counts 2500 - 5 = 2495 more.
    if (GetParam().more)
        EXPECT_EQ(lines.constLast(), QStringLiteral("…ほか %1 件").arg(GetParam().count - HeldNames::MostListed));
    else
        EXPECT_EQ(lines.constLast(), QStringLiteral("/f/%1").arg(GetParam().count - 1));
}

INSTANTIATE_TEST_SUITE_P(heldnames, SummaryOf,
    testing::Values(SummaryRow{"One", 1, 2, false}, SummaryRow{"AsManyAsListed", 5, 6, false},
                    SummaryRow{"OneMore", 6, 7, true}, SummaryRow{"Thousands", 2500, 7, true}),
    rowName<SummaryRow>);

TEST(HeldNames, SummaryShowsALineANameWithControlsAsSymbols)
{
    const QStringList lines = holding(Hostile).Summary().split(QLatin1Char('\n'));
    // Hostile has eight names: five are listed and the other three are counted in the last line.
    ASSERT_EQ(lines.size(), 1 + 5 + 1);
    EXPECT_EQ(lines[1], QStringLiteral("/srv/a b.pdf"));
    EXPECT_EQ(lines[2], QStringLiteral("/srv/line\u240Abreak"));
    // Each control character gets its own symbol, so CR LF shows as two.
    EXPECT_EQ(lines[5], QStringLiteral("/srv/cr\u240D\u240A.txt"));
    EXPECT_EQ(lines[6], QStringLiteral("…ほか 3 件"));
}

TEST(HeldNames, CountStaysShort)
{
    // The same name a hundred times: equal names are counted one by one, not merged.
    Names names(100, "/x");
    EXPECT_EQ(holding(Names(99, "/x")).CountText(), QStringLiteral("99"));
    EXPECT_EQ(holding(names).CountText(), QStringLiteral("99+"));
}

} // namespace
