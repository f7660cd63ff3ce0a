/*
 * Tests listing, removing, changing and adding associations in a settings table held as
 * SettingsLines. The rows write a table as text from Head, record() and Marker, linesOf turns it
 * into lines, the call under test works on them, and the text left is compared with the one
 * expected. The row-driven edits that succeed are also looked up through FindProgram, because the
 * list has to agree with what a drop starts. The last part builds tables just under MaxTextBytes
 * and checks that an edit of several lines is made whole or not at all. No test shares its lines
 * with another.
 */
#include "tests/testbytes.h"
#include "tests/testrows.h"
#include "settings/associationlist.h"
#include "settings/associations.h"
#include "settings/settingslines.h"
#include "settings/usererror.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Found by the failure messages through the entry's own namespace.
void PrintTo(const AssociationEntry &entry, std::ostream *os)
{
    *os << escaped(entry.extension) << " -> " << escaped(entry.program);
}

namespace {

// The three lines that open a table, 17 bytes with their breaks. The list takes no record
// beginning at the top of them, even when the four lines there look like one.
const std::string Head = "nomal\r\n177\r\n322\r\n";
// DataEnd as a line of its own. Rows that need it without the final break write "DATA END" out, so
// the two must spell the same.
const std::string Marker = std::string(DataEnd) + "\r\n";
// Its 17 characters enter into the sums of the size tests further down; a path of another length
// shifts what fits there.
const std::string Editor = "/usr/bin/mousepad";
const std::string Viewer = "/usr/bin/evince";

// The four lines of one registration. Nothing here checks that the two keys belong together, so a
// row can also build a near miss such as Txt with txt. With keys of three letters and a program of
// n bytes the text takes 2 * n + 14 bytes, which is 48 for Editor.
std::string record(const std::string &upper, const std::string &program, const std::string &lower)
{
    return upper + "\r\n" + program + "\r\n" + lower + "\r\n" + program + "\r\n";
}

using Entries = std::vector<AssociationEntry>;

// --- The list built from a table ------------------------------------------------

struct Listing
{
    // The test body does not read it. Test names within one suite have to be unique and are kept
    // to letters, digits and underscores.
    const char *name;
    std::string text;
    // In the order of the keys, since the comparison counts order too: records written as TXT,
    // PDF, 123 are expected as 123, pdf, txt.
    Entries entries;
};

class AssociationListShows : public ::testing::TestWithParam<Listing>
{
};

// A record is a key in upper case, a program, the same key in lower case and the same program
// again; the key Txt or two different programs make it none. The program listed need not be the
// record's own. With a pair "txt, /opt/hand/edit" below the txt record, the entry names
// /opt/hand/edit, because the lowest match above the marker wins.
TEST_P(AssociationListShows, EveryKeyWithWhatADropStarts)
{
    const Listing &row = GetParam();
    const SettingsLines lines = linesOf(row.text);
    EXPECT_EQ(ListAssociations(lines), row.entries);
    // Each program is the one a drop would start.
    for (const AssociationEntry &entry : row.entries)
        EXPECT_EQ(FindProgram(lines, entry.extension), entry.program) << entry.extension;
}

// Where the program itself reads DATA END, the table ends on the record's second line, so its four
// lines are never complete and nothing is listed. The Japanese row uses full-width letters, so the
// pairing of upper and lower case has to reach beyond ASCII. The bytes 83 65 and ff are not valid
// UTF-8 and must come through unchanged.
INSTANTIATE_TEST_SUITE_P(associationlist, AssociationListShows,
    ::testing::Values(
        Listing{"the_fresh_table_has_none", Head + Marker, {}},
        Listing{"one_record", Head + record("TXT", Editor, "txt") + Marker, {{"txt", Editor}}},
        Listing{"sorted_by_key_whatever_the_order_of_records",
                Head + record("TXT", Editor, "txt") + record("PDF", Viewer, "pdf") + record("123", "/bin/x", "123")
                    + Marker,
                {{"123", "/bin/x"}, {"pdf", Viewer}, {"txt", Editor}}},
        Listing{"the_newest_record_of_a_key_gives_its_program",
                Head + record("TXT", "/usr/bin/vi", "txt") + record("PDF", Viewer, "pdf")
                    + record("TXT", Editor, "txt") + Marker,
                {{"pdf", Viewer}, {"txt", Editor}}},
        Listing{"a_pair_written_by_hand_below_a_record_wins_as_for_a_drop",
                Head + record("TXT", Editor, "txt") + "txt\r\n/opt/hand/edit\r\n" + Marker,
                {{"txt", "/opt/hand/edit"}}},
        Listing{"a_pair_written_by_hand_is_no_record", Head + "exe\r\n/opt/wine/bin/wine\r\n" + Marker, {}},
        Listing{"unknown_lines_between_records_are_passed_over",
                Head + "# mine\r\n" + record("TXT", Editor, "txt") + "\r\nstray\r\n" + record("PDF", Viewer, "pdf")
                    + Marker,
                {{"pdf", Viewer}, {"txt", Editor}}},
        Listing{"records_after_the_marker_are_out_of_reach",
                Head + record("TXT", Editor, "txt") + Marker + record("PDF", Viewer, "pdf")
                    + record("TXT", "/usr/bin/vi", "txt"),
                {{"txt", Editor}}},
        Listing{"a_program_reading_the_marker_ends_the_table", Head + record("TXT", "DATA END", "txt") + Marker, {}},
        Listing{"without_a_marker_records_reach_the_last_line",
                Head + "TXT\r\n" + Editor + "\r\ntxt\r\n" + Editor, {{"txt", Editor}}},
        Listing{"the_window_lines_are_never_a_record", "A\r\n1\r\na\r\n1\r\n" + Marker, {}},
        Listing{"keys_of_other_cases_than_the_typed_one_are_no_record",
                Head + record("Txt", Editor, "txt") + Marker, {}},
        Listing{"a_record_whose_programs_differ_is_no_record",
                Head + "TXT\r\n" + Editor + "\r\ntxt\r\n/usr/bin/vi\r\n" + Marker, {}},
        Listing{"a_key_of_two_letters_is_listed_though_no_name_ends_in_it",
                Head + record("SH", "/bin/sh", "sh") + Marker, {{"sh", "/bin/sh"}}},
        Listing{"a_japanese_key", Head + record("ＡＢ", Editor, "ａｂ") + Marker, {{"ａｂ", Editor}}},
        Listing{"a_program_not_utf8_is_kept", Head + record("SJS", "/home/\x83\x65/\xff", "sjs") + Marker,
                {{"sjs", "/home/\x83\x65/\xff"}}}),
    rowName<Listing>);

// --- Removal ---------------------------------------------------------------------

struct Edit
{
    const char *name;
    std::string text;
    // In lower case, the form in which the list shows a key. The upper-case form names no record
    // here, even when it stands in the table.
    std::string extension;
    std::string expected;
};

class RemoveAssociationDeletes : public ::testing::TestWithParam<Edit>
{
};

// All records of the key above the marker go in one call. In older_records_too, taking out just
// the newest would leave txt starting /usr/bin/vi. A record below the marker is not touched, as no
// lookup gets that far.
TEST_P(RemoveAssociationDeletes, EveryRecordOfTheKey)
{
    const Edit &row = GetParam();
    SettingsLines lines = linesOf(row.text);
    EXPECT_TRUE(RemoveAssociation(lines, row.extension));
    EXPECT_EQ(escaped(lines.Text()), escaped(row.expected));
    // No older record takes its place.
    EXPECT_EQ(FindProgram(lines, row.extension), "");
}

// In the row without a final break the removed lines are the last ones, so the PDF record becomes
// the end of the text. It is expected without its own last two bytes, the \r\n: a table that ended
// without a break still does. With the key 123 both key lines read the same, and both must go
// together with their programs.
INSTANTIATE_TEST_SUITE_P(associationlist, RemoveAssociationDeletes,
    ::testing::Values(
        Edit{"the_only_record", Head + record("TXT", Editor, "txt") + Marker, "txt", Head + Marker},
        Edit{"older_records_too",
             Head + record("TXT", "/usr/bin/vi", "txt") + record("PDF", Viewer, "pdf") + record("TXT", Editor, "txt")
                 + Marker,
             "txt", Head + record("PDF", Viewer, "pdf") + Marker},
        Edit{"hand_edits_and_unknown_lines_stay_in_place",
             Head + "# mine\r\n" + record("TXT", Editor, "txt") + "exe\r\n/opt/wine\r\n\r\n" + Marker + "after\r\n",
             "txt", Head + "# mine\r\nexe\r\n/opt/wine\r\n\r\n" + Marker + "after\r\n"},
        Edit{"a_record_after_the_marker_stays_out_of_reach",
             Head + record("TXT", Editor, "txt") + Marker + record("TXT", "/usr/bin/vi", "txt"), "txt",
             Head + Marker + record("TXT", "/usr/bin/vi", "txt")},
        Edit{"a_table_without_a_marker_or_a_final_break", Head + record("PDF", Viewer, "pdf") + "TXT\r\n/e\r\ntxt\r\n/e",
             "txt", Head + record("PDF", Viewer, "pdf").substr(0, record("PDF", Viewer, "pdf").size() - 2)},
        Edit{"digits_whose_keys_read_alike", Head + record("123", Editor, "123") + Marker, "123", Head + Marker}),
    rowName<Edit>);

// None of the five keys has a record within reach: exe is a pair written by hand, pdf stands below
// the marker, TXT is the upper-case line of a record but not its key, zip is nowhere, and the last
// one is empty.
TEST(associationlist, RemovingAKeyWithoutARecordChangesNothing)
{
    const std::string text
        = Head + "exe\r\n/opt/wine\r\n" + record("TXT", Editor, "txt") + Marker + record("PDF", Viewer, "pdf");
    for (const char *key : {"exe", "pdf", "TXT", "zip", ""}) {
        // Loaded anew for each key, so a wrong edit for one does not spoil the check of the next.
        SettingsLines lines = linesOf(text);
        EXPECT_FALSE(RemoveAssociation(lines, key)) << key;
        EXPECT_EQ(lines.Text(), text) << key;
    }
}

// --- Change ----------------------------------------------------------------------

struct Change
{
    const char *name;
    std::string text;
    std::string extension;
    std::string program;
    // The whole text, so a stray edit to an older record or to a line around it shows as well.
    std::string expected;
};

class ChangeAssociationGives : public ::testing::TestWithParam<Change>
{
};

// A change rewrites both program lines of the newest record where it stands and leaves older
// records of the key alone. When a hand-written pair of the key stands below that record, the pair
// would still win the lookup, so a further record with the new program is added beneath it. The
// last check fails if that record is left out.
TEST_P(ChangeAssociationGives, TheNewProgramToADrop)
{
    const Change &row = GetParam();
    SettingsLines lines = linesOf(row.text);
    EXPECT_TRUE(ChangeAssociation(lines, row.extension, row.program));
    EXPECT_EQ(escaped(lines.Text()), escaped(row.expected));
    EXPECT_EQ(FindProgram(lines, row.extension), row.program);
}

// Traced for the hand-written pair: the table holds txt for Editor, then the pair "txt,
// /opt/hand". After the change to nano it holds the record with nano, the pair as it was, and a
// second record with nano above the marker. With "after" behind the marker the second record still
// goes above the marker and not above the last line, where no lookup would reach it.
INSTANTIATE_TEST_SUITE_P(associationlist, ChangeAssociationGives,
    ::testing::Values(
        Change{"the_newest_record_in_place",
               Head + record("TXT", "/usr/bin/vi", "txt") + record("TXT", Editor, "txt") + record("PDF", Viewer, "pdf")
                   + Marker,
               "txt", "/usr/bin/nano",
               Head + record("TXT", "/usr/bin/vi", "txt") + record("TXT", "/usr/bin/nano", "txt")
                   + record("PDF", Viewer, "pdf") + Marker},
        Change{"lines_around_stay_as_they_are",
               Head + "# mine\r\n" + record("TXT", Editor, "txt") + "\r\n" + Marker + "after\r\n", "txt",
               "/opt/My Editor/edit",
               Head + "# mine\r\n" + record("TXT", "/opt/My Editor/edit", "txt") + "\r\n" + Marker + "after\r\n"},
        Change{"a_hand_written_pair_below_makes_a_new_record",
               Head + record("TXT", Editor, "txt") + "txt\r\n/opt/hand\r\n" + Marker, "txt", "/usr/bin/nano",
               Head + record("TXT", "/usr/bin/nano", "txt") + "txt\r\n/opt/hand\r\n" + record("TXT", "/usr/bin/nano", "txt")
                   + Marker},
        Change{"the_new_record_goes_above_the_marker_when_lines_follow_it",
               Head + record("TXT", Editor, "txt") + "txt\r\n/opt/hand\r\n" + Marker + "after\r\n", "txt",
               "/usr/bin/nano",
               Head + record("TXT", "/usr/bin/nano", "txt") + "txt\r\n/opt/hand\r\n" + record("TXT", "/usr/bin/nano", "txt")
                   + Marker + "after\r\n"}),
    rowName<Change>);

// Three calls that return false and do not throw: a hand-written pair is no record to change, zip
// does not occur, and an empty program is not accepted for a key that does have a record.
TEST(associationlist, ChangeOfAKeyWithoutARecordOrToNoProgramChangesNothing)
{
    const std::string text = Head + "exe\r\n/opt/wine\r\n" + record("TXT", Editor, "txt") + Marker;
    // The first element is spelled out as a std::pair to give the list a type; the bare braces
    // after it are converted to that type.
    for (const auto &[key, program] : {std::pair{"exe", "/bin/x"}, {"zip", "/bin/x"}, {"txt", ""}}) {
        SettingsLines lines = linesOf(text);
        EXPECT_FALSE(ChangeAssociation(lines, key, program)) << key;
        EXPECT_EQ(lines.Text(), text) << key;
    }
}

// A program has to fit on one line. Written as it is, this one would take two, and the second
// would read as the marker and end the table in the middle of the record.
TEST(associationlist, ChangeToAProgramWithALineBreakIsRefused)
{
    const std::string text = Head + record("TXT", Editor, "txt") + Marker;
    SettingsLines lines = linesOf(text);
    try {
        ChangeAssociation(lines, "txt", "/tmp/evil\r\nDATA END");
        // Reached when the call returns without throwing; without it such a return would pass
        // unnoticed.
        ADD_FAILURE() << "changed";
    } catch (const UserError &error) {
        EXPECT_EQ(error.text().toStdString(), "改行を含むファイル名は登録できません");
    }
    EXPECT_EQ(lines.Text(), text);
}

// --- Add ---------------------------------------------------------------------------

// An association added is listed, and a second add of the key replaces it in
// the list while the older record stays in the file, as with the panel.
TEST(associationlist, AnAddedAssociationIsListed)
{
    SettingsLines lines = linesOf(Head + record("PDF", Viewer, "pdf") + Marker);
    // ASSERT stops the test here on failure, as the comparisons below mean nothing unless both
    // adds went through.
    ASSERT_TRUE(AddAssociation(lines, QStringLiteral("txt"), "/usr/bin/vi"));
    ASSERT_TRUE(AddAssociation(lines, QStringLiteral("txt"), Editor));
    // The outer parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(ListAssociations(lines), (Entries{{"pdf", Viewer}, {"txt", Editor}}));
    EXPECT_EQ(lines.Text(),
              Head + record("PDF", Viewer, "pdf") + record("TXT", "/usr/bin/vi", "txt") + record("TXT", Editor, "txt")
                  + Marker);
}

// Where the list adds: above the marker, where a drop finds the record, also
// in a table written by hand with lines after the marker.
struct Addition
{
    const char *name;
    std::string text;
    std::string expected;
};

class AddAssociationPuts : public ::testing::TestWithParam<Addition>
{
};

// The record goes directly above the marker, whatever follows the marker. Without a marker it goes
// above the last line of the text.
TEST_P(AddAssociationPuts, TheRecordWhereADropFindsIt)
{
    const Addition &row = GetParam();
    SettingsLines lines = linesOf(row.text);
    ASSERT_TRUE(AddAssociation(lines, QStringLiteral("txt"), Editor));
    EXPECT_EQ(escaped(lines.Text()), escaped(row.expected));
    EXPECT_EQ(FindProgram(lines, "txt"), Editor);
    // A lookup tells upper from lower case, so each of the two key lines needs a check of its own.
    EXPECT_EQ(FindProgram(lines, "TXT"), Editor);
    const Entries listed = ListAssociations(lines);
    // Only membership is checked, because some rows hold a pdf record as well.
    EXPECT_NE(std::find(listed.begin(), listed.end(), AssociationEntry{"txt", Editor}), listed.end());
}

// In the last row the record lands between the old key TXT and its program /usr/bin/vi. The old
// key line is then followed by another TXT line, but the lookup takes the lowest TXT and so still
// gives Editor.
INSTANTIATE_TEST_SUITE_P(associationlist, AddAssociationPuts,
    ::testing::Values(
        Addition{"a_fresh_table", Head + Marker, Head + record("TXT", Editor, "txt") + Marker},
        Addition{"a_marker_without_a_final_break", Head + "DATA END", Head + record("TXT", Editor, "txt") + "DATA END"},
        Addition{"blank_lines_after_the_marker", Head + Marker + "\r\n\r\n",
                 Head + record("TXT", Editor, "txt") + Marker + "\r\n\r\n"},
        Addition{"lines_and_records_after_the_marker",
                 Head + record("PDF", Viewer, "pdf") + Marker + "after\r\n" + record("TXT", "/usr/bin/vi", "txt"),
                 Head + record("PDF", Viewer, "pdf") + record("TXT", Editor, "txt") + Marker + "after\r\n"
                     + record("TXT", "/usr/bin/vi", "txt")},
        Addition{"without_a_marker_above_the_last_line", Head + "TXT\r\n/usr/bin/vi\r\n",
                 Head + "TXT\r\n" + record("TXT", Editor, "txt") + "/usr/bin/vi\r\n"}),
    rowName<Addition>);

// A key whose upper-case line reads as the marker would end the table above
// every record added after it: such a key is refused, and nothing else is.
struct MarkerKey
{
    const char *name;
    QString typed;
    bool refused;
};

class AddAssociationOfAKey : public ::testing::TestWithParam<MarkerKey>
{
};

// What counts is the key in upper case, compared whole with the marker. "Data End" becomes "DATA
// END" and is refused; "data end " keeps its blank, gives a different line and is accepted.
TEST_P(AddAssociationOfAKey, IsRefusedWhenItReadsAsTheMarker)
{
    const MarkerKey &row = GetParam();
    const std::string before = Head + record("PDF", Viewer, "pdf") + Marker;
    SettingsLines lines = linesOf(before);
    // Stays in place when nothing is thrown, so one string tells a refusal, with its message, from
    // a call that went through.
    std::string error = "(no error)";
    try {
        AddAssociation(lines, row.typed, Editor);
    } catch (const UserError &e) {
        error = e.text().toStdString();
    }
    if (row.refused) {
        EXPECT_EQ(error, "「DATA END」は表の終わりを示す行なので、拡張子として登録できません");
        EXPECT_EQ(lines.Text(), before);
    } else {
        EXPECT_EQ(error, "(no error)");
    }
    // What is added afterwards is listed and found.
    ASSERT_TRUE(AddAssociation(lines, QStringLiteral("txt"), "/usr/bin/vi"));
    EXPECT_EQ(FindProgram(lines, "txt"), "/usr/bin/vi");
    Entries expected{{"pdf", Viewer}, {"txt", "/usr/bin/vi"}};
    // An accepted key must also turn up in the list, so those rows expect three entries and the
    // refused ones two.
    if (!row.refused)
        expected.push_back({row.typed.toStdString(), Editor});
    // The list comes sorted by key. Each accepted key in the rows belongs before pdf, although it
    // was appended last.
    std::sort(expected.begin(), expected.end(),
              [](const AssociationEntry &a, const AssociationEntry &b) { return a.extension < b.extension; });
    EXPECT_EQ(ListAssociations(lines), expected);
}

INSTANTIATE_TEST_SUITE_P(associationlist, AddAssociationOfAKey,
    ::testing::Values(MarkerKey{"the_marker_in_lower_case", QStringLiteral("data end"), true},
                      MarkerKey{"the_marker_itself", QStringLiteral("DATA END"), true},
                      MarkerKey{"mixed_case", QStringLiteral("Data End"), true},
                      MarkerKey{"a_blank_after_it", QStringLiteral("data end "), false},
                      MarkerKey{"a_blank_before_it", QStringLiteral(" data end"), false},
                      MarkerKey{"two_blanks_inside", QStringLiteral("data  end"), false},
                      MarkerKey{"without_the_blank", QStringLiteral("dataend"), false}),
    rowName<MarkerKey>);

// --- At the size limit -------------------------------------------------------------

// A table room bytes under the most a table may hold: the head, one long line
// that is no record, the records given, the marker.
std::string nearLimit(const std::string &records, std::size_t room)
{
    // The 2 is the break after the filler line. The sum is unsigned: room and records have to stay
    // well below MaxTextBytes, or the filler length wraps round to a huge number.
    const std::size_t filler = SettingsLines::MaxTextBytes - room - Head.size() - 2 - records.size() - Marker.size();
    return Head + std::string(filler, 'x') + "\r\n" + records + Marker;
}

const std::string TooLarge = "文字列の大きさが ﾒﾓ の制限を越えました";
// 110 bytes long, so a record of it under a key of three letters takes 2 * 110 + 14 = 234 bytes.
const std::string Longer = "/opt/" + std::string(100, 'e') + "/edit";

// An edit that writes several lines is refused whole when they do not all
// fit: the table stays as it was, byte for byte.
struct Refusal
{
    const char *name;
    std::string text;
    // Runs the edit on the row's lines. What the call returns is dropped, because a refusal shows
    // by the exception alone.
    std::function<void(SettingsLines &)> edit;
};

class RefusedForItsSize : public ::testing::TestWithParam<Refusal>
{
};

// Checking the room line by line would not be enough. In the first row 150 bytes are free and each
// program line grows by 100: the first fits, the second does not. Stopping there would leave two
// different programs under the key, which is no record any more.
TEST_P(RefusedForItsSize, ChangesNothing)
{
    const Refusal &row = GetParam();
    SettingsLines lines = linesOf(row.text);
    try {
        row.edit(lines);
        ADD_FAILURE() << "not refused";
    } catch (const UserError &error) {
        EXPECT_EQ(error.text().toStdString(), TooLarge);
    }
    // A failing EXPECT_EQ would print both tables, each nearly MaxTextBytes long.
    EXPECT_TRUE(lines.Text() == row.text) << "the table changed";
}

// mousepaX is as long as mousepad, so rewriting the record needs no room, but the further record
// takes 2 * 17 + 14 = 48 bytes where 20 are free. For Longer the first key and program take 117
// bytes and would fit into 150; all four lines need 234.
INSTANTIATE_TEST_SUITE_P(associationlist, RefusedForItsSize,
    ::testing::Values(
        // Each program line alone fits; both do not.
        Refusal{"a_change_whose_second_program_line_does_not_fit", nearLimit(record("TXT", Editor, "txt"), 150),
                [](SettingsLines &l) { ChangeAssociation(l, "txt", Editor + std::string(100, 'x')); }},
        // The program lines fit, the new record below the hand-written pair
        // does not.
        Refusal{"a_change_whose_new_record_does_not_fit",
                nearLimit(record("TXT", Editor, "txt") + "txt\r\n/opt/hand\r\n", 20),
                [](SettingsLines &l) { ChangeAssociation(l, "txt", "/usr/bin/mousepaX"); }},
        Refusal{"an_addition_in_the_list", nearLimit(record("TXT", Editor, "txt"), 150),
                [](SettingsLines &l) { AddAssociation(l, QStringLiteral("abc"), Longer); }},
        Refusal{"a_registration_from_the_panel_in_upper_case", nearLimit(record("TXT", Editor, "txt"), 150),
                [](SettingsLines &l) { RecordAssociation(l, QStringLiteral("ABC"), Longer); }}),
    rowName<Refusal>);

// The same edits, with room for exactly what they write, fill the table to
// the limit.
TEST(associationlist, AChangeThatFitsExactlyIsMade)
{
    const std::string hand = "txt\r\n/opt/hand\r\n";
    const std::string program = Editor + "2";
    // The program is one byte longer than Editor, so the two lines rewritten in place need 2
    // bytes. The pair in hand calls for a further record of 2 * 18 + 14 = 50 bytes. The room of 52
    // is used up to the last byte, which the size check below confirms.
    SettingsLines lines
        = linesOf(nearLimit(record("TXT", Editor, "txt") + hand, 2 + record("TXT", program, "txt").size()));
    ASSERT_TRUE(ChangeAssociation(lines, "txt", program));
    EXPECT_EQ(lines.Text().size(), SettingsLines::MaxTextBytes);
    EXPECT_EQ(FindProgram(lines, "txt"), program);
    EXPECT_EQ(FindProgram(lines, "TXT"), program);
}

} // namespace
