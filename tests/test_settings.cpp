/*
 * Checks the Settings object against real bytes on disk. A test writes a table into a temporary
 * folder, loads it, perhaps changes it, saves it and compares the file byte for byte with a text
 * built by hand. Load has to come before Save, because whether the file could be read decides
 * whether Save may write at all. Parameterised rows supply the change to make, or the window place
 * and the free room below the size limit.
 */
#include "tests/testbytes.h"
#include "tests/testrows.h"
#include "settings/associations.h"
#include "settings/settings.h"
#include "settings/usererror.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <sys/stat.h>

namespace {

// A large table: its head, then thousands of pairs, then the end marker.
std::string largeTable(const std::string &head)
{
    std::string table = head;
    for (int i = 0; i < 4000; ++i) {
        // Adding 1000 and dropping the first digit keeps leading zeros: i = 7 gives "1007", then
        // "007". The extensions run from 000 to 999 four times over, and the repeats name the same
        // program, so a lookup has one right answer whichever pair it finds.
        const std::string ext = std::to_string(1000 + i % 1000).substr(1);
        table += ext + "\r\n/usr/bin/program-" + ext + "\r\n";
    }
    return table + "DATA END\r\n";
}

const std::string Head = "ontop\r\n40\r\n60\r\n";

std::string errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const UserError &error) {
        return error.text().toStdString();
    }
    return "(no error)";
}

class SettingsLife : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    std::string path() const { return m_dir.filePath(QStringLiteral("pelmoru.dat")).toStdString(); }
    std::string cannotOpen() const { return "ﾌｧｲﾙ " + path() + " は開けません"; }

    QTemporaryDir m_dir;
};

TEST_F(SettingsLife, ALargeTableIsReadWholeByLoad)
{
    const std::string table = largeTable(Head);
    writeBytes(path(), table);
    Settings settings(path());
    settings.Load();
    EXPECT_TRUE(settings.OnTop());
    EXPECT_EQ(settings.Top(), 40);
    EXPECT_EQ(settings.Left(), 60);
    EXPECT_TRUE(settings.Readable());
    // Compared inside EXPECT_TRUE so that a failure does not print two texts of over 100000 bytes.
    EXPECT_TRUE(settings.Lines().Text() == table);
}

// Whatever touches the table, the file saved afterwards is the whole table
// with that change.
struct FirstUseRow
{
    std::string name;
    std::function<void(Settings &)> use;
    std::function<std::string(const std::string &)> expected;
};

class SettingsFirstUse : public SettingsLife, public ::testing::WithParamInterface<FirstUseRow>
{
};

TEST_P(SettingsFirstUse, NeverLosesTheRestOfTheTable)
{
    const std::string table = largeTable(Head);
    writeBytes(path(), table);
    Settings settings(path());
    settings.Load();
    GetParam().use(settings);
    // The place saved is the one already in Head, so any difference in the file must come from the
    // row's use.
    ASSERT_TRUE(settings.Save(40, 60));
    EXPECT_EQ(readBytes(path()), GetParam().expected(table));
}

// "ontop" and "nomal" are both five characters long, which is why the switch row can replace the
// first line with substr(5).
INSTANTIATE_TEST_SUITE_P(settings, SettingsFirstUse,
    ::testing::Values(
        FirstUseRow{"SaveAlone", [](Settings &) {}, [](const std::string &table) { return table; }},
        FirstUseRow{"OnTopSwitch", [](Settings &s) { s.SetOnTop(false); },
                    [](const std::string &table) { return "nomal" + table.substr(5); }},
        FirstUseRow{"Registration",
                    [](Settings &s) { RecordAssociation(s.Lines(), QStringLiteral("zzz"), "/opt/tool"); },
                    [](const std::string &table) {
                        std::string expected = table;
                        // The marker "DATA END\r\n" is 10 bytes, so the new pairs land just before
                        // it. One registration is expected to add two pairs, the extension in
                        // upper case and as it was given.
                        expected.insert(table.size() - 10, "ZZZ\r\n/opt/tool\r\nzzz\r\n/opt/tool\r\n");
                        return expected;
                    }},
        FirstUseRow{"LookUp",
                    [](Settings &s) { EXPECT_EQ(FindProgram(s.Lines(), "999"), "/usr/bin/program-999"); },
                    [](const std::string &table) { return table; }}),
    rowName<FirstUseRow>);

