/*
 * Checks what DropActions does with a dropped name: the argument vector it starts, the folder it
 * starts it in, the text it puts on the clipboard, and the answer it gives when a start cannot
 * work. DropFixture joins settings, a recording starter and a recording clipboard with the actions
 * built on them; a test records its associations first, then acts, then compares what was
 * recorded. The earlier suites call the actions directly, the later ones hand a whole URI list to
 * dropList together with the page it fell on. Suites that need real files add TempTree, whose
 * fresh folder the rows write as "@".
 */
#include "tests/fakes.h"
#include "tests/testbytes.h"
#include "tests/testrows.h"
#include "actions/dropactions.h"
#include "tests/droplist.h"
#include "tests/environment.h"
#include "actions/urilist.h"
#include "settings/associations.h"
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <set>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Argv = std::vector<std::string>;

// The blank is deliberate in effect: a start directory split at blanks would reach xdg-open as two
// arguments and fail the Explorer row.
constexpr char StartDirectory[] = "/home/user/my tools";
constexpr char Editor[] = "/usr/bin/editor";

// Gives the file name as the bytes the system calls take, so that it can be joined with names that
// are not UTF-8; a std::string carries those unchanged, a QString would not.
std::string local(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// A settings list as the program loads it, with associations recorded the way
// the settings panel records them.
class DropFixture
{
public:
    // The text has the three top lines and the DATA END line that a list without associations
    // consists of. The top lines matter to the lookup: a name ending in 177 matches the second
    // line and takes the third, 322, as its program.
    DropFixture() { settings.Lines().SetText("nomal\r\n177\r\n322\r\nDATA END\r\n"); }

    // Call it before the action under test, and in order of age, since the association recorded
    // last wins. A failed ASSERT_TRUE leaves only this helper: the failure is noted, but the
    // calling test goes on.
    void associate(const char *typedExtension, const std::string &program)
    {
        ASSERT_TRUE(RecordAssociation(settings.Lines(), QString::fromLatin1(typedExtension), program));
    }

    // The folder of this path does not exist, so the contents come from the constructor alone and
    // not from a user's own settings.
    Settings settings{"/nonexistent/pelmoru.dat"};
    RecordingStarter starter;
    RecordingClipboard clipboard;
    // Declared last because it is built from the three members above: they must exist before it
    // and outlive it. The tests read starter and clipboard afterwards to see what the actions did
    // through them.
    DropActions actions{settings, starter, clipboard, StartDirectory};
};

// RunAssociatedProgram --------------------------------------------------------

struct AssociatedRow
{
    const char *name;
    // Extension and program, recorded from left to right. With txt given first as /usr/bin/old and
    // then as Editor, Editor is the newer one and is expected to start.
    std::vector<std::pair<const char *, std::string>> associations;
    std::string droppedName;
    // The whole vector, program first. A name with blanks or shell characters must appear here as
    // one element, which shows that no shell or splitting came between.
    Argv argv;
};

// googletest finds this by the type of its argument and uses it to describe a row in its messages.
// The name goes through escaped because some rows hold bytes that are not UTF-8.
void PrintTo(const AssociatedRow &row, std::ostream *os)
{
    *os << escaped(row.droppedName);
}

class AssociatedProgramGets : public testing::TestWithParam<AssociatedRow>, public DropFixture
{
};

TEST_P(AssociatedProgramGets, ArgumentVector)
{
    const AssociatedRow &row = GetParam();
    for (const auto &[extension, program] : row.associations)
        associate(extension, program);
    actions.RunAssociatedProgram(row.droppedName);

    // Comparing the whole list demands exactly one start, so a second attempt fails the row as
    // much as a wrong argument does. The empty string is the working directory: no folder is asked
    // for here.
    EXPECT_EQ(starter.starts, (std::vector<StartCall>{{row.argv, ""}}));
    EXPECT_TRUE(clipboard.texts.empty());
}

INSTANTIATE_TEST_SUITE_P(dropactions, AssociatedProgramGets,
    testing::Values(
        AssociatedRow{"AssociationFoundGivesProgramAndName",
                      {{"txt", Editor}}, "/doc/memo.txt", {Editor, "/doc/memo.txt"}},
        AssociatedRow{"UpperCaseExtensionFindsUpperCaseKey",
                      {{"txt", Editor}}, "/DOC/MEMO.TXT", {Editor, "/DOC/MEMO.TXT"}},
        AssociatedRow{"NoAssociationOpensTheDocumentAsTheDesktopDoes",
                      {{"txt", Editor}}, "/doc/memo.pdf", {"xdg-open", "/doc/memo.pdf"}},
        AssociatedRow{"EmptyTableOpensTheDocumentAsTheDesktopDoes", {}, "/doc/memo.txt", {"xdg-open", "/doc/memo.txt"}},
        AssociatedRow{"MixedCaseExtensionMatchesNoKey",
                      {{"txt", Editor}}, "/doc/memo.Txt", {"xdg-open", "/doc/memo.Txt"}},
        AssociatedRow{"NewestAssociationWins",
                      {{"txt", "/usr/bin/old"}, {"txt", Editor}}, "/doc/memo.txt", {Editor, "/doc/memo.txt"}},
        AssociatedRow{"OtherExtensionsDoNotInterfere",
                      {{"txt", Editor}, {"pdf", "/usr/bin/viewer"}}, "/doc/memo.txt", {Editor, "/doc/memo.txt"}},
        AssociatedRow{"NameWithBlanksStaysOneArgument",
                      {{"txt", Editor}}, "/my docs/memo v2.txt", {Editor, "/my docs/memo v2.txt"}},
        AssociatedRow{"ProgramWithBlanksStaysOneArgument",
                      {{"txt", "/opt/my editor/edit"}}, "/doc/memo.txt", {"/opt/my editor/edit", "/doc/memo.txt"}},
        AssociatedRow{"NameWithShellCharactersStaysOneArgument",
                      {{"txt", Editor}}, "/doc/$(rm -rf ~); x.txt", {Editor, "/doc/$(rm -rf ~); x.txt"}},
        AssociatedRow{"NameNotUtf8PassesUnchanged",
                      {{"txt", Editor}}, "/doc/\xff\x82\xa0.txt", {Editor, "/doc/\xff\x82\xa0.txt"}},
        AssociatedRow{"BareProgramNameIsPassedForLookup",
                      {{"txt", "editor"}}, "/doc/memo.txt", {"editor", "/doc/memo.txt"}},
        // When the last three characters find nothing, the name's own
        // extension is looked up.
        AssociatedRow{"TwoLetterKeyOpensItsExtension", {{"md", Editor}}, "/doc/README.md", {Editor, "/doc/README.md"}},
        AssociatedRow{"OneLetterKeyOpensItsExtension", {{"c", Editor}}, "/src/main.c", {Editor, "/src/main.c"}},
        AssociatedRow{"FourLetterKeyOpensItsExtension",
                      {{"jpeg", "/usr/bin/viewer"}}, "/pic/photo.jpeg", {"/usr/bin/viewer", "/pic/photo.jpeg"}},
        AssociatedRow{"UpperCaseExtensionFindsTheUpperCaseKeyOfALongOne",
                      {{"jpeg", "/usr/bin/viewer"}}, "/PIC/PHOTO.JPEG", {"/usr/bin/viewer", "/PIC/PHOTO.JPEG"}},
        AssociatedRow{"LastThreeCharactersComeFirst",
                      {{"peg", "/usr/bin/old"}, {"jpeg", "/usr/bin/viewer"}}, "/pic/photo.jpeg",
                      {"/usr/bin/old", "/pic/photo.jpeg"}},
        AssociatedRow{"LastThreeCharactersMatchWithoutAPeriodAsEver",
                      {{"txt", Editor}}, "/doc/mytxt", {Editor, "/doc/mytxt"}},
        AssociatedRow{"LastThreeCharactersWinOverAShorterExtension",
                      {{"md", "/usr/bin/other"}, {".md", Editor}}, "/doc/README.md", {Editor, "/doc/README.md"}},
        AssociatedRow{"AShortKeyDoesNotMatchTheEndOfALongerExtension",
                      {{"md", Editor}}, "/doc/run.cmd", {"xdg-open", "/doc/run.cmd"}},
        AssociatedRow{"APeriodInAFolderIsNoExtension",
                      {{"md", Editor}}, "/doc.md/README", {"xdg-open", "/doc.md/README"}},
        AssociatedRow{"AHiddenNameIsNoExtension",
                      {{"profile", Editor}}, "/home/u/.profile", {"xdg-open", "/home/u/.profile"}},
        AssociatedRow{"MixedCaseLongExtensionMatchesNoKey",
                      {{"jpeg", "/usr/bin/viewer"}}, "/pic/photo.Jpeg", {"xdg-open", "/pic/photo.Jpeg"}},
        // The name's own extension is looked up among the records only; the
        // last three characters still walk every line from the first.
        AssociatedRow{"AnOwnExtensionNeverFindsTheOnTopFlag", {}, "/doc/notes.nomal", {"xdg-open", "/doc/notes.nomal"}},
        AssociatedRow{"AnOwnExtensionFindsARecordBelowTheFirstLines",
                      {{"nomal", Editor}}, "/doc/notes.nomal", {Editor, "/doc/notes.nomal"}},
        AssociatedRow{"TheLastThreeCharactersStillReachTheTopLine", {}, "/doc/report.177", {"322", "/doc/report.177"}}),
    rowName<AssociatedRow>);

// A desktop entry as the program ---------------------------------------------------

struct LauncherRow
{
    const char *name;
    // The entry's text at "@/program.desktop"; none when empty.
    std::string entry;
    // Chooses the call: true hands the whole dropped list to RunAssociatedPrograms, false hands
    // only its first name to RunAssociatedProgram.
    bool everyName;
    Argv dropped;
    // The starts made, "@" the test's folder, and the answer.
    std::vector<StartCall> starts;
    DropAnswer::Kind kind;
    // An errno value, such as ENOENT for a missing entry or ENOEXEC for one that is no startable
    // application; 0 when the answer is not Failed.
    int error;
};

void PrintTo(const LauncherRow &row, std::ostream *os)
{
    *os << escaped(row.entry);
}

class LauncherDrop : public testing::TestWithParam<LauncherRow>, public DropFixture
{
};

// Writes the row's entry to a real file, because the entry's text decides whether and how often it
// may be started, then compares both the starts and the answer with the row.
TEST_P(LauncherDrop, StartsThroughTheDesktopsTool)
{
    const LauncherRow &row = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = local(dir.path());
    const auto expand = [&root](std::string text) {
        // Replaces each "@" and goes on searching behind the text just inserted. Searching from
        // the same place again would never end if the temporary folder's own path held an "@".
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + root.size()))
            text.replace(at, 1, root);
        return text;
    };
    const std::string launcher = root + "/program.desktop";
    // For an empty entry the file is not created, yet the association below still names it; that
    // is how the row with ENOENT comes about. The QFile closes at the end of this block, so the
    // text is on the disk before the action reads it.
    if (!row.entry.empty()) {
        QFile file(QFile::decodeName(launcher.c_str()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(row.entry.data(), qint64(row.entry.size()));
    }
    // Both extensions lead to the same launcher, so that a.txt, README.md and b.txt dropped
    // together can be expected in one start, in the order they were dropped.
    associate("txt", launcher);
    associate("md", launcher);

    // The rows that fail may write a line to stderr. It is caught to keep the output readable and
    // is not compared here; the DropAnswers suite checks the wording.
    testing::internal::CaptureStderr();
    const DropAnswer answer = row.everyName ? actions.RunAssociatedPrograms(row.dropped)
                                            : actions.RunAssociatedProgram(row.dropped.front());
    testing::internal::GetCapturedStderr();

    std::vector<StartCall> expected;
    for (const StartCall &start : row.starts) {
        // The row's calls are shared constants with "@" in them, so a new call is built with the
        // real folder put into each argument. The working directory is taken as it stands.
        StartCall call{{}, start.workingDir};
        for (const std::string &arg : start.argv)
            call.argv.push_back(expand(arg));
        expected.push_back(call);
    }
    EXPECT_EQ(starter.starts, expected);
    EXPECT_EQ(answer.kind, row.kind);
    EXPECT_EQ(answer.error, row.error);
    // A Failed answer must name the launcher, not the dropped document, since the launcher is what
    // could not be started.
    if (row.kind == DropAnswer::Failed) {
        EXPECT_EQ(answer.what, launcher);
    }
}

// The field code %F takes any number of names, so a single start can serve the whole drop. The
// text ends in a line feed, which lets rows append a further key such as Hidden=true.
const std::string Application = "[Desktop Entry]\nType=Application\nName=Edit\nExec=sh %F\n";
// The field code %f takes a single name, so the number of names becomes the number of programs
// started, and DropActions::MostStarts limits it.
const std::string OneNameApplication = "[Desktop Entry]\nType=Application\nName=Edit\nExec=sh %f\n";

// count names in /d/, with the launcher's arguments before them when it is given.
Argv numberedNames(int count, const Argv &before = {})
{
    // Starting from a copy of the launcher's arguments gives a complete expected vector. With a
    // count of 2 and gio, launch and the entry before, the result has five elements, ending in
    // /d/0.txt and /d/1.txt.
    Argv names = before;
    for (int i = 0; i < count; ++i)
        names.push_back("/d/" + std::to_string(i) + ".txt");
    return names;
}

// With %f, ten names give one gio call that carries only the first MostStarts of them, and the
// answer is Partial. With %F, all 300 names pass in one call and the answer is Done. An entry
// without a field code is counted like one with %f. Entries that cannot start lead to no gio call
// at all, because the refusal must be known before the tool is asked.
INSTANTIATE_TEST_SUITE_P(dropactions, LauncherDrop,
    testing::Values(
        LauncherRow{"AnApplicationGetsTheName", Application, false, {"/doc/memo v2.txt"},
                    {{{"gio", "launch", "@/program.desktop", "/doc/memo v2.txt"}, ""}}, DropAnswer::Done, 0},
        LauncherRow{"ShellCharactersStayInTheirArgument", Application, false, {"/doc/$(rm -rf ~); x.txt"},
                    {{{"gio", "launch", "@/program.desktop", "/doc/$(rm -rf ~); x.txt"}, ""}}, DropAnswer::Done, 0},
        LauncherRow{"EveryNameOfTheLauncherInOneStart", Application, true, {"/d/a.txt", "/d/README.md", "/d/b.txt"},
                    {{{"gio", "launch", "@/program.desktop", "/d/a.txt", "/d/README.md", "/d/b.txt"}, ""}},
                    DropAnswer::Done, 0},
        LauncherRow{"ALinkIsNotStarted", "[Desktop Entry]\nType=Link\nURL=https://example.org/\n", false,
                    {"/doc/memo.txt"}, {}, DropAnswer::Failed, ENOEXEC},
        LauncherRow{"ADeletedEntryIsNotStarted", Application + "Hidden=true\n", false, {"/doc/memo.txt"}, {},
                    DropAnswer::Failed, ENOEXEC},
        LauncherRow{"AMissingEntryIsNotStarted", "", false, {"/doc/memo.txt"}, {}, DropAnswer::Failed, ENOENT},
        // What GIO would refuse is told at once, with its reason.
        LauncherRow{"AMissingProgramIsNotStarted", Application + "TryExec=/nonexistent/program\n", false,
                    {"/doc/memo.txt"}, {}, DropAnswer::Failed, ENOENT},
        LauncherRow{"AnUnbalancedQuoteIsNotStarted", "[Desktop Entry]\nType=Application\nExec=sh -c 'x %f\n", false,
                    {"/doc/memo.txt"}, {}, DropAnswer::Failed, ENOEXEC},
        // GIO starts an entry taking one name once a name: each counts as one
        // of the drop's starts.
        LauncherRow{"OneNameAStartForPercentSmallF", OneNameApplication, true, numberedNames(10),
                    {{numberedNames(DropActions::MostStarts, {"gio", "launch", "@/program.desktop"}), ""}},
                    DropAnswer::Partial, 0},
        LauncherRow{"OneNameAStartWithoutAFieldCode", "[Desktop Entry]\nType=Application\nExec=sh\n", true,
                    numberedNames(9),
                    {{numberedNames(DropActions::MostStarts, {"gio", "launch", "@/program.desktop"}), ""}},
                    DropAnswer::Partial, 0},
        LauncherRow{"EveryNameInOneStartForPercentBigF", Application, true, numberedNames(300),
                    {{numberedNames(300, {"gio", "launch", "@/program.desktop"}), ""}}, DropAnswer::Done, 0}),
    rowName<LauncherRow>);

// RunExplorer and the clipboard viewer ---------------------------------------

struct ButtonRow
{
    const char *name;
    // A pointer to the member function to call, so that one test body serves both buttons. Only
    // actions without parameters or result fit this type.
    void (DropActions::*action)();
    Argv argv;
};

void PrintTo(const ButtonRow &row, std::ostream *os)
{
    *os << escaped(row.argv.front());
}

class ButtonStarts : public testing::TestWithParam<ButtonRow>, public DropFixture
{
};

// Both actions ignore the associations: txt is recorded beforehand just to show that it changes
// nothing in the started vector.
TEST_P(ButtonStarts, StandInWithFixedArguments)
{
    associate("txt", Editor);

    (actions.*GetParam().action)();

    EXPECT_EQ(starter.starts, (std::vector<StartCall>{{GetParam().argv, ""}}));
    EXPECT_TRUE(clipboard.texts.empty());
}

INSTANTIATE_TEST_SUITE_P(dropactions, ButtonStarts,
    testing::Values(
        ButtonRow{"ExplorerOpensStartDirNotTheDroppedFolder", &DropActions::RunExplorer, {"xdg-open", StartDirectory}},
        ButtonRow{"ViewerTakesNoArguments", &DropActions::RunClipboardViewer, {"xclipboard"}}),
    rowName<ButtonRow>);

// OpenDosPrompt on real folders -----------------------------------------------

// Names below are relative to a fresh temporary directory holding the folder
// "doc" with the files "doc/readme", "doc/a.c" and "doc/README.md", the
// folders "old.bak" and "with blank \xff", and "doclink", a link to "doc".
class TempTree
{
public:
    // Uses EXPECT and not ASSERT because the fatal assertions return from the function, which a
    // constructor does not allow. A failed step is therefore reported while the remaining ones
    // still run.
    TempTree()
    {
        EXPECT_TRUE(dir.isValid());
        root = local(dir.path());
        QDir d(dir.path());
        EXPECT_TRUE(d.mkdir(QStringLiteral("doc")));
        EXPECT_TRUE(d.mkdir(QStringLiteral("old.bak")));
        // Qt would turn the byte that is not UTF-8 into U+FFFD.
        EXPECT_EQ(::mkdir((root + "/with blank \xff").c_str(), 0755), 0);
        // Opening for writing is enough to create the file. It stays empty, as only its being
        // there and being no folder matters to the tests.
        QFile readme(dir.filePath(QStringLiteral("doc/readme")));
        EXPECT_TRUE(readme.open(QIODevice::WriteOnly));
        QFile program(dir.filePath(QStringLiteral("doc/a.c")));
        EXPECT_TRUE(program.open(QIODevice::WriteOnly));
        QFile markdown(dir.filePath(QStringLiteral("doc/README.md")));
        EXPECT_TRUE(markdown.open(QIODevice::WriteOnly));
        // The link's target is relative and is resolved from the folder that holds the link, so it
        // reaches the doc created above.
        EXPECT_EQ(::symlink("doc", (root + "/doclink").c_str()), 0);
    }

    // "@" stands for the temporary directory.
    std::string expand(const std::string &name) const
    {
        std::string result = name;
        // Only the first "@" is replaced, which is enough for names that begin with it. Names
        // without one, such as "/" or "memo.txt", come back unchanged.
        const std::size_t at = result.find('@');
        if (at != std::string::npos)
            result.replace(at, 1, root);
        return result;
    }

    // Owns the folder on the disk and removes it with its contents when the fixture goes. From
    // then on root names a folder that is gone.
    QTemporaryDir dir;
    std::string root;
};

struct DosRow
{
    const char *name;
    std::string droppedName;
    // The working directory expected for the terminal, ending in a slash. Rows of the suite that
    // starts nothing leave it empty, since it is not read there.
    std::string folder;
};

void PrintTo(const DosRow &row, std::ostream *os)
{
    *os << escaped(row.droppedName);
}

// The real folders, with only the system's choice of terminal and xterm
// installed.
class DosFixture : public DropFixture, public TempTree
{
protected:
    // A terminal found on the machine running the tests would change which program is started, so
    // the programs to be found are named here.
    OwnPrograms programs{"x-terminal-emulator", "xterm"};
};

class DosPromptOpens : public testing::TestWithParam<DosRow>, public DosFixture
{
};

// The folder reaches the terminal as its working directory; the argument vector holds the program
// alone.
TEST_P(DosPromptOpens, TerminalInTheFolder)
{
    actions.OpenDosPrompt(expand(GetParam().droppedName));

    EXPECT_EQ(starter.starts, (std::vector<StartCall>{{{"x-terminal-emulator"}, expand(GetParam().folder)}}));
    EXPECT_TRUE(clipboard.texts.empty());
}

// A name that is a folder is taken whole and gets a slash, so "/" becomes "//". Any other name is
// cut behind its last slash: "@/doc/memo.txt" gives "@/doc/" although memo.txt was never created.
// Whether something is a folder is asked of the disk, as old.bak has an extension and readme has
// none.
INSTANTIATE_TEST_SUITE_P(dropactions, DosPromptOpens,
    testing::Values(
        DosRow{"FileGivesItsFolder", "@/doc/memo.txt", "@/doc/"},
        DosRow{"FolderGivesItself", "@/doc", "@/doc/"},
        DosRow{"FolderWithBlanksAndHighBytes", "@/with blank \xff", "@/with blank \xff/"},
        DosRow{"FolderWithAnExtensionGivesItself", "@/old.bak", "@/old.bak/"},
        DosRow{"FileWithoutExtensionGivesItsFolder", "@/doc/readme", "@/doc/"},
        DosRow{"FileWithOneLetterExtensionGivesItsFolder", "@/doc/a.c", "@/doc/"},
        DosRow{"FileWithTwoLetterExtensionGivesItsFolder", "@/doc/README.md", "@/doc/"},
        DosRow{"LinkToAFolderGivesItself", "@/doclink", "@/doclink/"},
        DosRow{"RootGivesDoubleSlash", "/", "//"}),
    rowName<DosRow>);

class DosPromptStartsNothing : public testing::TestWithParam<DosRow>, public DosFixture
{
};

// The folder is checked before any terminal is tried, so not even a failed attempt may be
// recorded.
TEST_P(DosPromptStartsNothing, WhenTheFolderIsNoDirectory)
{
    actions.OpenDosPrompt(expand(GetParam().droppedName));

    EXPECT_TRUE(starter.starts.empty());
    EXPECT_TRUE(clipboard.texts.empty());
}

// The second row cuts to "@/doc/a.c/", which exists only as a file, and the third has no slash
// from which a folder could be taken.
INSTANTIATE_TEST_SUITE_P(dropactions, DosPromptStartsNothing,
    testing::Values(
        DosRow{"FolderDoesNotExist", "@/missing/memo.txt", ""},
        DosRow{"AFileStandsWhereTheFolderWould", "@/doc/a.c/memo.txt", ""},
        DosRow{"NameWithoutSlash", "memo.txt", ""}),
    rowName<DosRow>);

struct FallbackRow
{
    const char *name;
    // The programs whose start the recording starter reports as failed. The attempt is recorded
    // all the same, which lets the test see the order of the tries.
    std::set<std::string> failing;
    Argv programs;
};

void PrintTo(const FallbackRow &row, std::ostream *os)
{
    *os << row.failing.size() << " failing";
}

class DosPromptTerminal : public testing::TestWithParam<FallbackRow>, public DosFixture
{
};

// Each further try must use the same folder as the first, so the expected calls differ in nothing
// but the program.
TEST_P(DosPromptTerminal, FallsBackInTheSameFolder)
{
    starter.failing = GetParam().failing;
    actions.OpenDosPrompt(root + "/doc/memo.txt");

    std::vector<StartCall> expected;
    for (const std::string &program : GetParam().programs)
        expected.push_back({{program}, root + "/doc/"});
    EXPECT_EQ(starter.starts, expected);
}

// In the last row both terminals fail, and the list ends after xterm: no program is tried a second
// time.
INSTANTIATE_TEST_SUITE_P(dropactions, DosPromptTerminal,
    testing::Values(
        FallbackRow{"PreferredTerminalStartsAlone", {}, {"x-terminal-emulator"}},
        FallbackRow{"FailedPreferredTerminalFallsBackToXterm", {"x-terminal-emulator"}, {"x-terminal-emulator", "xterm"}},
        FallbackRow{"BothFailingTriesEachOnce", {"x-terminal-emulator", "xterm"}, {"x-terminal-emulator", "xterm"}}),
    rowName<FallbackRow>);

// The terminal the user asked for opens first: the one chosen in the menu,
// then TERMINAL. A chosen one that is gone is told once on stderr, however
// many drops, and the next opens.
struct AskedRow
{
    const char *name;
    const char *chosen;
    // The value of TERMINAL during the test; nullopt stands for a variable that is not set, which
    // is not the same as an empty one.
    std::optional<std::string> variable;
    // The vector of the first start, with "@" for the temporary folder. Kitty gets its folder as
    // an argument, there without the closing slash that the working directory has.
    Argv first;
    bool told;
};

void PrintTo(const AskedRow &row, std::ostream *os)
{
    *os << row.chosen;
}

class DosPromptAsked : public testing::TestWithParam<AskedRow>, public DropFixture, public TempTree
{
protected:
    // wezterm and alacritty are left out on purpose of the rows: they play the terminal that was
    // asked for but cannot be found.
    OwnPrograms programs{"x-terminal-emulator", "kitty", "my term", "xterm"};
};

// Drops twice with the same preferences. The second start must equal the first, and the message
// about a missing choice must not come again.
TEST_P(DosPromptAsked, OpensFirst)
{
    const AskedRow &row = GetParam();
    EnvironmentGuard variable("TERMINAL", row.variable);
    Preferences preferences;
    preferences.Terminal = QString::fromUtf8(row.chosen);
    actions.SetPreferences(preferences);

    testing::internal::CaptureStderr();
    // The two names differ but lie in the same folder, so both drops are expected to give
    // identical starts.
    actions.OpenDosPrompt(root + "/doc/memo.txt");
    actions.OpenDosPrompt(root + "/doc/readme");
    const std::string said = testing::internal::GetCapturedStderr();

    Argv first;
    for (const std::string &arg : row.first)
        first.push_back(expand(arg));
    ASSERT_EQ(starter.starts.size(), 2U);
    EXPECT_EQ(starter.starts[0], (StartCall{first, root + "/doc/"}));
    EXPECT_EQ(starter.starts[1], starter.starts[0]);
    // Comparing the whole text, not searching in it, is what proves that the line comes once for
    // two drops and that the other rows print nothing.
    EXPECT_EQ(said,
              row.told ? "pelmoru: 選んだ端末 " + std::string(row.chosen) + " が見つかりません: 自動で選びます\n" : "");
}

// A missing choice from the menu is told, a missing one from TERMINAL is passed over silently. The
// value "my term" is looked up as one program name and not split into a program and an argument.
INSTANTIATE_TEST_SUITE_P(dropactions, DosPromptAsked,
    testing::Values(
        AskedRow{"NothingAskedGivesTheSystemChoice", "", std::nullopt, {"x-terminal-emulator"}, false},
        AskedRow{"VariableKnownWithItsOption", "", "kitty", {"kitty", "--directory", "@/doc"}, false},
        AskedRow{"VariableWithABlankIsOneProgram", "", "my term", {"my term"}, false},
        AskedRow{"VariableNotOnPath", "", "wezterm", {"x-terminal-emulator"}, false},
        AskedRow{"ChosenBeforeTheVariable", "kitty", "my term", {"kitty", "--directory", "@/doc"}, false},
        AskedRow{"ChosenGoneToldOnceSystemChoiceOpens", "wezterm", std::nullopt, {"x-terminal-emulator"}, true},
        AskedRow{"ChosenGoneTheVariableOpens", "alacritty", "my term", {"my term"}, true}),
    rowName<AskedRow>);

// CopyNameToClipboard ---------------------------------------------------------

struct ClipRow
{
    const char *name;
    std::string droppedName;
    // The name's bytes followed by CR LF, with nothing quoted or trimmed: "/x/a\n" becomes
    // "/x/a\n\r\n".
    std::string text;
};

void PrintTo(const ClipRow &row, std::ostream *os)
{
    *os << escaped(row.droppedName);
}

class ClipboardGets : public testing::TestWithParam<ClipRow>, public DropFixture
{
};

// One text is expected and no start, so copying a name does not open it as well.
TEST_P(ClipboardGets, NameAndCrLf)
{
    actions.CopyNameToClipboard(GetParam().droppedName);

    EXPECT_EQ(clipboard.texts, (std::vector<std::string>{GetParam().text}));
    EXPECT_TRUE(starter.starts.empty());
}

INSTANTIATE_TEST_SUITE_P(dropactions, ClipboardGets,
    testing::Values(
        ClipRow{"PlainName", "/doc/memo.txt", "/doc/memo.txt\r\n"},
        ClipRow{"NameWithBlanks", "/my docs/memo v2.txt", "/my docs/memo v2.txt\r\n"},
        ClipRow{"NameNotUtf8", "/x/\xff\x82\xa0", "/x/\xff\x82\xa0\r\n"},
        ClipRow{"NameEndingInLineFeed", "/x/a\n", "/x/a\n\r\n"}),
    rowName<ClipRow>);

// Without an association, on real files ------------------------------------

// "@" stands for a temporary folder holding an executable "tool.bin", a
// document "memo.pdf", an executable desktop entry "app.desktop" and the
// folder "docs.d".
class UnassociatedTree : public TempTree
{
public:
    // TempTree is built first, so root is already set when the files are made in it.
    UnassociatedTree()
    {
        make("tool.bin", 0755);
        make("memo.pdf", 0644);
        make("app.desktop", 0755);
        EXPECT_EQ(::mkdir((root + "/docs.d").c_str(), 0755), 0);
    }

    // The mode is set with chmod after writing, because the mode given when a file is created is
    // narrowed by the umask. The first line makes the file a script, so with mode 0755 it is
    // something the system could run.
    void make(const std::string &name, mode_t mode)
    {
        writeBytes(root + "/" + name, "#!/bin/sh\n");
        EXPECT_EQ(::chmod((root + "/" + name).c_str(), mode), 0);
    }
};

struct UnassociatedRow
{
    const char *name;
    std::string droppedName;
    Argv argv;
};

void PrintTo(const UnassociatedRow &row, std::ostream *os)
{
    *os << escaped(row.droppedName);
}

class UnassociatedNameOpens : public testing::TestWithParam<UnassociatedRow>,
                              public DropFixture,
                              public UnassociatedTree
{
};

// An association for txt is recorded although no row uses it: the lookup must run through a filled
// table, find nothing, and only then judge the file itself.
TEST_P(UnassociatedNameOpens, AsTheDesktopWould)
{
    const UnassociatedRow &row = GetParam();
    associate("txt", Editor);
    actions.RunAssociatedProgram(expand(row.droppedName));

    Argv expected;
    for (const std::string &arg : row.argv)
        expected.push_back(expand(arg));
    EXPECT_EQ(starter.starts, (std::vector<StartCall>{{expected, ""}}));
}

// Being executable is not enough to be started directly. tool.bin is, but docs.d is a folder and
// app.desktop a desktop entry, so both go to xdg-open in spite of their 0755 mode, as does a name
// that no longer exists.
INSTANTIATE_TEST_SUITE_P(dropactions, UnassociatedNameOpens,
    testing::Values(
        UnassociatedRow{"AnExecutableFileIsStartedItself", "@/tool.bin", {"@/tool.bin"}},
        UnassociatedRow{"ADocumentGoesToXdgOpenAsOneArgument", "@/memo.pdf", {"xdg-open", "@/memo.pdf"}},
        UnassociatedRow{"AnExecutableDesktopEntryIsNeverRunByPelmoru", "@/app.desktop", {"xdg-open", "@/app.desktop"}},
        UnassociatedRow{"AFolderGoesToXdgOpen", "@/docs.d", {"xdg-open", "@/docs.d"}},
        UnassociatedRow{"ANameThatIsGoneGoesToXdgOpen", "@/gone.bin", {"xdg-open", "@/gone.bin"}}),
    rowName<UnassociatedRow>);

// The answer of a drop ---------------------------------------------------------

struct AnswerRow
{
    const char *name;
    DropPage page;
    // The program recorded for .txt; none when empty.
    std::string program;
    std::string droppedName;
    DropAnswer::Kind kind;
    // What could not be used: the program on the Exe page, the folder with its closing slash on
    // the Dos page. Empty when the drop is done.
    std::string what;
    int error;
};

class DropAnswers : public testing::TestWithParam<AnswerRow>, public DropFixture, public UnassociatedTree
{
};

// Sends one name through the whole way from URI list to answer, and checks that the answer and the
// line on stderr tell the same failure.
TEST_P(DropAnswers, WhetherAnythingCouldStart)
{
    const AnswerRow &row = GetParam();
    if (!row.program.empty())
        associate("txt", expand(row.program));
    // Percent-encodes the path but leaves the slashes, which keep their meaning in the URI. The
    // folder's own path is encoded too, as it may hold characters a URI does not allow.
    const std::string uri
        = "file://" + QByteArray::fromStdString(expand(row.droppedName)).toPercentEncoding("/").toStdString();

    testing::internal::CaptureStderr();
    const DropAnswer answer = dropList(actions, uri + "\r\n", row.page);
    const std::string stderrText = testing::internal::GetCapturedStderr();

    EXPECT_EQ(answer.kind, row.kind);
    EXPECT_EQ(answer.what, expand(row.what));
    EXPECT_EQ(answer.error, row.error);
    EXPECT_EQ(answer.leftOut, 0);
    // The wording depends on the page: one says that no terminal can be opened in the folder, the
    // other that the program cannot be started. The reason is the system's text for the expected
    // errno, so the test does not hold its wording fixed.
    if (row.kind == DropAnswer::Failed) {
        // One line for the failed start, with the system's words for the error.
        const std::string verb = row.page == DropPage::Dos ? " で端末を開けません: " : " を起動できません: ";
        EXPECT_EQ(stderrText,
                  "pelmoru: " + expand(row.what) + verb + std::generic_category().message(row.error) + "\n");
    } else {
        EXPECT_EQ(stderrText, "");
    }
}

// A program with a slash is checked where it stands, a bare name such as sh is looked up on PATH.
// A file without the execute bit and a folder both give EACCES, while a file used as a folder
// gives ENOTDIR.
INSTANTIATE_TEST_SUITE_P(dropactions, DropAnswers,
    testing::Values(
        AnswerRow{"AProgramThatExistsIsDone", DropPage::Exe, "@/tool.bin", "@/a.txt", DropAnswer::Done, "", 0},
        AnswerRow{"AProgramFoundOnPathIsDone", DropPage::Exe, "sh", "@/a.txt", DropAnswer::Done, "", 0},
        AnswerRow{"AMissingProgramFails", DropPage::Exe, "@/missing", "@/a.txt", DropAnswer::Failed, "@/missing",
                  ENOENT},
        AnswerRow{"AProgramNotOnPathFails", DropPage::Exe, "no-such-program-here", "@/a.txt", DropAnswer::Failed,
                  "no-such-program-here", ENOENT},
        AnswerRow{"AProgramThatIsNotExecutableFails", DropPage::Exe, "@/memo.pdf", "@/a.txt", DropAnswer::Failed,
                  "@/memo.pdf", EACCES},
        AnswerRow{"AFolderAsTheProgramFails", DropPage::Exe, "@/docs.d", "@/a.txt", DropAnswer::Failed, "@/docs.d",
                  EACCES},
        AnswerRow{"AnExecutableWithoutAssociationIsDone", DropPage::Exe, "", "@/tool.bin", DropAnswer::Done, "", 0},
        AnswerRow{"ClipIsDone", DropPage::Clip, "", "@/memo.pdf", DropAnswer::Done, "", 0},
        AnswerRow{"AFolderThatIsGoneFails", DropPage::Dos, "", "@/gone/memo.txt", DropAnswer::Failed, "@/gone/",
                  ENOENT},
        AnswerRow{"AFileInThePlaceOfTheFolderFails", DropPage::Dos, "", "@/tool.bin/memo.txt", DropAnswer::Failed,
                  "@/tool.bin/", ENOTDIR}),
    rowName<AnswerRow>);

// The check that yields the Failed answer does not replace the start: the call is handed over all
// the same and must be recorded with both arguments.
TEST(dropactions, AFailedAnswerStillHandsTheStartToTheStarter)
{
    DropFixture fixture;
    fixture.associate("txt", "/nonexistent/program");
    testing::internal::CaptureStderr();
    const DropAnswer answer = dropList(fixture.actions, "file:///doc/a.txt\r\n", DropPage::Exe);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer.kind, DropAnswer::Failed);
    EXPECT_EQ(fixture.starter.starts, (std::vector<StartCall>{{{"/nonexistent/program", "/doc/a.txt"}, ""}}));
}

