/*
 * Tests how a program is looked up in a settings table and how a registration is written into one.
 * Tables are written as text, loaded with linesOf and, after a registration, compared as text
 * again and searched with FindProgram. A call to RecordAssociation can end in three ways, each
 * with its own group of rows: it records and returns true, it ignores the request and returns
 * false, or it throws a UserError. In the last two cases the text must stay as it was. The final
 * group does this at the very edge of MaxTextBytes, using tables built to an exact size.
 */
#include "tests/testbytes.h"
#include "tests/testrows.h"
#include "settings/associations.h"
#include "settings/settingslines.h"
#include "settings/usererror.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// By the names of the rows below, these lines are the on-top flag, the top and the left.
// FindProgram searches them like other lines, while FindRecordedProgram passes over them.
const std::string Head = "nomal\r\n177\r\n322\r\n";
const std::string Marker = std::string(DataEnd) + "\r\n";
const std::string Editor = "/usr/bin/mousepad";

// The four lines a registration of ext for program writes.
std::string record(const std::string &upper, const std::string &program, const std::string &lower)
{
    return upper + "\r\n" + program + "\r\n" + lower + "\r\n" + program + "\r\n";
}

// --- FindProgram --------------------------------------------------------------

struct Lookup
{
    const char *name;
    std::string text;
    // Compared with whole lines, upper and lower case told apart: "b.c" does not find the key c,
    // and Txt finds neither TXT nor txt.
    std::string ext;
    // Empty where the lookup is to find nothing.
    std::string program;
};

class FindProgramScan : public ::testing::TestWithParam<Lookup>
{
};

// The lookup gives the line below the lowest line that equals ext, counting only what stands above
// the first marker. Lowest means newest, as registrations are added at the end.
TEST_P(FindProgramScan, GivesTheProgram)
{
    const Lookup &row = GetParam();
    const SettingsLines lines = linesOf(row.text);
    EXPECT_EQ(FindProgram(lines, row.ext), row.program);
}

// Has to stay below Head, Editor and Marker: objects at namespace scope in one file are
// initialised in the order of their definitions.
const std::string OneRecord = Head + record("TXT", Editor, "txt") + Marker;

// A key may be any line, not just the first of a pair: "100" is found as the top and gives "322",
// and a program path gives the line after it. A program that reads DATA END cuts its own record
// after the first key, so txt is not reached. The marker has to match in case as well: "data end"
// does not end the table.
INSTANTIATE_TEST_SUITE_P(associations, FindProgramScan,
    ::testing::Values(
        Lookup{"the_upper_case_key", OneRecord, "TXT", Editor},
        Lookup{"the_lower_case_key", OneRecord, "txt", Editor},
        Lookup{"a_mixed_case_ending_finds_nothing", OneRecord, "Txt", ""},
        Lookup{"an_extension_never_recorded_finds_nothing", OneRecord, "zip", ""},
        Lookup{"the_empty_list_finds_nothing", "", "txt", ""},
        Lookup{"a_program_line_reading_the_end_marker_ends_the_scan",
               Head + record("TXT", "DATA END", "txt") + Marker, "txt", ""},
        Lookup{"a_top_line_equal_to_the_ending_gives_the_left_line", "nomal\r\n100\r\n322\r\n" + Marker, "100", "322"},
        Lookup{"the_newest_record_wins",
               Head + record("TXT", "/usr/bin/vi", "txt") + record("TXT", Editor, "txt") + Marker, "txt", Editor},
        Lookup{"a_pair_written_by_hand", Head + "exe\r\n/opt/wine/bin/wine\r\n" + Marker, "exe",
               "/opt/wine/bin/wine"},
        Lookup{"a_one_letter_key_is_not_found_by_a_c_name", Head + record("C", "/usr/bin/gcc", "c") + Marker,
               "b.c", ""},
        Lookup{"a_two_letter_key_is_not_found_by_an_sh_name", Head + record("SH", "/bin/sh", "sh") + Marker,
               ".sh", ""},
        Lookup{"a_record_after_the_marker_is_unreachable", Head + Marker + record("TXT", Editor, "txt"), "txt",
               ""},
        Lookup{"an_older_record_wins_over_one_after_the_marker",
               Head + record("TXT", "/usr/bin/vi", "txt") + Marker + record("TXT", Editor, "txt"), "TXT",
               "/usr/bin/vi"},
        Lookup{"a_marker_in_another_case_does_not_end_the_table",
               Head + "data end\r\n" + record("TXT", Editor, "txt"), "txt", Editor},
        Lookup{"without_a_marker_the_scan_reaches_the_last_line", Head + "TXT\r\n" + Editor, "TXT", Editor},
        Lookup{"without_a_marker_a_key_on_the_last_line_gives_nothing", Head + "TXT\r\n", "TXT", ""},
        Lookup{"a_four_letter_key", Head + record("JPEG", "/usr/bin/viewer", "jpeg") + Marker, "jpeg",
               "/usr/bin/viewer"},
        Lookup{"a_sixteen_letter_key_newest_wins",
               Head + record("ABCDEFGHIJKLMNOP", "/bin/a", "abcdefghijklmnop")
                   + record("ABCDEFGHIJKLMNOP", "/bin/b", "abcdefghijklmnop") + Marker,
               "ABCDEFGHIJKLMNOP", "/bin/b"},
        Lookup{"a_long_key_after_the_marker_is_unreachable", Head + Marker + record("JPEG", Editor, "jpeg"), "jpeg",
               ""},
        Lookup{"a_long_program_line_is_a_key_too",
               Head + "/usr/bin/viewer\r\n/usr/bin/other\r\n" + Marker, "/usr/bin/viewer", "/usr/bin/other"}),
    rowName<Lookup>);

