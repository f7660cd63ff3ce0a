/*
 * Checks how a desktop entry is judged, turned into a "gio launch" argument vector and started.
 * Rows describe files with "@" for the test's folder; the Files helper creates them and removes
 * them with the test. The middle tests run the real gio tool, with a recorder program in place of
 * the application, and read back the records it leaves. The last ones narrow PATH to provoke
 * refusals, and one goes through DropActions, whose late answer arrives through the Qt event loop;
 * main therefore creates an application object before the tests run.
 */
#include "tests/fakes.h"
#include "tests/testbytes.h"
#include "tests/testrows.h"
#include "actions/dropactions.h"
#include "actions/launchers.h"
#include "actions/programlookup.h"
#include "actions/spawnstarter.h"
#include "settings/associations.h"
#include "settings/settings.h"
#include "settings/usererror.h"
#include "tests/environment.h"
#include "tests/eventloop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Argv = std::vector<std::string>;

// The program that writes down how it was started (tests/tools/recorder.cpp).
constexpr char Recorder[] = RECORDER_PATH;

// LauncherCommand -----------------------------------------------------------------

struct CommandRow
{
    const char *name;
    std::string launcher;
    Argv names;
    // The complete vector expected, beginning with the tool itself. Comparing it element by
    // element shows that a name stays one argument, with no quoting added.
    Argv argv;
};

void PrintTo(const CommandRow &row, std::ostream *os)
{
    for (const std::string &name : row.names)
        *os << escaped(name) << " ";
}

class LauncherCommandIs : public testing::TestWithParam<CommandRow>
{
};

TEST_P(LauncherCommandIs, AnArgumentVectorOfPaths)
{
    EXPECT_EQ(LauncherCommand(GetParam().launcher, GetParam().names), GetParam().argv);
}

INSTANTIATE_TEST_SUITE_P(launchers, LauncherCommandIs,
    testing::Values(
        CommandRow{"OneName", "/usr/share/applications/edit.desktop", {"/doc/memo.txt"},
                   {"gio", "launch", "/usr/share/applications/edit.desktop", "/doc/memo.txt"}},
        CommandRow{"EveryNameInOrder", "/a/e.desktop", {"/d/b.txt", "/d/a.txt"},
                   {"gio", "launch", "/a/e.desktop", "/d/b.txt", "/d/a.txt"}},
        CommandRow{"ShellCharactersStayInTheirArgument", "/a/e.desktop", {"/d/$(rm -rf ~); `x` |&'\".txt"},
                   {"gio", "launch", "/a/e.desktop", "/d/$(rm -rf ~); `x` |&'\".txt"}},
        CommandRow{"ARelativeNameIsNeverAnOption", "e.desktop", {"--help", "-x.txt"},
                   {"gio", "launch", "./e.desktop", "./--help", "./-x.txt"}},
        CommandRow{"ARelativeNameIsNeverAUri", "/a/e.desktop", {"http://example.org/x.txt"},
                   {"gio", "launch", "/a/e.desktop", "./http://example.org/x.txt"}},
        CommandRow{"BytesThatAreNotUtf8", "/a/e.desktop", {"/d/\xff\x82.txt"},
                   {"gio", "launch", "/a/e.desktop", "/d/\xff\x82.txt"}}),
    rowName<CommandRow>);

// Files made for a test, in a fresh folder.
class Files
{
public:
    Files()
    {
        // An EXPECT, because GoogleTest's ASSERT macros return from the function and cannot be
        // used in a constructor. A failure is recorded, but the test goes on.
        EXPECT_TRUE(m_dir.isValid());
        root = QFile::encodeName(m_dir.path()).toStdString();
    }

    // Creates or overwrites a file below root and returns its full path. The parent folder must
    // exist.
    std::string write(const std::string &name, const std::string &text, mode_t mode = 0644)
    {
        const std::string path = root + "/" + name;
        // The temporary stream closes at the end of this statement, so the text is on file before
        // the mode changes and before another process reads it.
        std::ofstream(path, std::ios::binary) << text;
        // Set afterwards so that the umask has no say in the mode, and so that modes without write
        // permission, such as 0444 or 0, can still be given to a file with content.
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        return path;
    }

    std::string folder(const std::string &name)
    {
        const std::string path = root + "/" + name;
        // Fails if the folder already exists, so a test can ask for a name only once.
        EXPECT_EQ(::mkdir(path.c_str(), 0755), 0);
        return path;
    }