TEST_F(SettingsLife, AFileThatCannotBeReadIsNeverSaved)
{
    // A folder in the file's place cannot be read, even by root.
    ASSERT_EQ(::mkdir(path().c_str(), 0755), 0);
    Settings settings(path());
    EXPECT_EQ(errorOf([&] { settings.Load(); }), cannotOpen());
    EXPECT_FALSE(settings.Readable());
    EXPECT_FALSE(settings.Save(1, 2));
    struct stat st = {};
    ASSERT_EQ(::stat(path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(SettingsLife, AFirstRunSavesTheShippedLayoutAtThePlaceGiven)
{
    Settings settings(path());
    settings.Load();
    EXPECT_FALSE(settings.OnTop());
    EXPECT_EQ(settings.Top(), 177);
    EXPECT_EQ(settings.Left(), 322);
    // A negative number and the largest 32-bit int must both reach the file as plain decimal text.
    ASSERT_TRUE(settings.Save(-5, 2147483647));
    EXPECT_EQ(readBytes(path()), "nomal\r\n-5\r\n2147483647\r\nDATA END\r\n");
}

// A table room bytes under the size limit, with the place top, left: the
// head, one long line, the marker.
std::string placedNearLimit(const std::string &top, const std::string &left, std::size_t room)
{
    const std::string head = "nomal\r\n" + top + "\r\n" + left + "\r\n";
    const std::string tail = "\r\nDATA END\r\n";
    // The filler takes whatever the head and tail leave, so the whole text is exactly MaxTextBytes
    // - room bytes. The subtraction is unsigned: room and the place must stay far below the limit.
    return head + std::string(SettingsLines::MaxTextBytes - room - head.size() - tail.size(), 'x') + tail;
}

// The close at the size limit: the place is saved when it fits; otherwise
// the table is saved with its old place, and one line on stderr says so.
struct LimitClose
{
    const char *name;
    std::size_t room;
    int top;
    int left;
    bool placeSaved;
};

class SavedAtTheSizeLimit : public SettingsLife, public ::testing::WithParamInterface<LimitClose>
{
};

TEST_P(SavedAtTheSizeLimit, WithTheNewPlaceOrTheOldWithALine)
{
    const LimitClose &row = GetParam();
    const std::string old = placedNearLimit("100", "200", row.room);
    writeBytes(path(), old);
    Settings settings(path());
    settings.Load();
    ::testing::internal::CaptureStderr();
    const bool saved = settings.Save(row.top, row.left);
    // Ends the capture before the first assertion, so a failing test does not leave stderr
    // redirected.
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(saved);
    // The old place "100", "200" has six digits, and the filler must keep its length. For 5 and 6
    // at room 0 the new room is 0 + 6 - 1 - 1 = 4; for 1000 and 400 at room 1 it is 1 + 6 - 4 - 3
    // = 0.
    const std::string expected = row.placeSaved
        ? placedNearLimit(std::to_string(row.top), std::to_string(row.left),
                          row.room + 6 - std::to_string(row.top).size() - std::to_string(row.left).size())
        : old;
    EXPECT_TRUE(readBytes(path()) == expected) << "the file holds another text";
    EXPECT_EQ(said,
              row.placeSaved
                  ? ""
                  : "pelmoru: pelmoru.dat が大きさの制限に達しているため、ウィンドウの位置は前のまま保存します\n");
}

// In the last row the two numbers need two more bytes and only one is free, so neither may be
// saved: a new top beside an old left would be wrong.
INSTANTIATE_TEST_SUITE_P(settings, SavedAtTheSizeLimit,
    ::testing::Values(LimitClose{"a_place_as_long_at_the_limit", 0, 300, 400, true},
                      LimitClose{"a_shorter_place_at_the_limit", 0, 5, 6, true},
                      LimitClose{"a_longer_top_with_room_for_it", 1, 1000, 400, true},
                      LimitClose{"a_longer_top_at_the_limit", 0, 1000, 400, false},
                      LimitClose{"a_longer_left_at_the_limit", 0, 300, 4000, false},
                      LimitClose{"both_longer_with_room_for_one", 1, 1000, 2000, false}),
    rowName<LimitClose>);

} // namespace