// A list beyond MostUriListBytes is refused whole, with a line that says so.
struct SizeRow
{
    const char *name;
    // The exact length of the list. It must not be less than the URI line the test begins with, or
    // resizing would cut that line short.
    std::size_t bytes;
    bool acts;
};

class DropOfSize : public testing::TestWithParam<SizeRow>, public DropFixture
{
};

// Pads a list with one valid name to the wanted length, so that its size is the only thing that
// differs between the rows.
TEST_P(DropOfSize, IsRefusedBeyondTheBound)
{
    std::string list = "file:///doc/a.txt\r\n";
    // The filling forms a second line beginning with "#", which a URI list treats as a comment. It
    // adds bytes but no names, and the line below closes it with a line feed.
    list.resize(GetParam().bytes, '#');
    list.back() = '\n';
    for (const DropPage page : {DropPage::Exe, DropPage::Clip, DropPage::Dos}) {
        testing::internal::CaptureStderr();
        const DropAnswer answer = dropList(actions, list, page);
        const std::string told = testing::internal::GetCapturedStderr();
        // Only None means that the list was refused. The kind is not compared further, because a
        // start for /doc/a.txt may succeed or fail with the programs and folders of the machine.
        EXPECT_EQ(answer.kind != DropAnswer::None, GetParam().acts);
        EXPECT_EQ(told.find("pelmoru: " + std::to_string(GetParam().bytes) + " バイトのドロップは受け付けません")
                      != std::string::npos,
                  !GetParam().acts)
            << told;
    }
    // Of the three pages only Clip copies, so an accepted list leaves one text after the loop and
    // a refused one leaves none.
    EXPECT_EQ(clipboard.texts.size(), GetParam().acts ? 1u : 0u);
}