// --- FindRecordedProgram: a name's own extension -------------------------------

class FindRecordedProgramScan : public ::testing::TestWithParam<Lookup>
{
};

// Shares the row type with the scan above but expects other results at the top of the table: here
// "177" gives nothing, although "322" stands below it.
TEST_P(FindRecordedProgramScan, GivesTheProgramOfARecordOnly)
{
    const Lookup &row = GetParam();
    EXPECT_EQ(FindRecordedProgram(linesOf(row.text), row.ext), row.program);
}

// In the_left_is_no_key, markdown is the third line, in the place of the left, so the path below
// it does not count as its program. From the fourth line on, a pair written by hand counts just as
// a full record does.
INSTANTIATE_TEST_SUITE_P(associations, FindRecordedProgramScan,
    ::testing::Values(
        Lookup{"the_on_top_flag_is_no_key", Head + Marker, "nomal", ""},
        Lookup{"the_top_is_no_key", Head + Marker, "177", ""},
        Lookup{"the_left_is_no_key", "ontop\r\n177\r\nmarkdown\r\n/usr/bin/x\r\n" + Marker, "markdown", ""},
        Lookup{"a_record", Head + record("JPEG", "/usr/bin/viewer", "jpeg") + Marker, "jpeg", "/usr/bin/viewer"},
        Lookup{"a_pair_written_by_hand", Head + "markdown\r\n/usr/bin/retext\r\n" + Marker, "markdown",
               "/usr/bin/retext"},
        Lookup{"the_newest_record_wins",
               Head + record("JPEG", "/usr/bin/old", "jpeg") + record("JPEG", "/usr/bin/viewer", "jpeg") + Marker,
               "JPEG", "/usr/bin/viewer"},
        Lookup{"a_record_after_the_marker_is_unreachable", Head + Marker + record("JPEG", Editor, "jpeg"), "jpeg",
               ""}),
    rowName<Lookup>);

// --- RecordAssociation: what is recorded ---------------------------------------

struct Registration
{
    const char *name;
    std::string text;
    // Written in lower case in each row, because the test uses it unchanged as the lower of the
    // two keys.
    QString ext;
    std::string program;
    std::string expected;
    bool reachable; // whether FindProgram sees the new record
};

class RecordAssociationAdds : public ::testing::TestWithParam<Registration>
{
};

// The place is counted from the end of the text and not from the marker. In a table that ends with
// the marker this puts the record directly above it, below the older records, where it wins the
// lookup.
TEST_P(RecordAssociationAdds, FourLinesAboveTheLastLine)
{
    const Registration &row = GetParam();
    SettingsLines lines = linesOf(row.text);
    EXPECT_TRUE(RecordAssociation(lines, row.ext, row.program));
    EXPECT_EQ(lines.Text(), row.expected);

    const std::string upper = row.ext.toUpper().toStdString();
    const std::string lower = row.ext.toStdString();
    // A record out of reach must give an empty result for both keys, although its four lines are
    // in the text.
    const std::string found = row.reachable ? row.program : std::string();
    EXPECT_EQ(FindProgram(lines, upper), found);
    EXPECT_EQ(FindProgram(lines, lower), found);
}

