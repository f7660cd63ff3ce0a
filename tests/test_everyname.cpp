/*
 * Drives lists of dropped names through DropActions and checks the programs started, the text put
 * on the clipboard and the answer given back. Most suites share EveryNameFixture: a row supplies
 * names, drop() encodes them as a URI list and keeps the answer, and the test then compares the
 * recording starter and clipboard with the row. SplitToFit is called directly with small made-up
 * limits, while the ten-thousand-name test spawns real processes against the system's own limit.
 * Preferences have to be set before a drop, as the tests choose between the last name and every
 * name that way.
 */
#include "tests/fakes.h"
#include "tests/testbytes.h"
#include "tests/testrows.h"
#include "actions/clipboardsink.h"
#include "actions/dropactions.h"
#include "tests/droplist.h"
#include "actions/namegroups.h"
#include "actions/processstarter.h"
#include "actions/spawnstarter.h"
#include "settings/associations.h"
#include "settings/settings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using Argv = std::vector<std::string>;
using Names = std::vector<std::string>;

constexpr char Editor[] = "/usr/bin/editor";
constexpr char Viewer[] = "/usr/bin/viewer";

std::string uriListOf(const Names &names)
{
    std::string list;
    for (const std::string &name : names)
        list += "file://" + QByteArray::fromStdString(name).toPercentEncoding("/").toStdString() + "\r\n";
    return list;
}

// Every name acts; .txt opens with the editor, .pdf with the viewer.
class EveryNameFixture
{
public:
    EveryNameFixture()
    {
        // The lines are filled first and the associations are then recorded into those same lines,
        // which actions reads through the settings it was given.
        settings.Lines().SetText("nomal\r\n177\r\n322\r\nDATA END\r\n");
        EXPECT_TRUE(RecordAssociation(settings.Lines(), QStringLiteral("txt"), Editor));
        EXPECT_TRUE(RecordAssociation(settings.Lines(), QStringLiteral("pdf"), Viewer));
        preferences.EveryName = true;
        actions.SetPreferences(preferences);
    }

    // True for any answer but None, so a failed or partial drop also returns true; a test that
    // cares about the outcome must look at answer, which the next drop overwrites.
    bool drop(const Names &names, DropPage page)
    {
        answer = dropList(actions, uriListOf(names), page);
        return answer.kind != DropAnswer::None;
    }

    // The path does not exist, so the associations come from the constructor and not from a file
    // of the user running the tests.
    Settings settings{"/nonexistent/pelmoru.dat"};
    Preferences preferences;
    RecordingStarter starter;
    RecordingClipboard clipboard;
    // Members are initialized in the order of their declaration and destroyed in reverse, so
    // settings, starter and clipboard must stay above actions, which is built from them.
    DropActions actions{settings, starter, clipboard, "/home/user"};
    DropAnswer answer;
};

// EXE: one start a program ---------------------------------------------------------

struct GroupRow
{
    const char *name;
    Names dropped;
    // The expected argument lists in start order, each with the program first.
    std::vector<Argv> starts;
};

// gtest finds this overload by the argument's type and uses it to describe the row in its output;
// without it the row would be shown as raw bytes.
void PrintTo(const GroupRow &row, std::ostream *os)
{
    *os << row.dropped.size() << " names";
}

// gtest builds a new object for each row, so the recorded starts, the clipboard and the answer
// begin fresh every time.
class ExeEveryName : public testing::TestWithParam<GroupRow>, public EveryNameFixture
{
};

TEST_P(ExeEveryName, StartsEachProgramOnceWithItsNames)
{
    const GroupRow &row = GetParam();

    EXPECT_TRUE(drop(row.dropped, DropPage::Exe));

    std::vector<StartCall> expected;
    // The empty second value is the working directory: programs opened on names are given none,
    // unlike the terminals of the DOS page.
    for (const Argv &argv : row.starts)
        expected.push_back({argv, ""});
    EXPECT_EQ(starter.starts, expected);
    EXPECT_EQ(answer.leftOut, 0);
    EXPECT_TRUE(clipboard.texts.empty());
}

