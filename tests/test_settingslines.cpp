/*
 * Checks SettingsLines, a list of text lines held as CR LF broken bytes, through tables of cases
 * run as parameterised tests. Rows give a starting text, an edit or raw input, and the text
 * expected afterwards; edits are also compared with a list built afresh from the resulting text.
 * The size tests work at the edge of SettingsLines::MaxTextBytes and require a refused change to
 * leave the old text in place. The file tests write raw bytes to a temporary directory, load them,
 * and then look at either the saved bytes or the size held.
 */
#include "tests/testbytes.h"
#include "tests/testrows.h"
#include "settings/settingslines.h"
#include "settings/usererror.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace std::string_literals;

constexpr std::size_t Limit = SettingsLines::MaxTextBytes;
// Compared in full with the text of the raised error, so a change to that wording needs the same
// change here.
const std::string TooLarge = "文字列の大きさが ﾒﾓ の制限を越えました";
const std::string Shipped = "nomal\r\n177\r\n322\r\nDATA END\r\n";

// The error text that action raises, or "(no error)".
template <typename Action>
std::string errorOf(Action &&action)
{
    // Only UserError is turned into text. Another exception type leaves this function and fails
    // the test through GoogleTest, so it cannot be mistaken for "(no error)".
    try {
        action();
    } catch (const UserError &error) {
        return error.text().toStdString();
    }
    return "(no error)";
}

// After an edit the list must agree with a list freshly made from its text:
// same Count and the same line at every index, the trailing piece included.
void expectConsistent(const SettingsLines &lines)
{
    // Building from Text() gives a list that has never been edited, so bookkeeping that an edit
    // left stale shows up as a different count or line.
    const SettingsLines fresh = linesOf(lines.Text());
    // ASSERT_EQ leaves only this helper, not the calling test. It stops here because comparing
    // line by line says little once the counts differ.
    ASSERT_EQ(lines.Count(), fresh.Count());
    // Runs from one below the first index to one past the trailing piece, so reads just outside
    // the list are compared too. For "a\r\nb" that is -1 to 3.
    for (int i = -1; i <= fresh.Count() + 1; ++i)
        EXPECT_EQ(lines.Get(i), fresh.Get(i)) << "line " << i;
}

// --- Count and Get ---------------------------------------------------------

struct Layout
{
    const char *name;
    std::string text;
    std::vector<std::string> lines;
};

class LineLayout : public ::testing::TestWithParam<Layout>
{
};

TEST_P(LineLayout, CountsAndReadsEveryLine)
{
    const Layout &row = GetParam();
    const SettingsLines lines = linesOf(row.text);
    const int count = int(row.lines.size());
    ASSERT_EQ(lines.Count(), count);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(lines.Get(i), row.lines[std::size_t(i)]) << "line " << i;
    // Indexes outside the lines must read as an empty string. count itself is the trailing piece
    // after a final break, and the INT_MIN and INT_MAX entries catch index arithmetic that would
    // overflow.
    for (int i : {INT_MIN, -1, count, count + 1, count + 5, INT_MAX})
        EXPECT_EQ(lines.Get(i), "") << "line " << i;
    EXPECT_EQ(lines.Text(), row.text);
}

// A break ends a line instead of starting another, so "nomal\r\n177" and "nomal\r\n177\r\n" both
// count two lines. A blank line counts when it has its own break: "a\r\n\r\nb\r\n\r\n" is "a", "",
// "b", "", which makes four.
INSTANTIATE_TEST_SUITE_P(settingslines, LineLayout,
    ::testing::Values(
        Layout{"the_empty_text_has_no_lines", "", {}},
        Layout{"two_lines_each_ended", "nomal\r\n177\r\n", {"nomal", "177"}},
        Layout{"two_lines_only_the_first_ended", "nomal\r\n177", {"nomal", "177"}},
        Layout{"a_lone_break_is_one_blank_line", "\r\n", {""}},
        Layout{"blank_lines_inside_and_at_the_end_count", "a\r\n\r\nb\r\n\r\n", {"a", "", "b", ""}},
        Layout{"a_line_of_blanks_is_a_line", "  ", {"  "}},
        Layout{"bytes_that_are_not_utf8_are_kept", "\x83\x65\x83\x58\r\n\xff\x80", {"\x83\x65\x83\x58", "\xff\x80"}}),
    rowName<Layout>);