// Head alone has no marker, so its last line is 322 and the record goes between 177 and 322. With
// two blank lines after the marker the record goes between those two, below the marker, and
// reachable is false. For 123 both keys are the same line, and the lower one is found.
INSTANTIATE_TEST_SUITE_P(associations, RecordAssociationAdds,
    ::testing::Values(
        Registration{"upper_key_path_lower_key_path_before_the_marker", Head + Marker, "txt", Editor,
                     Head + record("TXT", Editor, "txt") + Marker, true},
        Registration{"below_the_older_records", Head + record("TXT", "/usr/bin/vi", "txt") + Marker, "txt", Editor,
                     Head + record("TXT", "/usr/bin/vi", "txt") + record("TXT", Editor, "txt") + Marker, true},
        Registration{"above_a_marker_without_a_final_break", Head + "DATA END", "htm", "/usr/bin/firefox",
                     Head + record("HTM", "/usr/bin/firefox", "htm") + "DATA END", true},
        Registration{"digits_give_two_identical_keys", Head + Marker, "123", Editor,
                     Head + record("123", Editor, "123") + Marker, true},
        Registration{"a_path_with_blanks_stays_one_line", Head + Marker, "doc", "/opt/My Office/bin/writer",
                     Head + record("DOC", "/opt/My Office/bin/writer", "doc") + Marker, true},
        Registration{"a_path_that_is_not_utf8_is_kept", Head + Marker, "sjs", "/home/\x83\x65/\xff.bin",
                     Head + record("SJS", "/home/\x83\x65/\xff.bin", "sjs") + Marker, true},
        Registration{"without_a_marker_above_whatever_line_is_last", Head, "txt", Editor,
                     "nomal\r\n177\r\n" + record("TXT", Editor, "txt") + "322\r\n", true},
        Registration{"a_list_of_the_marker_alone", Marker, "txt", Editor, record("TXT", Editor, "txt") + Marker,
                     true},
        Registration{"blank_lines_after_the_marker_put_it_out_of_reach", Head + Marker + "\r\n\r\n", "txt", Editor,
                     Head + Marker + "\r\n" + record("TXT", Editor, "txt") + "\r\n", false}),
    rowName<Registration>);

// Both registrations stay in the table and the second lies lower, so it wins for each of its two
// keys. The mixed form Txt was never written as a line and finds nothing.
TEST(associations, TheNewestRegistrationWinsForBothCases)
{
    SettingsLines lines = linesOf(Head + Marker);
    RecordAssociation(lines, "txt", "/usr/bin/vi");
    RecordAssociation(lines, "txt", Editor);
    EXPECT_EQ(FindProgram(lines, "txt"), Editor);
    EXPECT_EQ(FindProgram(lines, "TXT"), Editor);
    EXPECT_EQ(FindProgram(lines, "Txt"), "");
}

// --- RecordAssociation: what is not recorded -----------------------------------

struct Ignored
{
    const char *name;
    std::string text;
    QString ext;
    std::string program;
};

class RecordAssociationSkips : public ::testing::TestWithParam<Ignored>
{
};

// An empty extension or program is no error: the call returns false and does not throw. The empty
// table stays empty too, even when a key and a program are given.
TEST_P(RecordAssociationSkips, AndLeavesTheListAlone)
{
    const Ignored &row = GetParam();
    SettingsLines lines = linesOf(row.text);
    EXPECT_FALSE(RecordAssociation(lines, row.ext, row.program));
    EXPECT_EQ(lines.Text(), row.text);
}

INSTANTIATE_TEST_SUITE_P(associations, RecordAssociationSkips,
    ::testing::Values(
        Ignored{"an_empty_extension", Head + Marker, "", Editor},
        Ignored{"an_empty_program", Head + Marker, "txt", ""},
        Ignored{"both_empty", Head + Marker, "", ""},
        Ignored{"the_empty_list", "", "txt", Editor}),
    rowName<Ignored>);

struct Refused
{
    const char *name;
    std::string program;
};

class RecordAssociationRefuses : public ::testing::TestWithParam<Refused>
{
};

// Each program takes one line of the table, so a break inside it would shift the lines that
// follow. In the first row the part after the break would even read as the marker and end the
// table within the record.
TEST_P(RecordAssociationRefuses, AProgramThatCannotStandOnOneLine)
{
    SettingsLines lines = linesOf(Head + Marker);
    try {
        RecordAssociation(lines, "txt", GetParam().program);
        ADD_FAILURE() << "recorded";
    } catch (const UserError &error) {
        EXPECT_EQ(error.text().toStdString(), "改行を含むファイル名は登録できません");
    }
    EXPECT_EQ(lines.Text(), Head + Marker);
}