    // "@" stands for the folder.
    std::string expand(std::string text) const
    {
        // The search resumes behind the inserted path, so an "@" inside root is not expanded
        // again. With root /tmp/x, "@/a" becomes "/tmp/x/a" and the search goes on at index 6.
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + root.size()))
            text.replace(at, 1, root);
        return text;
    }

    // The folder's path in file system bytes, without a slash at its end; callers add "/"
    // themselves and cut root.size() + 1 characters to get a relative name.
    std::string root;

private:
    // Deletes the folder and its content when destroyed, so paths handed out are good only while
    // this object lives.
    QTemporaryDir m_dir;
};

// Ends with a line break so that rows can append further keys, such as TryExec or Hidden, to the
// same group.
const std::string AnApplication = "[Desktop Entry]\nType=Application\nName=Edit\nExec=/bin/true %f\n";

// LauncherError and CheckProgramToRegister on real files --------------------------

struct FileRow
{
    const char *name;
    // The file made at "@/p" (none when empty), its mode, and the program
    // checked.
    std::string text;
    mode_t mode;
    // Either a path starting with "@" or a bare name to be looked up on PATH. A row with text
    // needs the "@/name" form, as the file is created under that name.
    std::string program;
    bool registrable;
};

void PrintTo(const FileRow &row, std::ostream *os)
{
    *os << escaped(row.program);
}

class ProgramToRegister : public testing::TestWithParam<FileRow>, public Files
{
};

TEST_P(ProgramToRegister, IsAProgramOrALauncher)
{
    const FileRow &row = GetParam();
    const std::string program = expand(row.program);
    // write puts root in front again, so the root and its slash are cut off first: "@/tool" is
    // expanded and then passed as "tool".
    if (!row.text.empty())
        write(program.substr(root.size() + 1), row.text, row.mode);
    if (row.registrable) {
        EXPECT_NO_THROW(CheckProgramToRegister(program));
        return;
    }
    try {
        // Reaching the next line means that nothing was thrown, which is the failure here. An
        // exception of another type is not caught and fails the test through GoogleTest.
        CheckProgramToRegister(program);
        ADD_FAILURE() << "registered";
    } catch (const UserError &error) {
        // The box names the file.
        EXPECT_NE(error.text().indexOf(QString::fromStdString(program)), -1) << error.what();
    }
}

// Entries are judged by their content rather than by the execute bit: an application passes with
// 0644, and a link entry fails even with 0755. Other files need to be executable. An entry without
// Exec passes only in the row that sets DBusActivatable.
INSTANTIATE_TEST_SUITE_P(launchers, ProgramToRegister,
    testing::Values(
        FileRow{"AnExecutableFile", "#!/bin/sh\n", 0755, "@/tool", true},
        FileRow{"AProgramOnPath", "", 0, "sh", true},
        FileRow{"AnApplicationEntry", AnApplication, 0644, "@/edit.desktop", true},
        FileRow{"AnExecutableApplicationEntry", AnApplication, 0755, "@/edit.desktop", true},
        FileRow{"ADocument", "# notes\n", 0644, "@/notes.md", false},
        FileRow{"ADocumentOnlyReadable", "x", 0444, "@/photo.jpeg", false},
        FileRow{"AMissingFile", "", 0, "@/missing", false},
        FileRow{"AFolder", "", 0, "@", false},
        FileRow{"ANameNotOnPath", "", 0, "no-such-program-here", false},
        FileRow{"ALinkEntry", "[Desktop Entry]\nType=Link\nURL=https://example.org/\n", 0644, "@/site.desktop",
                false},
        FileRow{"AnExecutableLinkEntry", "[Desktop Entry]\nType=Link\nURL=https://example.org/\n", 0755,
                "@/site.desktop", false},
        FileRow{"ADeletedEntry", AnApplication + "Hidden=true\n", 0644, "@/gone.desktop", false},
        FileRow{"AnEntryWithoutExec", "[Desktop Entry]\nType=Application\nName=E\n", 0644, "@/e.desktop", false},
        FileRow{"AnEntryStartedOverDBus", "[Desktop Entry]\nType=Application\nDBusActivatable=true\n", 0644,
                "@/org.example.E.desktop", true},
        FileRow{"AMissingEntry", "", 0, "@/missing.desktop", false},
        // What GIO checks before it starts an entry.
        FileRow{"AnEntryWhoseProgramIsMissing", "[Desktop Entry]\nType=Application\nExec=no-such-program-here %f\n",
                0644, "@/gone.desktop", false},
        FileRow{"AnEntryWhoseTryExecIsMissing", AnApplication + "TryExec=/nonexistent/program\n", 0644,
                "@/try.desktop", false},
        FileRow{"AnEntryWhoseTryExecIsFound", AnApplication + "TryExec=/bin/true\n", 0644, "@/try.desktop", true},
        FileRow{"AnEntryWithAnUnbalancedQuote", "[Desktop Entry]\nType=Application\nExec=/bin/true 'x %f\n", 0644,
                "@/quote.desktop", false},
        FileRow{"AnEntryWhoseFirstGroupIsAnother", "[Desktop Action new]\nExec=/bin/true\n" + AnApplication, 0644,
                "@/other.desktop", false}),
    rowName<FileRow>);