// --- Put and Insert ----------------------------------------------------------

struct Edit
{
    // Also used as the test's name, so it has to be unique within its suite and made of letters,
    // digits and underscores.
    const char *name;
    std::string text;
    int index;
    std::string line;
    // The whole text after the edit, breaks included. For an index that is not accepted it equals
    // the starting text, since such an edit is ignored without an error.
    std::string expected;
};

class LinePut : public ::testing::TestWithParam<Edit>
{
};

TEST_P(LinePut, ReplacesTheLine)
{
    const Edit &row = GetParam();
    SettingsLines lines = linesOf(row.text);
    lines.Put(row.index, row.line);
    EXPECT_EQ(lines.Text(), row.expected);
    expectConsistent(lines);
}

// Put takes the index of a line, and also Count() when the text is empty or ends in a break,
// because an empty trailing piece stands there. On "a\r\nb\r\n" index 2 gives "a\r\nb\r\nX", while
// on "a\r\nb" index 2 changes nothing. Put never adds a break, so emptying the unended last line
// of "a\r\nb" leaves "a\r\n" and lowers the count from 2 to 1.
INSTANTIATE_TEST_SUITE_P(settingslines, LinePut,
    ::testing::Values(
        Edit{"the_first_line", Shipped, 0, "ontop", "ontop\r\n177\r\n322\r\nDATA END\r\n"},
        Edit{"a_middle_line_keeps_its_break", Shipped, 1, "-4", "nomal\r\n-4\r\n322\r\nDATA END\r\n"},
        Edit{"the_last_line_without_a_break", "a\r\nb", 1, "X", "a\r\nX"},
        Edit{"a_line_emptied", "a\r\nb\r\nc", 1, "", "a\r\n\r\nc"},
        Edit{"the_last_line_emptied_becomes_the_trailing_piece", "a\r\nb", 1, "", "a\r\n"},
        Edit{"the_only_line_of_the_empty_text", "", 0, "x", "x"},
        Edit{"the_trailing_piece_appends_and_drops_the_final_break", "a\r\nb\r\n", 2, "X", "a\r\nb\r\nX"},
        Edit{"a_negative_index_changes_nothing", "a\r\nb\r\n", -1, "X", "a\r\nb\r\n"},
        Edit{"the_smallest_index_changes_nothing", "a\r\nb\r\n", INT_MIN, "X", "a\r\nb\r\n"},
        Edit{"count_past_an_unended_last_line_changes_nothing", "a\r\nb", 2, "X", "a\r\nb"},
        Edit{"one_past_the_trailing_piece_changes_nothing", "a\r\nb\r\n", 3, "X", "a\r\nb\r\n"},
        Edit{"index_5_of_three_lines_changes_nothing", "nomal\r\n177\r\n322\r\n", 5, "X", "nomal\r\n177\r\n322\r\n"},
        Edit{"the_largest_index_changes_nothing", Shipped, INT_MAX, "X", Shipped},
        Edit{"one_past_the_empty_text_changes_nothing", "", 1, "X", ""}),
    rowName<Edit>);

class LineInsert : public ::testing::TestWithParam<Edit>
{
};

TEST_P(LineInsert, InsertsALineAbove)
{
    const Edit &row = GetParam();
    SettingsLines lines = linesOf(row.text);
    lines.Insert(row.index, row.line);
    EXPECT_EQ(lines.Text(), row.expected);
    expectConsistent(lines);
}