// A group stands where its first name stood. For a.bin, x.pdf, a.txt, b.bin, b.txt the editor is
// third and takes b.txt along, so b.txt is opened ahead of b.bin although it was dropped after it.
// Names that fall to xdg-open are not grouped, as that program takes a single file or URL.
INSTANTIATE_TEST_SUITE_P(everyname, ExeEveryName,
    testing::Values(
        GroupRow{"OneNameActsAsADropOfIt", {"/d/a.txt"}, {{Editor, "/d/a.txt"}}},
        GroupRow{"OneProgramGetsAllNamesInOrder", {"/d/c.txt", "/d/a b.txt", "/e/b.txt"},
                 {{Editor, "/d/c.txt", "/d/a b.txt", "/e/b.txt"}}},
        GroupRow{"TwoProgramsInterleavedEachOnce", {"/d/a.txt", "/d/x.pdf", "/d/b.txt", "/d/y.pdf"},
                 {{Editor, "/d/a.txt", "/d/b.txt"}, {Viewer, "/d/x.pdf", "/d/y.pdf"}}},
        GroupRow{"UpperAndLowerCaseKeysOfOneProgramShareAStart", {"/D/A.TXT", "/d/a.txt"},
                 {{Editor, "/D/A.TXT", "/d/a.txt"}}},
        GroupRow{"NamesWithoutAssociationOpenEachOnItsOwn", {"/d/a.bin", "/d/b.bin"}, {{"xdg-open", "/d/a.bin"}, {"xdg-open", "/d/b.bin"}}},
        GroupRow{"StartsComeInTheOrderOfTheirFirstName", {"/d/a.bin", "/d/x.pdf", "/d/a.txt", "/d/b.bin", "/d/b.txt"},
                 {{"xdg-open", "/d/a.bin"}, {Viewer, "/d/x.pdf"}, {Editor, "/d/a.txt", "/d/b.txt"}, {"xdg-open", "/d/b.bin"}}},
        GroupRow{"FoldersFindNoProgramAndOpenOnTheirOwn", {"/srv/doc", "/srv/src", "/srv/a.txt"},
                 {{"xdg-open", "/srv/doc"}, {"xdg-open", "/srv/src"}, {Editor, "/srv/a.txt"}}},
        GroupRow{"TheSameNameTwiceComesTwice", {"/d/a.txt", "/d/a.txt"}, {{Editor, "/d/a.txt", "/d/a.txt"}}},
        GroupRow{"ShellCharactersStayOneArgumentEach", {"/d/$(id); x.txt", "/d/it's.txt"},
                 {{Editor, "/d/$(id); x.txt", "/d/it's.txt"}}}),
    rowName<GroupRow>);

// EXE: the argument limit ----------------------------------------------------------

struct SplitRow
{
    const char *name;
    // The first number bounds a whole start, counting strings with their closing zero, pointers
    // and the closing pointer; the second bounds one string with its closing zero. With 4 for one
    // string, "abc" just fits and "abcd" needs 5.
    ArgumentRoom room;
    Names names;
    std::vector<Argv> starts;
};

void PrintTo(const SplitRow &row, std::ostream *os)
{
    *os << row.room.total << " in all, " << row.room.single << " each";
}

class SplitToFitGives : public testing::TestWithParam<SplitRow>
{
};

// With 48 in all, "p" and the closing pointer take 18 and three names 30, which is exactly 48, so
// "d" opens a second start. A name that cannot fit still gets a start to itself instead of being
// dropped, and its neighbours keep starts that do fit.
TEST_P(SplitToFitGives, StartsInOrder)
{
    EXPECT_EQ(SplitToFit("p", GetParam().names, GetParam().room), GetParam().starts);
}

// "p" takes 2 + 8 bytes and the closing pointer 8; "a", "b" and "c" 10 each.
INSTANTIATE_TEST_SUITE_P(everyname, SplitToFitGives,
    testing::Values(
        SplitRow{"AllFitOneStart", {1000, 100}, {"a", "b", "c"}, {{"p", "a", "b", "c"}}},
        SplitRow{"ExactlyAtTheLimitStaysOneStart", {38, 100}, {"a", "b"}, {{"p", "a", "b"}}},
        SplitRow{"OneByteOverSplits", {37, 100}, {"a", "b"}, {{"p", "a"}, {"p", "b"}}},
        SplitRow{"SplitsKeepTheOrder", {48, 100}, {"a", "b", "c", "d", "e"}, {{"p", "a", "b", "c"}, {"p", "d", "e"}}},
        SplitRow{"NoRoomStillOneNameAStart", {0, 100}, {"a", "b"}, {{"p", "a"}, {"p", "b"}}},
        SplitRow{"LongestSingleArgumentFits", {1000, 4}, {"abc"}, {{"p", "abc"}}},
        SplitRow{"NameTooLongForAnArgumentGoesAlone", {1000, 4}, {"ab", "abcd", "c"}, {{"p", "ab"}, {"p", "abcd"}, {"p", "c"}}},
        SplitRow{"NoNamesNoStart", {1000, 100}, {}, {}}),
    rowName<SplitRow>);

