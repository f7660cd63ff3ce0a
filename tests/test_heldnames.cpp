/*
 * Checks what HeldNames holds after a series of drops and how it renders that content. Drops enter
 * either as raw URI lists decoded by LocalNamesFromUriList or as typed file, link and text items;
 * the tests then compare Names(), Items() or a rendered string with literal expectations. The
 * parameterized suites seed an object where earlier content matters, apply one row and compare the
 * whole result, so order and repeats count too. The later tests build their object through
 * holding(), which sends the names through the URI encoding and back before anything is checked.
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

// One drop as raw URI list bytes, with the complete content expected afterwards. A row whose list
// yields no local name therefore expects /earlier.txt, the name held before.
struct TakeRow
{
    const char *name;
    std::string uriList;
    Names held;
};

// GoogleTest finds this overload through the argument's namespace and uses it to print the
// parameter. The list goes through escaped because the rows contain line breaks.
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
    // The seed must really be held, or the rows that expect /earlier.txt to survive would fail for
    // the wrong reason. The result of the next Take is not asserted, since some rows offer nothing
    // to take.
    ASSERT_TRUE(held.Take(LocalNamesFromUriList("file:///earlier.txt\r\n")));
    held.Take(LocalNamesFromUriList(GetParam().uriList));
    EXPECT_EQ(held.Names(), GetParam().held);
}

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

// Held before: two names of earlier drops. Each row takes its drops in
// turn, gathering or not.
struct GatherRow
{
    const char *name;
    // Handed to Take as its second argument: true adds to what is held, false puts the drop in its
    // place.
    bool gather;
    // The inner lists are separate drops, taken from first to last; {{}} is one drop with nothing
    // in it, not an absence of drops.
    std::vector<std::vector<HeldItem>> drops;
    std::vector<HeldItem> held;
};

void PrintTo(const GatherRow &row, std::ostream *os)
{
    *os << row.name;
}

class Gathering : public testing::TestWithParam<GatherRow>
{
};

// This and the next two helpers pair a value with its kind, so rows can be written as short lists.
// The kind takes part in comparison: file("/a.txt") and text("/a.txt") are different items.
HeldItem file(const char *path)
{
    return {HeldItem::File, path};
}

HeldItem link(const char *uri)
{
    return {HeldItem::Link, uri};
}

HeldItem text(const char *value)
{
    return {HeldItem::Text, value};
}

TEST_P(Gathering, EachDropAddsOrReplaces)
{
    HeldNames held;
    // Plain names become file items, which is why the rows expect file("/a.txt"). Rows drop /a.txt
    // and /earlier.txt again to test repeats against content already held.
    ASSERT_TRUE(held.Take(Names{"/earlier.txt", "/a.txt"}));
    for (const std::vector<HeldItem> &drop : GetParam().drops)
        held.Take(drop, GetParam().gather);
    EXPECT_EQ(held.Items(), GetParam().held);
}

// Gathering compares a new item with the held ones and with its own drop. In OnEachNameOnce the
// first drop /b, /a.txt, /b adds only /b, and the second, /earlier.txt and /c, adds only /c.
// Without gathering, a drop of /c twice stays as two entries.
INSTANTIATE_TEST_SUITE_P(heldnames, Gathering,
    testing::Values(
        GatherRow{"OffTheLastDropReplaces", false, {{file("/b")}, {file("/c"), file("/d")}}, {file("/c"), file("/d")}},
        GatherRow{"OffADropKeepsItsOwnRepeats", false, {{file("/c"), file("/c")}}, {file("/c"), file("/c")}},
        GatherRow{"OnDropsAddInTheOrderTheyCame",
                  true,
                  {{file("/b")}, {file("/c"), file("/d")}},
                  {file("/earlier.txt"), file("/a.txt"), file("/b"), file("/c"), file("/d")}},
        GatherRow{"OnEachNameOnce",
                  true,
                  {{file("/b"), file("/a.txt"), file("/b")}, {file("/earlier.txt"), file("/c")}},
                  {file("/earlier.txt"), file("/a.txt"), file("/b"), file("/c")}},
        GatherRow{"OnAnEmptyDropKeepsWhatIsHeld", true, {{}}, {file("/earlier.txt"), file("/a.txt")}},
        GatherRow{"OffAnEmptyDropKeepsWhatIsHeld", false, {{}}, {file("/earlier.txt"), file("/a.txt")}},
        GatherRow{"OnTextsAndLinksGatherTooEachOnce",
                  true,
                  {{link("https://example.org/x")}, {text("note")}, {link("https://example.org/x"), text("note")}},
                  {file("/earlier.txt"), file("/a.txt"), link("https://example.org/x"), text("note")}},
        // The same bytes as a file, a link and a text are three things.
        GatherRow{"OnKindsAreKeptApart",
                  true,
                  {{text("/a.txt"), link("/a.txt")}},
                  {file("/earlier.txt"), file("/a.txt"), text("/a.txt"), link("/a.txt")}},
        GatherRow{"OffATextReplacesTheNames", false, {{text("snippet")}}, {text("snippet")}}),
    rowName<GatherRow>);

TEST(HeldNames, RemoveForgetsThoseGivenAndKeepsTheOrderOfTheRest)
{
    HeldNames held;
    held.Take({file("/a"), link("https://e/x"), text("t"), file("/b"), file("/c")});
    // The items to forget come in another order than they are held, and one is not held at all,
    // which must do no harm. text("/a") shares its bytes with the held file /a but not its kind,
    // so /a stays.
    held.Remove({file("/b"), text("t"), file("/not-held"), text("/a")});
    EXPECT_EQ(held.Items(), (std::vector<HeldItem>{file("/a"), link("https://e/x"), file("/c")}));
    // Names() gives the files alone; the link that is still held does not appear.
    EXPECT_EQ(held.Names(), (Names{"/a", "/c"}));
    held.Remove(held.Items());
    EXPECT_TRUE(held.Empty());
}

struct LinksRow
{
    const char *name;
    std::string uriList;
    std::vector<HeldItem> links;
};

void PrintTo(const LinksRow &row, std::ostream *os)
{
    *os << escaped(row.uriList);
}

class LinksOf : public testing::TestWithParam<LinksRow>
{
};

TEST_P(LinksOf, EveryUriLineOnly)
{
    EXPECT_EQ(HeldNames::LinksOf(GetParam().uriList), GetParam().links);
}

// Blanks around a URI are trimmed, but a blank, an escape byte or a lone carriage return inside it
// rejects the line. A # starts a comment only at the head of a line, so the fragment #c is kept. A
// scheme must not be empty, as in :x, nor begin with a digit, as in 1http.
INSTANTIATE_TEST_SUITE_P(heldnames, LinksOf,
    testing::Values(
        LinksRow{"InOrder", "https://example.org/a?b=1#c\r\nsftp://host/p\r\n",
                 {link("https://example.org/a?b=1#c"), link("sftp://host/p")}},
        LinksRow{"CommentsAndBlankLinesLeftOut", "# note\r\n\r\n  https://example.org/  \r\n",
                 {link("https://example.org/")}},
        LinksRow{"AnotherHostsFileIsALink", "file://otherhost/etc/passwd\r\n", {link("file://otherhost/etc/passwd")}},
        // What no URI is (a text, a line a terminal would run) is no link.
        LinksRow{"NoSchemeNoLink", "just words\r\n/etc/passwd\r\n:x\r\n1http://a\r\n", {}},
        LinksRow{"BlanksAndControlsNoLink", "http://a b\r\nhttp://a\x1b[31m\r\nhttp://a\rb\n", {}},
        LinksRow{"Nothing", "", {}}),
    rowName<LinksRow>);

TEST(HeldNames, DragDataOfFilesLinksAndTexts)
{
    const std::vector<HeldItem> mixed{file("/srv/a b"), link("https://example.org/x"), text("two\nlines"),
                                      file("/srv/l\nf")};
    // The text has no URI form and is left out here, while the plain text below carries the four
    // items in order.
    EXPECT_EQ(HeldNames::UriListOf(mixed), "file:///srv/a%20b\r\nhttps://example.org/x\r\nfile:///srv/l%0Af\r\n");
    // The file name with a line break is written as its URI, so that it stays on one line; the
    // text keeps its own break.
    EXPECT_EQ(HeldNames::PlainTextOf(mixed), "/srv/a b\nhttps://example.org/x\ntwo\nlines\nfile:///srv/l%0Af\n");
    // A text alone goes back exactly as it came, and no URI list with it.
    EXPECT_EQ(HeldNames::PlainTextOf({text("exactly  this")}), "exactly  this");
    EXPECT_EQ(HeldNames::UriListOf({text("exactly  this")}), "");
    // A link alone: itself, as a URI and as text.
    EXPECT_EQ(HeldNames::UriListOf({link("https://example.org/x")}), "https://example.org/x\r\n");
    EXPECT_EQ(HeldNames::PlainTextOf({link("https://example.org/x")}), "https://example.org/x\n");
}

struct LineRow
{
    const char *name;
    HeldItem item;
    QString line;
};

void PrintTo(const LineRow &row, std::ostream *os)
{
    *os << escaped(row.item.value);
}

class LineOf : public testing::TestWithParam<LineRow>
{
};

TEST_P(LineOf, OneItemOnOneLine)
{
    EXPECT_EQ(HeldNames::LineOf(GetParam().item), GetParam().line);
}

// The 200 characters of LongTextIsCut must exceed MostLineChars for the row to reach the cut. The
// ellipsis also marks a text with further lines, and control characters become visible symbols: a
// tab turns into U+2409.
INSTANTIATE_TEST_SUITE_P(heldnames, LineOf,
    testing::Values(LineRow{"FileAsItIs", file("/srv/a b.txt"), QStringLiteral("/srv/a b.txt")},
                    LineRow{"FileControlsAsSymbols", file("/srv/l\nf"), QStringLiteral("/srv/l\u240Af")},
                    LineRow{"Link", link("https://example.org/x"), QStringLiteral("https://example.org/x")},
                    LineRow{"ShortText", text("  hello  "), QStringLiteral("hello")},
                    LineRow{"TextOfLinesShowsTheFirst", text("first\nsecond\n"), QStringLiteral("first…")},
                    LineRow{"LongTextIsCut", text(std::string(200, 'x').c_str()),
                            QString(HeldNames::MostLineChars, QLatin1Char('x')) + QStringLiteral("…")},
                    LineRow{"TextControlsAsSymbols", text("a\tb"), QStringLiteral("a\u2409b")}),
    rowName<LineRow>);

TEST(HeldNames, ClearForgetsEveryName)
{
    HeldNames held;
    held.Take(LocalNamesFromUriList("file:///a\r\nfile:///b\r\n"));
    held.Clear();
    EXPECT_TRUE(held.Empty());
    // With nothing held the renderings are empty too; the summary drops even its heading line.
    EXPECT_EQ(held.UriList(), "");
    EXPECT_EQ(held.PlainText(), "");
    EXPECT_TRUE(held.Summary().isEmpty());
}

// Encodes each name with FileUriOf and decodes the list again, so a fault in either direction
// shows up in the tests that use it.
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
    // Checked first, so that a name lost on the way in is not blamed on UriList().
    ASSERT_EQ(held.Names(), Hostile);
    const std::string list = held.UriList();
    EXPECT_EQ(LocalNamesFromUriList(list), Hostile);
    // One line a name, each a file:/// URI of printable ASCII only.
    const std::vector<std::string_view> lines = LinesOf(list);
    ASSERT_EQ(lines.size(), Hostile.size());
    for (const std::string_view line : lines) {
        EXPECT_EQ(line.substr(0, 8), "file:///") << escaped(std::string(line));
        // The range runs from 0x21 to 0x7E. Bytes from 0x80 up fail one of the two tests whether
        // char is signed or not.
        EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return c > ' ' && c <= '~'; }))
            << escaped(std::string(line));
    }
    EXPECT_EQ(list.substr(list.size() - 2), "\r\n");
}

TEST(HeldNames, PlainTextIsAPathALineAndNoLineOfAName)
{
    // Names holding control characters or bytes that are not UTF-8 are expected as URIs; blanks,
    // %, # and Japanese stay as they are.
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
    // The heading, the names listed and, where names are left over, the closing line: 6 names make
    // 1 + 5 + 1 = 7.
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
    EXPECT_EQ(lines.value(1), QStringLiteral("/f/0"));
    // With 2500 names the last line counts the 2495 not listed; with 5 it is the last name itself,
    // /f/4.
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
    // Eight names: heading, five names, then a line for the other three. The heading shifts the
    // index by one, so lines[5] is the fifth name.
    ASSERT_EQ(lines.size(), 1 + 5 + 1);
    EXPECT_EQ(lines[1], QStringLiteral("/srv/a b.pdf"));
    EXPECT_EQ(lines[2], QStringLiteral("/srv/line\u240Abreak"));
    EXPECT_EQ(lines[5], QStringLiteral("/srv/cr\u240D\u240A.txt"));
    EXPECT_EQ(lines[6], QStringLiteral("…ほか 3 件"));
}

TEST(HeldNames, CountStaysShort)
{
    // Equal names are enough, because a drop without gathering keeps its repeats. 99 is the
    // largest count written out in full.
    Names names(100, "/x");
    EXPECT_EQ(holding(Names(99, "/x")).CountText(), QStringLiteral("99"));
    EXPECT_EQ(holding(names).CountText(), QStringLiteral("99+"));
}

} // namespace