// Insert accepts the same indexes as Put but adds the line together with a CR LF. At the trailing
// piece of "a\r\nb\r\n" it therefore gives "a\r\nb\r\nX\r\n", and into the empty text it gives
// "X\r\n", where Put would leave "X" unended.
INSTANTIATE_TEST_SUITE_P(settingslines, LineInsert,
    ::testing::Values(
        Edit{"above_the_first_line", "a\r\nb", 0, "X", "X\r\na\r\nb"},
        Edit{"above_an_unended_last_line", "a\r\nb", 1, "X", "a\r\nX\r\nb"},
        Edit{"above_an_ended_last_line", "a\r\nb\r\n", 1, "X", "a\r\nX\r\nb\r\n"},
        Edit{"an_empty_line", "a\r\nb", 1, "", "a\r\n\r\nb"},
        Edit{"at_the_trailing_piece_adds_an_ended_line", "a\r\nb\r\n", 2, "X", "a\r\nb\r\nX\r\n"},
        Edit{"into_the_empty_text", "", 0, "X", "X\r\n"},
        Edit{"a_negative_index_changes_nothing", "a\r\nb\r\n", -1, "X", "a\r\nb\r\n"},
        Edit{"a_negative_index_on_the_empty_text_changes_nothing", "", -1, "X", ""},
        Edit{"the_smallest_index_changes_nothing", "a\r\nb\r\n", INT_MIN, "X", "a\r\nb\r\n"},
        Edit{"count_past_an_unended_last_line_changes_nothing", "a\r\nb", 2, "X", "a\r\nb"},
        Edit{"one_past_the_trailing_piece_changes_nothing", "a\r\nb\r\n", 3, "X", "a\r\nb\r\n"},
        Edit{"the_largest_index_changes_nothing", Shipped, INT_MAX, "X", Shipped}),
    rowName<Edit>);

// --- Growth past the size limit --------------------------------------------

// A text of exactly size bytes: two lines "/usr/bin", then lines of 1 KiB
// broken by CR LF, and the last one cut to fit.
std::string textOf(std::size_t size)
{
    std::string text = "/usr/bin\r\n/usr/bin\r\n";
    // 1022 bytes and the break make 1024, so deleting one of these lines frees exactly that much
    // room.
    const std::string line = std::string(1022, 'x') + "\r\n";
    text.reserve(size);
    while (text.size() + line.size() <= size)
        text += line;
    // Fills what is left with an unended piece, so the size comes out exact. For 100 the loop adds
    // nothing, and 80 bytes of 'x' follow the 20 opening bytes.
    text.append(size - text.size(), 'x');
    return text;
}

enum class Growth { Put, Insert };

struct GrowthCase
{
    const char *name;
    std::size_t size;
    Growth edit;
    int index;
    std::string line;
    std::size_t longLine = 0; // when set, the line is that many bytes instead
};

// --- Delete -----------------------------------------------------------------

struct Removal
{
    const char *name;
    std::string text;
    std::vector<int> places;
    std::string expected;
};

// Puts or inserts the row's line.
void grow(SettingsLines &lines, const GrowthCase &row)
{
    // A nonzero longLine overrides line. The huge string is built only when the test runs and is
    // not stored in the row.
    const std::string line = row.longLine > 0 ? std::string(row.longLine, 'p') : row.line;
    if (row.edit == Growth::Put)
        lines.Put(row.index, line);
    else
        lines.Insert(row.index, line);
}

class GrowthWithinTheLimit : public ::testing::TestWithParam<GrowthCase>
{
};

TEST_P(GrowthWithinTheLimit, IsMade)
{
    const GrowthCase &row = GetParam();
    SettingsLines lines = linesOf(textOf(row.size));
    EXPECT_EQ(errorOf([&] { grow(lines, row); }), "(no error)");
    EXPECT_LE(lines.Text().size(), Limit);
    // A text that an edit was allowed to produce must also be accepted when given as input, so
    // both paths have to share one limit.
    EXPECT_EQ(errorOf([&] { linesOf(lines.Text()); }), "(no error)");
}

// A Put grows the text by the difference in line length: "/usr/bin/vi" is 11 bytes in place of 8,
// so Limit - 3 ends exactly at Limit. An Insert grows it by the line plus 2 for the break: "abc"
// costs 5, and an empty line still costs 2.
INSTANTIATE_TEST_SUITE_P(settingslines, GrowthWithinTheLimit,
    ::testing::Values(
        GrowthCase{"a_put_that_reaches_the_limit", Limit - 3, Growth::Put, 0, "/usr/bin/vi"},
        GrowthCase{"a_put_that_shrinks_a_full_text", Limit, Growth::Put, 0, "/"},
        GrowthCase{"a_put_of_the_same_size_in_a_full_text", Limit, Growth::Put, 1, "/opt/bin"},
        GrowthCase{"an_insert_that_reaches_the_limit", Limit - 5, Growth::Insert, 1, "abc"},
        GrowthCase{"an_empty_line_inserted_just_below_the_limit", Limit - 2, Growth::Insert, 0, ""}),
    rowName<GrowthCase>);