// A lone \r or \n is a break as much as the pair is, also at the very end of the name. A program
// of just "\n" is not taken for an empty one, which would return false without an exception.
INSTANTIATE_TEST_SUITE_P(associations, RecordAssociationRefuses,
    ::testing::Values(
        Refused{"a_line_feed_inside", "/tmp/evil\nDATA END"},
        Refused{"a_carriage_return_inside", "/tmp/a\rb"},
        Refused{"a_cr_lf_at_the_end", "/usr/bin/vi\r\n"},
        Refused{"a_line_feed_alone", "\n"}),
    rowName<Refused>);

// A table of exactly size bytes: the head, filler records, the marker; the
// last filler program is made longer to take up the rest.
std::string tableOf(std::size_t size)
{
    // The size asked for must be at least that of Head and Marker together, 27 bytes, as the
    // unsigned subtraction below would wrap otherwise.
    std::string text = Head;
    const std::string filler = record("ZZZ", "/usr/bin/" + std::string(1000, 'z'), "zzz");
    // One filler record takes 2 * 1009 + 14 = 2032 bytes, so fewer than 2032 bytes are left to
    // fill when the loop ends.
    while (text.size() + filler.size() + Marker.size() <= size)
        text += filler;
    // Inserted before the final \r\n, so the text grows by the missing bytes without gaining a
    // line.
    text.insert(text.size() - 2, size - text.size() - Marker.size(), 'z');
    return text + Marker;
}

// For "/usr/bin/vi", 11 bytes long, a record takes 36 bytes: with a room of 36 it is recorded,
// with 35 refused. The program of 4096 bytes needs 8206 and is refused at a room of 1000.
struct Fit
{
    const char *name;
    std::size_t room; // bytes left below the limit
    std::string program;
    bool recorded;
};

class RecordAssociationNearTheLimit : public ::testing::TestWithParam<Fit>
{
};

// What is recorded must load again: a registration that would take the text
// past the limit is refused whole, and the list stays as it was.
TEST_P(RecordAssociationNearTheLimit, RecordsOnlyWhatStillLoads)
{
    const Fit &row = GetParam();
    const std::string before = tableOf(SettingsLines::MaxTextBytes - row.room);
    // The rows depend on the room being exact to the byte, so the test stops if tableOf misses the
    // size.
    ASSERT_EQ(before.size(), SettingsLines::MaxTextBytes - row.room);
    SettingsLines lines = linesOf(before);
    std::string error = "(no error)";
    try {
        // When the call throws, this comparison is never finished. A call that returns false where
        // a refusal is due agrees with the row here, but leaves "(no error)" behind and fails the
        // check of the message below.
        EXPECT_EQ(RecordAssociation(lines, "txt", row.program), row.recorded);
    } catch (const UserError &e) {
        error = e.text().toStdString();
    }
    if (row.recorded) {
        EXPECT_EQ(error, "(no error)");
        EXPECT_EQ(FindProgram(lines, "txt"), row.program);
        EXPECT_LE(lines.Text().size(), SettingsLines::MaxTextBytes);
        // Loading the result again shows that a table filled right up to the limit is still
        // accepted.
        EXPECT_NO_THROW(linesOf(lines.Text()));
    } else {
        EXPECT_EQ(error, "文字列の大きさが ﾒﾓ の制限を越えました");
        // Compared with == because EXPECT_EQ would print both tables in full on a failure.
        EXPECT_TRUE(lines.Text() == before) << "the list changed";
        EXPECT_EQ(FindProgram(lines, "txt"), "");
    }
}

// A record of "txt" for a program of n bytes takes 2 * n + 14 bytes.
INSTANTIATE_TEST_SUITE_P(associations, RecordAssociationNearTheLimit,
    ::testing::Values(
        Fit{"a_record_that_fills_the_table_exactly", 2 * 11 + 14, "/usr/bin/vi", true},
        Fit{"a_record_one_byte_too_large", 2 * 11 + 14 - 1, "/usr/bin/vi", false},
        Fit{"a_record_into_a_full_table", 0, "/usr/bin/vi", false},
        Fit{"a_long_program_name_into_a_table_with_room_for_short_ones", 1000, std::string(4096, 'p'), false}),
    rowName<Fit>);

} // namespace