// The bound itself is still accepted; the next byte is the first that is too many.
INSTANTIATE_TEST_SUITE_P(dropactions, DropOfSize,
    testing::Values(SizeRow{"AtTheBoundActs", MostUriListBytes, true},
                    SizeRow{"OneByteBeyondIsRefused", MostUriListBytes + 1, false}),
    rowName<SizeRow>);

// A drop's list: intake and dispatch ---------------------------------------------

enum class Mode { Exe, Clip, Dos };

struct DispatchRow
{
    const char *name;
    Mode mode;
    // How many local names the list gets. It may be at most three, the length of the folder and
    // file tables in the test.
    int names;
    // Appends names that are not local after the local ones.
    bool remoteTail = false;
};

void PrintTo(const DispatchRow &row, std::ostream *os)
{
    // Indexed by the value of Mode, so the order must stay that of its enumerators.
    static const char *const modes[] = {"EXE", "CLIP", "DOS"};
    *os << modes[int(row.mode)] << ", " << row.names << " local" << (row.remoteTail ? " then remote" : "");
}

class DropDispatches : public testing::TestWithParam<DispatchRow>, public DropFixture, public TempTree
{
public:
    // The three folders must exist, as the Dos page opens a terminal only in a real one. The files
    // themselves are not needed, because a name that is gone still leads to its folder and its
    // association.
    DropDispatches()
    {
        associate("txt", Editor);
        QDir d(dir.path());
        EXPECT_TRUE(d.mkdir(QStringLiteral("one")));
        EXPECT_TRUE(d.mkdir(QStringLiteral("two")));
        EXPECT_TRUE(d.mkdir(QStringLiteral("three")));
    }
};