class GrowthPastTheLimit : public ::testing::TestWithParam<GrowthCase>
{
};

TEST_P(GrowthPastTheLimit, IsRefusedAndTheListKept)
{
    const GrowthCase &row = GetParam();
    const std::string before = textOf(row.size);
    SettingsLines lines = linesOf(before);
    // Taken before the edit, so that the refusal can be shown to leave the count as well as the
    // text untouched.
    const int count = lines.Count();
    EXPECT_EQ(errorOf([&] { grow(lines, row); }), TooLarge);
    EXPECT_EQ(lines.Count(), count);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts on failure, and most of
    // them are as long as the limit.
    EXPECT_TRUE(lines.Text() == before);
}

// These rows go over the same edge: "/usr/bin/vim" is 12 bytes for 8, which takes Limit - 3 to
// Limit + 1, and "abcd" with its break adds 6 to Limit - 5. In the longLine row the text starts at
// only 100 bytes, so the length of the new line alone has to cause the refusal.
INSTANTIATE_TEST_SUITE_P(settingslines, GrowthPastTheLimit,
    ::testing::Values(
        GrowthCase{"a_put_one_byte_past_the_limit", Limit - 3, Growth::Put, 0, "/usr/bin/vim"},
        GrowthCase{"a_put_into_a_full_text", Limit, Growth::Put, 1, "/usr/sbin/x"},
        GrowthCase{"a_put_far_past_the_limit", 100, Growth::Put, 0, "", Limit},
        GrowthCase{"an_insert_one_byte_past_the_limit", Limit - 5, Growth::Insert, 1, "abcd"},
        GrowthCase{"an_empty_line_inserted_one_byte_below_the_limit", Limit - 1, Growth::Insert, 0, ""},
        GrowthCase{"an_insert_into_a_full_text", Limit, Growth::Insert, 0, ""}),
    rowName<GrowthCase>);

// The room of deleted lines is free again: a full text that lost a line takes
// one of the same size, and one byte more is still refused.
TEST(GrowthAfterDelete, UsesTheRoomTheDeletedLinesLeft)
{
    SettingsLines lines = linesOf(textOf(Limit));
    // Copied into a string of its own before Delete takes the line away. Index 2 is the first 1022
    // byte line.
    const std::string line(lines.Get(2));
    lines.Delete({2});
    // Deleting freed 1024 bytes. This line needs 1023 + 2 = 1025 and is refused; the next needs
    // 1022 + 2 = 1024 and fits. The refused attempt has to come first, and must change nothing, or
    // the second would not restore the full text.
    EXPECT_EQ(errorOf([&] { lines.Insert(2, line + "y"); }), TooLarge);
    EXPECT_EQ(errorOf([&] { lines.Insert(2, line); }), "(no error)");
    EXPECT_TRUE(lines.Text() == textOf(Limit));
}

// --- Moves -------------------------------------------------------------------

enum class Move { Construct, Assign };

struct MoveCase
{
    const char *name;
    Move how;
};

class MovedFrom : public ::testing::TestWithParam<MoveCase>
{
};

TEST_P(MovedFrom, IsTheEmptyList)
{
    SettingsLines from = linesOf(Shipped);
    // Lets both kinds of move end in the same object, so one set of checks serves both rows.
    std::optional<SettingsLines> moved;
    if (GetParam().how == Move::Construct) {
        moved.emplace(std::move(from));
    } else {
        // The target already holds a line before the assignment, so leftovers of its old content
        // would show in the checks on text and count.
        moved.emplace(linesOf(std::string_view("ontop\r\n")));
        *moved = std::move(from);
    }
    const SettingsLines &to = *moved;

    EXPECT_EQ(to.Text(), Shipped);
    EXPECT_EQ(to.Count(), 4);
    EXPECT_EQ(to.Get(3), "DATA END");

    // NOLINTBEGIN(bugprone-use-after-move): what a moved-from list holds is the point.
    EXPECT_EQ(from.Count(), 0);
    // Index 0 held "nomal" before the move. Reading it must now give an empty string, so nothing
    // remembered about the old lines may survive in the source.
    EXPECT_EQ(from.Get(0), "");
    EXPECT_EQ(from.Get(1), "");
    EXPECT_EQ(from.Text(), "");
    // The source must be usable as an ordinary empty list, not merely look empty. Put at 0 fills
    // the trailing piece and gives "nomal" without a break; the Insert after it gives
    // "ontop\r\nnomal".
    from.Put(0, "nomal");
    EXPECT_EQ(from.Text(), "nomal");
    from.Insert(0, "ontop");
    EXPECT_EQ(from.Text(), "ontop\r\nnomal");
    expectConsistent(from);
    // NOLINTEND(bugprone-use-after-move)
    EXPECT_EQ(to.Text(), Shipped) << "the moved-to list shares bytes with the moved-from one";
}