// A real start of the program on every name: each start within the system's
// limit, however large the environment.
class SpawningStarter : public ProcessStarter
{
public:
    // Waits for each child to end, so that finished processes do not pile up as zombies. The exit
    // status is not looked at: only a pid of 0 counts as failed, and the call is recorded either
    // way.
    bool Start(const Argv &argv, const std::string &workingDir) override
    {
        const int pid = SpawnStarter::Spawn(argv, workingDir);
        if (pid != 0)
            ::waitpid(pid, nullptr, 0);
        starts.push_back({argv, workingDir});
        failed += pid != 0 ? 0 : 1;
        return pid != 0;
    }

    std::vector<StartCall> starts;
    int failed = 0;
};

// The parameter is the number of bytes by which the environment is enlarged before the drop.
class TenThousandNames : public testing::TestWithParam<std::size_t>
{
};

TEST_P(TenThousandNames, StartTheProgramAsFewTimesAsTheLimitAllows)
{
    // One variable may hold at most 128 KiB.
    const std::string padding(64 * 1024, 'e');
    // Sets 1 MiB / 64 KiB = 16 variables, or none for a parameter of 0. They must be in place
    // before the drop, because on Linux the environment and the arguments share one limit.
    for (std::size_t i = 0; i < GetParam() / padding.size(); ++i)
        ASSERT_EQ(::setenv(("PELMORU_TEST_PADDING" + std::to_string(i)).c_str(), padding.c_str(), 1), 0);
    Settings settings{"/nonexistent/pelmoru.dat"};
    settings.Lines().SetText("nomal\r\n177\r\n322\r\nDATA END\r\n");
    ASSERT_TRUE(RecordAssociation(settings.Lines(), QStringLiteral("txt"), "/bin/true"));
    SpawningStarter starter;
    RecordingClipboard clipboard;
    DropActions actions{settings, starter, clipboard, "/"};
    actions.SetPreferences(Preferences{true, ClipboardForm::PathAndCrLf});

    // About 3 MiB of names, more than one start can take.
    Names names;
    // Adds up what the names cost as arguments: the bytes, the closing zero and a pointer. With
    // pointers of 8 bytes "/srv/n.../0.txt" costs 301 + 1 + 8 = 310, and all names together
    // 3,128,890.
    std::size_t bytes = 0;
    for (int i = 0; i < 10000; ++i) {
        names.push_back("/srv/" + std::string(290, 'n') + "/" + std::to_string(i) + ".txt");
        bytes += names.back().size() + 1 + sizeof(char *);
    }
    // An EXPECT lets the test go on after a failure, so the variables are still removed below; an
    // ASSERT would return and leave them to later tests in this process.
    EXPECT_EQ(dropList(actions, uriListOf(names), DropPage::Exe).kind, DropAnswer::Done);
    for (std::size_t i = 0; i < GetParam() / padding.size(); ++i)
        ::unsetenv(("PELMORU_TEST_PADDING" + std::to_string(i)).c_str());

    EXPECT_EQ(starter.failed, 0);
    // Joining the arguments of all starts, without the program, must give back the dropped list.
    // This catches a name lost, doubled or moved where one start ends and the next begins.
    Names given;
    for (const StartCall &call : starter.starts) {
        ASSERT_EQ(call.argv.front(), "/bin/true");
        given.insert(given.end(), call.argv.begin() + 1, call.argv.end());
    }
    EXPECT_EQ(given, names);
    // Split only where the limit requires: each start but the last is at
    // least half full.
    const ArgumentRoom room = SystemArgumentRoom();
    EXPECT_GE(starter.starts.size(), 2u);
    // If room.total were 2,000,000, the bound would be 3,128,890 / 1,000,000 + 1 = 4 starts.
    EXPECT_LE(starter.starts.size(), bytes / (room.total / 2) + 1);
}