// Builds the list while remembering the last local name and its folder, then expects the page's
// action for that name alone. With three names this is /three/c.txt under the temporary folder;
// with one it is /one/a memo.txt.
TEST_P(DropDispatches, OnlyTheLastNameToTheModesAction)
{
    const DispatchRow &row = GetParam();
    const std::vector<std::string> folders = {"/one/", "/two/", "/three/"};
    const std::vector<std::string> files = {"a memo.txt", "b.txt", "c.txt"};
    std::string uriList;
    std::string last;
    std::string lastFolder;
    for (int i = 0; i < row.names; ++i) {
        // The blank in "a memo.txt" travels as %20 and must be a blank again in the started
        // argument.
        uriList += "file://" + root + folders[i]
            + QByteArray::fromStdString(files[i]).toPercentEncoding("/").toStdString() + "\r\n";
        last = root + folders[i] + files[i];
        lastFolder = root + folders[i];
    }
    // One name has another scheme, the other a file URI with a foreign host. Both stand last, so
    // taking the last line without asking whether it is local would fail the row.
    if (row.remoteTail)
        uriList += "sftp://host" + root + "/one/z.txt\r\nfile://otherhost" + root + "/two/w.txt\r\n";
    const DropPage page = row.mode == Mode::Clip ? DropPage::Clip
        : row.mode == Mode::Dos                  ? DropPage::Dos
                                                 : DropPage::Exe;

    EXPECT_NE(dropList(actions, uriList, page).kind, DropAnswer::None);
    std::vector<StartCall> expectedCalls;
    std::vector<std::string> expectedClipboard;
    // Each case fills only one of the two expectations. The other stays empty and is compared too,
    // which shows that a page does not do another page's work.
    switch (row.mode) {
    case Mode::Exe:
        expectedCalls = {{{Editor, last}, ""}};
        break;
    case Mode::Clip:
        expectedClipboard = {last + "\r\n"};
        break;
    case Mode::Dos:
        expectedCalls = {{{"x-terminal-emulator"}, lastFolder}};
        break;
    }
    EXPECT_EQ(starter.starts, expectedCalls);
    EXPECT_EQ(clipboard.texts, expectedClipboard);
}