INSTANTIATE_TEST_SUITE_P(settingslines, MovedFrom,
    ::testing::Values(MoveCase{"by_construction", Move::Construct}, MoveCase{"by_assignment", Move::Assign}),
    rowName<MoveCase>);

class LineDelete : public ::testing::TestWithParam<Removal>
{
};

TEST_P(LineDelete, RemovesTheLinesAndTheirBreaks)
{
    const Removal &row = GetParam();
    SettingsLines lines = linesOf(row.text);
    lines.Delete(row.places);
    EXPECT_EQ(lines.Text(), row.expected);
    expectConsistent(lines);
}

INSTANTIATE_TEST_SUITE_P(settingslines, LineDelete,
    ::testing::Values(
        Removal{"the_first_line", "a\r\nb\r\nc\r\n", {0}, "b\r\nc\r\n"},
        Removal{"lines_apart_in_one_pass", "a\r\nb\r\nc\r\nd\r\ne\r\n", {1, 3}, "a\r\nc\r\ne\r\n"},
        Removal{"four_lines_in_a_row", Shipped, {0, 1, 2}, "DATA END\r\n"},
        Removal{"an_unended_last_line_takes_the_break_before_it", "a\r\nb", {1}, "a"},
        Removal{"every_line_leaves_the_empty_text", "a\r\nb", {0, 1}, ""},
        Removal{"places_outside_the_list_are_passed_over", "a\r\nb\r\n", {-1, 0, 7}, "b\r\n"},
        Removal{"no_places_change_nothing", Shipped, {}, Shipped}),
    rowName<Removal>);

// --- Line breaks and NUL -----------------------------------------------------

struct Normalised
{
    const char *name;
    std::string raw;
    std::string text;
    int count;
};

class LineBreaks : public ::testing::TestWithParam<Normalised>
{
};

TEST_P(LineBreaks, BecomeCrLf)
{
    const Normalised &row = GetParam();
    const SettingsLines lines = linesOf(row.raw);
    EXPECT_EQ(lines.Text(), row.text);
    EXPECT_EQ(lines.Count(), row.count);
}

// CR LF is one break, and a CR or LF outside such a pair is a break by itself, so "\n\r" makes
// two. The text is cut at the first NUL before pairs are judged: in "a\r\0\nb" the LF is gone, the
// CR stands alone, and the result is "a\r\n". Rows with a NUL need the s suffix, because a plain
// literal converted to std::string would stop at it.
INSTANTIATE_TEST_SUITE_P(settingslines, LineBreaks,
    ::testing::Values(
        Normalised{"cr_lf_stays", "a\r\nb\r\n", "a\r\nb\r\n", 2},
        Normalised{"a_lone_cr_becomes_cr_lf", "a\rb\r", "a\r\nb\r\n", 2},
        Normalised{"a_lone_lf_becomes_cr_lf", "a\nb\n", "a\r\nb\r\n", 2},
        Normalised{"lf_cr_is_two_breaks", "a\n\rb", "a\r\n\r\nb", 3},
        Normalised{"cr_cr_lf_is_two_breaks", "a\r\r\nb", "a\r\n\r\nb", 3},
        Normalised{"two_lone_lfs_are_two_blank_lines", "\n\n", "\r\n\r\n", 2},
        Normalised{"mixed_breaks_in_one_file", "nomal\n177\r322\r\nDATA END", "nomal\r\n177\r\n322\r\nDATA END", 4},
        Normalised{"the_text_ends_at_the_first_nul", "a\r\nb\0c\r\nd"s, "a\r\nb", 2},
        Normalised{"a_nul_first_leaves_the_empty_text", "\0nomal\r\n"s, "", 0},
        Normalised{"a_cr_cut_off_by_a_nul_is_a_lone_cr", "a\r\0\nb"s, "a\r\n", 1},
        Normalised{"other_control_bytes_are_kept", "a\tb\x1a\x7f", "a\tb\x1a\x7f", 1}),
    rowName<Normalised>);