INSTANTIATE_TEST_SUITE_P(everyname, TenThousandNames, testing::Values(std::size_t(0), std::size_t(1024 * 1024)),
                         [](const testing::TestParamInfo<std::size_t> &info) { return info.param == 0 ? std::string("UsualEnvironment") : std::string("EnvironmentOfOneMiB");
                         });

// CLIP --------------------------------------------------------------------------

struct ClipRow
{
    const char *name;
    bool everyName;
    ClipboardForm form;
    std::string text;
};

void PrintTo(const ClipRow &row, std::ostream *os)
{
    *os << (row.everyName ? "every name, " : "last name, ") << int(row.form);
}

// The fixture's constructor has already asked for every name; each row replaces that preference
// before its drop.
class ClipGets : public testing::TestWithParam<ClipRow>, public EveryNameFixture
{
};

TEST_P(ClipGets, TheNamesInTheChosenForm)
{
    actions.SetPreferences(Preferences{GetParam().everyName, GetParam().form});

    EXPECT_TRUE(drop({"/d/a b.txt", "/d/it's", "/e/c"}, DropPage::Clip));

    // A list of exactly one text: several names must reach the clipboard in a single call, since a
    // second call would replace the first text.
    EXPECT_EQ(clipboard.texts, Names{GetParam().text});
    EXPECT_TRUE(starter.starts.empty());
}

// PathAndCrLf ends every name with CRLF, while PathOnly puts a line feed only between names and
// ShellQuoted a blank. A quote inside a name closes the quoting, adds an escaped quote and opens
// it again, so it's becomes 'it'\''s'.
INSTANTIATE_TEST_SUITE_P(everyname, ClipGets,
    testing::Values(
        ClipRow{"LastNameWithCrLfAsEver", false, ClipboardForm::PathAndCrLf, "/e/c\r\n"},
        ClipRow{"LastNamePathOnly", false, ClipboardForm::PathOnly, "/e/c"},
        ClipRow{"LastNameQuoted", false, ClipboardForm::ShellQuoted, "'/e/c'"},
        ClipRow{"EveryNameEachWithCrLf", true, ClipboardForm::PathAndCrLf, "/d/a b.txt\r\n/d/it's\r\n/e/c\r\n"},
        ClipRow{"EveryNamePathOnlyOneALine", true, ClipboardForm::PathOnly, "/d/a b.txt\n/d/it's\n/e/c"},
        ClipRow{"EveryNameQuotedBlanksBetween", true, ClipboardForm::ShellQuoted, "'/d/a b.txt' '/d/it'\\''s' '/e/c'"}),
    rowName<ClipRow>);

// DOS ---------------------------------------------------------------------------

struct DosRow
{
    const char *name;
    // Names below a fresh folder holding the folders f0 ... f10, each with
    // the file x.txt.
    Names dropped;
    // Relative to the fresh folder and with a closing slash, in the order in which the terminals
    // open.
    Names terminalsIn;
    // The names left out, their folders beyond the eighth.
    int leftOut;
};

void PrintTo(const DosRow &row, std::ostream *os)
{
    *os << row.dropped.size() << " names";
}