INSTANTIATE_TEST_SUITE_P(dropactions, DropDispatches,
    testing::Values(
        DispatchRow{"ExeOpensOneName", Mode::Exe, 1},
        DispatchRow{"ExeOpensLastOfThree", Mode::Exe, 3},
        DispatchRow{"ClipCopiesOneName", Mode::Clip, 1},
        DispatchRow{"ClipCopiesLastOfThree", Mode::Clip, 3},
        DispatchRow{"DosOpensFolderOfOneName", Mode::Dos, 1},
        DispatchRow{"DosOpensFolderOfLastOfThree", Mode::Dos, 3},
        DispatchRow{"ExeIgnoresRemoteNamesAfterLast", Mode::Exe, 3, true},
        DispatchRow{"ClipIgnoresRemoteNamesAfterLast", Mode::Clip, 3, true},
        DispatchRow{"DosIgnoresRemoteNamesAfterLast", Mode::Dos, 3, true}),
    rowName<DispatchRow>);

struct NothingRow
{
    const char *name;
    Mode mode;
    std::string uriList;
};

void PrintTo(const NothingRow &row, std::ostream *os)
{
    *os << escaped(row.uriList);
}

class DropWithoutLocalName : public testing::TestWithParam<NothingRow>, public DropFixture, public TempTree
{
};