// --- Through real files -----------------------------------------------------

struct RoundTrip
{
    const char *name;
    std::string onDisk;
    std::string savedBack;
};

// For files that already use CR LF and hold no NUL, where saving must reproduce the loaded bytes
// exactly.
RoundTrip unchanged(const char *name, const std::string &bytes)
{
    return RoundTrip{name, bytes, bytes};
}

class FileRoundTrip : public ::testing::TestWithParam<RoundTrip>
{
};

TEST_P(FileRoundTrip, SavesWhatWasLoaded)
{
    const RoundTrip &row = GetParam();
    // The directory and the file in it are removed when this object goes out of scope, also when
    // an assertion ends the test early.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("pelmoru.dat")).toStdString();
    writeBytes(path, row.onDisk);

    // Loading and saving use the same path, so the bytes read back are what SaveToFile left in
    // place of the original.
    SettingsLines lines;
    lines.LoadFromFile(path);
    lines.SaveToFile(path);

    EXPECT_EQ(readBytes(path), row.savedBack);
}

INSTANTIATE_TEST_SUITE_P(settingslines, FileRoundTrip,
    ::testing::Values(
        unchanged("the_shipped_layout", Shipped),
        unchanged("a_table_without_a_final_break",
                  "ontop\r\n-4\r\n100\r\nTXT\r\n/usr/bin/mousepad\r\ntxt\r\n/usr/bin/mousepad\r\nDATA END"),
        unchanged("records_and_blank_lines_after_the_marker",
                  "nomal\r\n1\r\n2\r\nDATA END\r\n\r\nTXT\r\n/usr/bin/vi\r\n\r\n"),
        unchanged("an_empty_file", ""),
        unchanged("a_file_of_blank_lines", "\r\n\r\n\r\n"),
        unchanged("shift_jis_and_other_high_bytes",
                  "nomal\r\n177\r\n322\r\n\x83\x65\x83\x4c\r\n/home/\x8e\x84/\xff\x80.exe\r\nDATA END\r\n"),
        unchanged("blanks_and_tabs_around_lines_are_kept", " nomal \r\n\t177\t\r\n 322\r\nDATA END  "),
        RoundTrip{"lf_breaks_are_written_as_cr_lf", "nomal\n177\n322\nDATA END\n", Shipped},
        RoundTrip{"lone_cr_breaks_are_written_as_cr_lf", "nomal\r177\r322\rDATA END", "nomal\r\n177\r\n322\r\nDATA END"},
        RoundTrip{"bytes_after_a_nul_are_dropped", Shipped + "\0junk\r\n"s, Shipped}),
    rowName<RoundTrip>);

// --- The size limit ---------------------------------------------------------

enum class Source { SetText, File };

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter in failure
// messages, so it has to stay in the same namespace as Source.
void PrintTo(Source source, std::ostream *os)
{
    *os << (source == Source::SetText ? "SetText" : "LoadFromFile");
}

struct SizeCase
{
    const char *name;
    // A function and not a string, so the large inputs are made inside the running test instead of
    // all being held from registration on.
    std::function<std::string()> raw;
    std::size_t heldBytes; // what Text() holds afterwards, when accepted
};

using SizeParam = std::tuple<SizeCase, Source>;

// Combine pairs each row with both sources, so the row's name alone would occur twice, and
// GoogleTest requires unique names within a suite.
std::string sizeRowName(const ::testing::TestParamInfo<SizeParam> &info)
{
    return std::string(std::get<0>(info.param).name)
        + (std::get<1>(info.param) == Source::SetText ? "_given_as_text" : "_read_from_a_file");
}