class DosEveryName : public testing::TestWithParam<DosRow>, public EveryNameFixture
{
public:
    DosEveryName()
    {
        EXPECT_TRUE(dir.isValid());
        root = QFile::encodeName(dir.path()).toStdString();
        // Eleven folders, enough for the eight that may open and three beyond them.
        for (int i = 0; i <= 10; ++i) {
            EXPECT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("f%1").arg(i)));
            // Opening for writing creates the empty file, and the QFile closes it at the end of
            // each pass.
            QFile file(dir.filePath(QStringLiteral("f%1/x.txt").arg(i)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    // Removes the folder and its contents when the fixture is destroyed, so the names built from
    // root are valid only during the test.
    QTemporaryDir dir;
    std::string root;
};

TEST_P(DosEveryName, OneTerminalAFolderAtMostEight)
{
    Names dropped;
    for (const std::string &name : GetParam().dropped)
        dropped.push_back(root + name);

    EXPECT_TRUE(drop(dropped, DropPage::Dos));

    std::vector<StartCall> expected;
    // The terminal gets no arguments; the folder is passed as its working directory.
    for (const std::string &folder : GetParam().terminalsIn)
        expected.push_back({{"x-terminal-emulator"}, root + folder});
    EXPECT_EQ(starter.starts, expected);
    EXPECT_EQ(answer.leftOut, GetParam().leftOut);
    EXPECT_EQ(answer.kind, GetParam().leftOut > 0 ? DropAnswer::Partial : DropAnswer::Done);
}

// A name need not exist as long as its folder does: /f0/readme opens f0. Names without a folder,
// such as one below the file x.txt, open nothing and are not counted as left out. The count is of
// names, not folders: in the last row /f8, /f8/x.txt and /f8 make 3, while the late /f1/x.txt adds
// nothing because f1 already has its terminal.
INSTANTIATE_TEST_SUITE_P(everyname, DosEveryName,
    testing::Values(
        DosRow{"EachFolderOnceInOrder", {"/f1/x.txt", "/f0", "/f1", "/f0/x.txt", "/f1/y.txt"}, {"/f1/", "/f0/"}, 0},
        DosRow{"NamesWithoutAFolderOpenNothing", {"/missing/x.txt", "/f0/x.txt/y", "/f2/x.txt"}, {"/f2/"}, 0},
        DosRow{"AFileWithoutExtensionOpensItsFolder", {"/f0/readme", "/f1/x.txt"}, {"/f0/", "/f1/"}, 0},
        DosRow{"EightFoldersAllOpen",
               {"/f0", "/f1", "/f2", "/f3", "/f4", "/f5", "/f6", "/f7"},
               {"/f0/", "/f1/", "/f2/", "/f3/", "/f4/", "/f5/", "/f6/", "/f7/"}, 0},
        DosRow{"FoldersBeyondEightAreCounted",
               {"/f0", "/f1", "/f2", "/f3", "/f4", "/f5", "/f6", "/f7", "/f8/x.txt", "/f9", "/f10"},
               {"/f0/", "/f1/", "/f2/", "/f3/", "/f4/", "/f5/", "/f6/", "/f7/"}, 3},
        DosRow{"EachNameOfAFolderBeyondEightIsLeftOut",
               {"/f0", "/f1", "/f2", "/f3", "/f4", "/f5", "/f6", "/f7", "/f8", "/f8/x.txt", "/f8", "/f1/x.txt"},
               {"/f0/", "/f1/", "/f2/", "/f3/", "/f4/", "/f5/", "/f6/", "/f7/"}, 3}),
    rowName<DosRow>);

// With default preferences only the last name acts. The names before it are passed over by choice,
// so they must not be counted as left out.
TEST(everyname, ADropOfTheLastNameLeavesNothingOut)
{
    EveryNameFixture fixture;
    fixture.actions.SetPreferences(Preferences{});
    EXPECT_TRUE(fixture.drop({"/", "/"}, DropPage::Dos));
    EXPECT_EQ(fixture.answer.leftOut, 0);
    EXPECT_EQ(fixture.starter.starts.size(), 1u);
}

// EXE: at most eight starts a drop ----------------------------------------------

struct BoundRow
{
    const char *name;
    // Documents without a program (.bin), each a start of its own, and
    // documents of the editor (.txt), one start for all.
    int documents;
    int texts;
    // Order decides what is lost, since the first eight starts win.
    bool textsFirst;
    std::size_t starts;
    int leftOut;
};

class ExeBound : public testing::TestWithParam<BoundRow>, public EveryNameFixture
{
};

TEST_P(ExeBound, AGroupIsOneStartADocumentOne)
{
    const BoundRow &row = GetParam();
    Names documents;
    for (int i = 0; i < row.documents; ++i)
        documents.push_back("/d/" + std::to_string(i) + ".bin");
    Names texts;
    for (int i = 0; i < row.texts; ++i)
        texts.push_back("/d/" + std::to_string(i) + ".txt");
    Names dropped = row.textsFirst ? texts : documents;
    const Names &then = row.textsFirst ? documents : texts;
    dropped.insert(dropped.end(), then.begin(), then.end());

    // Each capture must be ended by GetCapturedStderr before another begins; the text is needed
    // for checking the message below.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(drop(dropped, DropPage::Exe));
    const std::string told = testing::internal::GetCapturedStderr();

    EXPECT_EQ(starter.starts.size(), row.starts);
    EXPECT_EQ(answer.leftOut, row.leftOut);
    // The message says how many dropped names are not handled and that one drop starts at most 8.
    // It is compared literally, so a change of its wording must be made here too.
    const std::string line = "pelmoru: ドロップした名前のうち " + std::to_string(row.leftOut)
        + " 個を処理しません: 一度のドロップで起動するのは 8 個までです\n";
    EXPECT_EQ(told.find(line) != std::string::npos, row.leftOut > 0) << told;
    // Whatever else the starts answered, names left out are never "done".
    if (row.leftOut > 0) {
        EXPECT_NE(answer.kind, DropAnswer::Done);
    }
}

// 500 texts ahead of 7 documents make 1 + 7 = 8 starts, so nothing is left out. With 8 documents
// first, the editor's group would be the ninth start, and all 30 of its names are counted, not
// one.
INSTANTIATE_TEST_SUITE_P(everyname, ExeBound,
    testing::Values(
        BoundRow{"EightDocumentsAllStart", 8, 0, false, 8, 0},
        BoundRow{"TheNinthDocumentIsLeftOut", 9, 0, false, 8, 1},
        BoundRow{"TwoThousandDocumentsStartEight", 2000, 0, false, 8, 1992},
        BoundRow{"ManyNamesOfOneProgramAreOneStart", 7, 500, true, 8, 0},
        BoundRow{"AGroupAfterEightStartsIsLeftOutWhole", 8, 30, false, 8, 30}),
    rowName<BoundRow>);

// The answer of every name ---------------------------------------------------------

struct AggregateRow
{
    const char *name;
    // Each name's extension: .ok opens with a program that starts, .bad and
    // .worse with programs that are missing.
    Names extensions;
    DropAnswer::Kind kind;
    // The missing program expected in the answer, relative to the temporary folder. Empty means
    // that no failure is expected; it must not be null, because the test reads its first
    // character.
    const char *failed;
};

class AggregatedAnswer : public testing::TestWithParam<AggregateRow>, public EveryNameFixture
{
};

TEST_P(AggregatedAnswer, AnyFailureFailsTheDropAndTheFirstIsTold)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = QFile::encodeName(dir.path()).toStdString();
    // Only this program is created, and it is made executable for its owner. The files bad and
    // worse never exist, which is why a failure is expected to carry ENOENT.
    QFile tool(dir.filePath(QStringLiteral("tool")));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    ASSERT_TRUE(tool.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    ASSERT_TRUE(RecordAssociation(settings.Lines(), QStringLiteral("ok"), root + "/tool"));
    ASSERT_TRUE(RecordAssociation(settings.Lines(), QStringLiteral("bad"), root + "/bad"));
    // The rows use the extension wor for this one; worse is the name of the missing program and so
    // what the answer reports.
    ASSERT_TRUE(RecordAssociation(settings.Lines(), QStringLiteral("wor"), root + "/worse"));
    Names dropped;
    for (const std::string &extension : GetParam().extensions)
        dropped.push_back(root + "/name." + extension);

    testing::internal::CaptureStderr();
    EXPECT_TRUE(drop(dropped, DropPage::Exe));
    // Ends the capture and discards the text, as only the answer matters here.
    testing::internal::GetCapturedStderr();

    EXPECT_EQ(answer.kind, GetParam().kind);
    EXPECT_EQ(answer.what, *GetParam().failed != 0 ? root + GetParam().failed : std::string());
    EXPECT_EQ(answer.error, *GetParam().failed != 0 ? ENOENT : 0);
}

// In the last row both wor and bad fail, and the answer must keep /worse, the earlier one. A start
// that succeeds later does not clear a failure either.
INSTANTIATE_TEST_SUITE_P(everyname, AggregatedAnswer,
    testing::Values(
        AggregateRow{"EveryStartDoneIsDone", {"ok", "ok"}, DropAnswer::Done, ""},
        AggregateRow{"AFailureAfterADoneFails", {"ok", "bad"}, DropAnswer::Failed, "/bad"},
        AggregateRow{"ADoneAfterAFailureStillFails", {"bad", "ok"}, DropAnswer::Failed, "/bad"},
        AggregateRow{"TheFirstOfTwoFailuresIsTold", {"ok", "wor", "bad"}, DropAnswer::Failed, "/worse"}),
    rowName<AggregateRow>);

} // namespace