// A list without a usable name must answer like a default DropAnswer and leave starts, clipboard
// and settings text as they were.
TEST_P(DropWithoutLocalName, DoesNothingAtAll)
{
    const NothingRow &row = GetParam();
    associate("txt", Editor);
    // Taken after the association is recorded, so that only a change made by the drop itself would
    // show.
    const std::string settingsBefore = settings.Lines().Text();
    const DropPage page = row.mode == Mode::Clip ? DropPage::Clip
        : row.mode == Mode::Dos                  ? DropPage::Dos
                                                 : DropPage::Exe;

    EXPECT_EQ(dropList(actions, row.uriList, page), DropAnswer());

    EXPECT_TRUE(starter.starts.empty());
    EXPECT_TRUE(clipboard.texts.empty());
    EXPECT_EQ(settings.Lines().Text(), settingsBefore);
}

// In the last row %00 decodes to a NUL byte, which no file name can hold. Passing it on would cut
// the name to "/a" wherever it is read as a C string, so the name counts as none.
INSTANTIATE_TEST_SUITE_P(dropactions, DropWithoutLocalName,
    testing::Values(
        NothingRow{"ExeRemoteOnly", Mode::Exe, "sftp://host/a.txt\r\nsmb://server/b.txt\r\n"},
        NothingRow{"ClipRemoteOnly", Mode::Clip, "http://example.org/a.txt\r\n"},
        NothingRow{"DosOtherHostOnly", Mode::Dos, "file://otherhost/tmp/a.txt\r\n"},
        NothingRow{"ClipEmptyList", Mode::Clip, ""},
        NothingRow{"DosCommentsOnly", Mode::Dos, "# nothing here\r\n\r\n"},
        NothingRow{"ExeNulNameOnly", Mode::Exe, "file:///a%00.txt\r\n"}),
    rowName<NothingRow>);

} // namespace