// Puts raw into lines the way the row asks: directly, or through a file.
void fill(SettingsLines &lines, const std::string &raw, Source source)
{
    // Errors are not caught here; they pass through to errorOf, which the callers wrap around this
    // call.
    if (source == Source::SetText) {
        lines.SetText(raw);
        return;
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The refusal test searches the error text for this file name, so the two must be changed
    // together.
    const std::string path = dir.filePath(QStringLiteral("pelmoru.dat")).toStdString();
    writeBytes(path, raw);
    lines.LoadFromFile(path);
}

class SizeLimitHolds : public ::testing::TestWithParam<SizeParam>
{
};

TEST_P(SizeLimitHolds, TheWholeText)
{
    const auto &[row, source] = GetParam();
    const std::string raw = row.raw();
    SettingsLines lines;
    EXPECT_EQ(errorOf([&] { fill(lines, raw, source); }), "(no error)");
    EXPECT_EQ(lines.Text().size(), row.heldBytes);
}

// The limit applies to the text after breaks are widened and after the cut at the first NUL. Limit
// - 2000 bytes and 1000 lone LFs become Limit - 2000 + 2000, exactly the limit. The last row's
// input is over the limit by more than a quarter, yet only the 27 bytes before its NUL are held,
// so a file's size alone cannot decide a refusal.
INSTANTIATE_TEST_SUITE_P(settingslines, SizeLimitHolds,
    ::testing::Combine(
        ::testing::Values(
            SizeCase{"exactly_the_limit_in_plain_bytes", [] { return std::string(Limit, 'x'); }, Limit},
            SizeCase{"exactly_the_limit_ending_in_cr_lf",
                     [] { return std::string(Limit - 2, 'x') + "\r\n"; }, Limit},
            SizeCase{"exactly_the_limit_once_lone_lfs_become_cr_lf",
                     [] { return std::string(Limit - 2000, 'x') + std::string(1000, '\n'); }, Limit},
            SizeCase{"over_the_limit_only_after_a_nul",
                     [] { return std::string(Limit, 'x') + '\0' + std::string(100, 'y'); }, Limit},
            SizeCase{"a_nul_early_in_a_far_larger_file",
                     [] { return Shipped + '\0' + std::string(Limit + Limit / 4, 'y'); }, Shipped.size()}),
        ::testing::Values(Source::SetText, Source::File)),
    sizeRowName);

class SizeLimitRefuses : public ::testing::TestWithParam<SizeParam>
{
};

TEST_P(SizeLimitRefuses, AndKeepsThePreviousText)
{
    const auto &[row, source] = GetParam();
    const std::string raw = row.raw();
    // Starting from a known text makes a refusal that had already cleared or partly replaced the
    // list visible.
    SettingsLines lines = linesOf(Shipped);
    const std::string error = errorOf([&] { fill(lines, raw, source); });
    // A file found too large has words of its own, naming it.
    if (source == Source::SetText)
        EXPECT_EQ(error, TooLarge);
    else
        EXPECT_NE(error.find("/pelmoru.dat は 16 MiB を越えているので読めません"), std::string::npos) << error;
    EXPECT_EQ(lines.Text(), Shipped);
    EXPECT_EQ(lines.Count(), 4);
}

// Several inputs are no longer than the limit themselves and pass it only once breaks are widened:
// Limit - 1 bytes and one LF are Limit raw but Limit + 1 as text, and Limit - 1999 with 1000 LFs
// also ends at Limit + 1. The 0 in heldBytes is not read by this test.
INSTANTIATE_TEST_SUITE_P(settingslines, SizeLimitRefuses,
    ::testing::Combine(
        ::testing::Values(
            SizeCase{"one_byte_over_in_plain_bytes", [] { return std::string(Limit + 1, 'x'); }, 0},
            SizeCase{"one_byte_over_ending_in_cr_lf",
                     [] { return std::string(Limit - 1, 'x') + "\r\n"; }, 0},
            SizeCase{"one_byte_over_once_a_final_lone_lf_becomes_cr_lf",
                     [] { return std::string(Limit - 1, 'x') + "\n"; }, 0},
            SizeCase{"one_byte_over_once_a_final_lone_cr_becomes_cr_lf",
                     [] { return std::string(Limit - 1, 'x') + "\r"; }, 0},
            SizeCase{"one_byte_over_once_lone_lfs_become_cr_lf",
                     [] { return std::string(Limit - 1999, 'x') + std::string(1000, '\n'); }, 0},
            SizeCase{"far_over_the_limit", [] { return std::string(Limit + Limit / 4, 'x'); }, 0}),
        ::testing::Values(Source::SetText, Source::File)),
    sizeRowName);

} // namespace