TEST(launchers, LauncherErrorSaysWhy)
{
    Files files;
    // Zero stands for an entry that can be started; the other results are errno values.
    EXPECT_EQ(LauncherError(files.write("a.desktop", AnApplication)), 0);
    EXPECT_EQ(LauncherError(files.write("l.desktop", "[Desktop Entry]\nType=Link\n")), ENOEXEC);
    EXPECT_EQ(LauncherError(files.root + "/missing.desktop"), ENOENT);
    EXPECT_EQ(LauncherError(files.folder("d.desktop")), EACCES);
    // Root may read a file whatever its mode, so under root the entry with mode 0 is found to be
    // good.
    EXPECT_EQ(LauncherError(files.write("u.desktop", AnApplication, 0)), geteuid() == 0 ? 0 : EACCES);
    std::string missing;
    // A missing entry gives ENOENT as well; the second argument tells the cases apart by receiving
    // the program that TryExec names.
    EXPECT_EQ(LauncherError(files.write("m.desktop", AnApplication + "TryExec=no-such-program-here\n"), &missing),
              ENOENT);
    EXPECT_EQ(missing, "no-such-program-here");
}

// The desktop's launcher tool, for real -----------------------------------------------

// Every record the recorder left in a folder: the working directory and the
// arguments after argv[0].
struct Start
{
    std::string cwd;
    Argv args;

    // Needed for std::set. It compares both fields, as == does, so two starts with equal arguments
    // in different folders stay two elements.
    bool operator<(const Start &other) const { return std::tie(args, cwd) < std::tie(other.args, other.cwd); }
    bool operator==(const Start &) const = default;
};

void PrintTo(const Start &start, std::ostream *os)
{
    *os << "{in " << escaped(start.cwd) << ":";
    for (const std::string &arg : start.args)
        *os << " " << escaped(arg);
    *os << "}";
}

// Expects one subfolder for each start, holding a cwd file and an argv file whose arguments are
// separated by NUL bytes. The result being a set, the order of the starts does not matter and
// equal records count once.
std::set<Start> recordsIn(const std::string &folder)
{
    std::set<Start> starts;
    const QStringList entries = QDir(QFile::decodeName(folder.c_str())).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        const std::string record = folder + "/" + QFile::encodeName(entry).toStdString();
        Start start{readBytes(record + "/cwd"), {}};
        std::string argv = readBytes(record + "/argv");
        // For "r\0--one\0" the first pass takes "r" and moves to index 2, the second takes "--one"
        // and reaches the end. Two NULs in a row give an empty argument, and a last argument
        // without a NUL is taken up to the end.
        for (std::size_t at = 0; at < argv.size();) {
            const std::size_t end = argv.find('\0', at);
            start.args.push_back(argv.substr(at, end - at));
            at = end == std::string::npos ? argv.size() : end + 1;
        }
        // Drops argv[0]. The check matters because a record may be read before its argv is
        // written, and erasing from an empty vector is undefined.
        if (!start.args.empty())
            start.args.erase(start.args.begin());
        starts.insert(start);
    }
    return starts;
}

struct LaunchRow
{
    const char *name;
    // The entry's lines after Type and Name; "@" is the test's folder, "%R"
    // the recorder.
    std::string entry;
    // Each is created as a real file before the launch, so it must start with "@/".
    Argv names;
    // What the recorder is given: each start's folder and arguments.
    std::set<Start> starts;
};

void PrintTo(const LaunchRow &row, std::ostream *os)
{
    *os << escaped(row.entry);
}

class LauncherStarts : public testing::TestWithParam<LaunchRow>, public Files
{
};

// The entry is started by the real "gio launch", on names of real files;
// the recorder stands in for its program, and for the terminal GIO looks for.
TEST_P(LauncherStarts, AsTheDesktopStartsIt)
{
    const LaunchRow &row = GetParam();
    folder("work");
    folder("bin");
    const std::string records = folder("records");
    // Under this name the recorder is what GIO finds when it looks for a terminal, since bin comes
    // first on PATH below.
    ASSERT_EQ(::symlink(Recorder, (root + "/bin/gnome-terminal").c_str()), 0);
    std::string entry = expand("[Desktop Entry]\nType=Application\nName=Recorded\n" + row.entry);
    // Runs after expand, so an "@" in the recorder's path is left alone. The search begins anew
    // each time and ends only because that path contains no %R.
    for (std::size_t at = entry.find("%R"); at != std::string::npos; at = entry.find("%R"))
        entry.replace(at, 2, Recorder);
    const std::string launcher = write("recorded.desktop", entry);
    Argv names;
    for (const std::string &name : row.names)
        names.push_back(write(expand(name).substr(root.size() + 1), "x"));

    // The variables have to be set before Spawn, because the tool and the programs it launches
    // inherit them.
    const EnvironmentGuard recordHere("RECORDER_RECORDS", records);
    const char *path = std::getenv("PATH");
    // The old PATH is copied into the new value before the guard changes the variable. It is kept
    // at the end so that gio itself can still be found.
    const EnvironmentGuard terminalFirst("PATH", root + "/bin:" + (path != nullptr ? path : "/usr/bin:/bin"));
    const int pid = SpawnStarter::Spawn(LauncherCommand(launcher, names), root);
    ASSERT_GT(pid, 0);
    int status = 0;
    // The test collects the child itself, so no event loop is needed here. A status of zero speaks
    // for the tool, not for the programs it launched.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    std::set<Start> expected;
    for (const Start &start : row.starts) {
        Start wanted{expand(start.cwd), {}};
        // %R as a whole argument stands for the recorder's path, as the terminal row needs; other
        // arguments only have "@" expanded.
        for (const std::string &arg : start.args)
            wanted.args.push_back(arg == "%R" ? std::string(Recorder) : expand(arg));
        expected.insert(wanted);
    }
    // The launched programs may still be on their way when the tool has ended.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits for the number of records alone and gives up after 30 seconds. The comparison that
    // follows then reports wrong arguments, missing starts and any surplus start already recorded.
    while (recordsIn(records).size() < expected.size() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(recordsIn(records), expected);
    // The shell row's name contains "touch pwned"; had a shell run it in the entry's working
    // folder, this file would exist.
    EXPECT_NE(::access((root + "/work/pwned").c_str(), F_OK), 0) << "a name reached a shell";
}

// Two names under %f make two starts with one name each, under %F one start with both. The %U row
// expects plain paths for local files. In the terminal row the recorder runs as the terminal, so
// its arguments begin with "--" and the program to run.
INSTANTIATE_TEST_SUITE_P(launchers, LauncherStarts,
    testing::Values(
        LaunchRow{"PercentSmallFStartsOnceAName", "Exec=%R --one %f\nPath=@/work\n", {"@/a b.txt", "@/c.txt"},
                  {{"@/work", {"--one", "@/a b.txt"}}, {"@/work", {"--one", "@/c.txt"}}}},
        LaunchRow{"PercentBigFStartsOnceWithEveryName", "Exec=%R --all %F\nPath=@/work\n", {"@/a b.txt", "@/c.txt"},
                  {{"@/work", {"--all", "@/a b.txt", "@/c.txt"}}}},
        LaunchRow{"PercentBigUGivesEveryName", "Exec=%R %U\nPath=@/work\n", {"@/a.txt", "@/c.txt"},
                  {{"@/work", {"@/a.txt", "@/c.txt"}}}},
        // GIO's own rule: an Exec without a field code gets the names at its end.
        LaunchRow{"WithoutAFieldCodeTheNamesComeLast", "Exec=%R --alone\nPath=@/work\n", {"@/a.txt"},
                  {{"@/work", {"--alone", "@/a.txt"}}}},
        LaunchRow{"ShellCharactersInANameReachNoShell", "Exec=%R %f\nPath=@/work\n",
                  {"@/$(touch pwned); `touch pwned` |& it's \"q\".txt"},
                  {{"@/work", {"@/$(touch pwned); `touch pwned` |& it's \"q\".txt"}}}},
        LaunchRow{"TerminalTrueStartsInATerminal", "Exec=%R --in-terminal %f\nTerminal=true\nPath=@/work\n",
                  {"@/a.txt"}, {{"@/work", {"--", "%R", "--in-terminal", "@/a.txt"}}}}),
    rowName<LaunchRow>);

TEST(launchers, AnEntryWhoseTryExecIsMissingIsRefusedByTheTool)
{
    Files files;
    const std::string launcher = files.write("t.desktop",
                                             "[Desktop Entry]\nType=Application\nName=T\nTryExec=/nonexistent/program\n"
                                             "Exec=/bin/true %f\n");
    // The spawn succeeds because the tool itself can start; the refusal shows only in its exit
    // status.
    const int pid = SpawnStarter::Spawn(LauncherCommand(launcher, {files.write("a.txt", "x")}), files.root);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
}

// A drop whose entry the tool refuses after what GIO checks of an entry (here
// no terminal for Terminal=true): the drop's own answer cannot know it, the
// window is told once the tool has ended with its failure, as the entry's
// Exec refused rather than as a lost child.
TEST(launchers, AnEntryTheToolRefusesIsToldLate)
{
    Files files;
    files.folder("bin");
    // Looked up before PATH is narrowed to a folder that holds nothing but a link to gio. The tool
    // can then be run, but no terminal can be found.
    const std::string gio = FindOnPath("gio");
    ASSERT_FALSE(gio.empty());
    ASSERT_EQ(::symlink(gio.c_str(), (files.root + "/bin/gio").c_str()), 0);
    const EnvironmentGuard noTerminal("PATH", files.root + "/bin");
    const std::string launcher = files.write("t.desktop",
                                             "[Desktop Entry]\nType=Application\nName=T\nTerminal=true\n"
                                             "Exec=/bin/true %f\n");
    // Declared ahead of actions, whose callback writes to it by reference, so it outlives the
    // callback.
    std::optional<DropAnswer> told;
    Settings settings(files.root + "/pelmoru.dat");
    settings.Lines().SetText("nomal\r\n177\r\n322\r\nDATA END\r\n");
    // Ties the txt extension to the entry, so that dropping a.txt below leads to this launcher.
    ASSERT_TRUE(RecordAssociation(settings.Lines(), QStringLiteral("txt"), launcher));
    SpawnStarter starter;
    RecordingClipboard clipboard;
    DropActions actions(settings, starter, clipboard, files.root);
    actions.SetLateAnswer([&told](const DropAnswer &answer) { told = answer; });

    // Done says only that the tool was started; the failure follows as a second answer through the
    // callback.
    EXPECT_EQ(actions.RunAssociatedProgram(files.write("a.txt", "x")).kind, DropAnswer::Done);
    // The starter hears the tool's end from the event loop.
    ASSERT_TRUE(runUntil([&told] { return told.has_value(); }));
    const DropAnswer answer = *told;
    EXPECT_EQ(answer.kind, DropAnswer::Failed);
    // The late answer names the entry, not the dropped a.txt.
    EXPECT_EQ(answer.what, launcher);
    EXPECT_EQ(answer.error, ENOEXEC);
    EXPECT_FALSE(answer.folder);
}

// Without the launcher tool no entry can start: none is registered, and the
// box names the tool.
TEST(launchers, NoLauncherIsRegisteredWithoutTheTool)
{
    Files files;
    const std::string launcher = files.write("edit.desktop", AnApplication);
    // PATH now holds a single empty folder. The entry is sound and names /bin/true by its full
    // path, so the missing tool is the one reason left to refuse it.
    const EnvironmentGuard noTool("PATH", files.folder("bin"));
    try {
        CheckProgramToRegister(launcher);
        ADD_FAILURE() << "registered";
    } catch (const UserError &error) {
        // The blanks around the name make it match as a word of the message, not as part of a
        // path.
        EXPECT_NE(error.text().indexOf(QStringLiteral(" gio ")), -1) << error.what();
    }
}

} // namespace

// InitGoogleTest comes first, as it removes its own options from argv before Qt sees them. The
// application object must exist while the tests run, because the late answer needs an event loop.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
