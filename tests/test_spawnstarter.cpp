/*
 * Starts real programs through SpawnStarter and checks what the child saw, what a failed start
 * leaves behind, and that children are reaped. The recorder writes its arguments, descriptors,
 * directories, session and signal state to the file named by RECORDER_OUT, and readRecord parses
 * that file back. Which children are left is read from /proc. Reaping happens in the Qt event
 * loop, so the tests spin it with runUntil or settled before they look. SpawnedChild holds the
 * temporary tree and checks before and after a test that this process has no children, so a test
 * must not leave one running.
 */
#include "tests/testbytes.h"
#include "tests/testrows.h"
#include "actions/programlookup.h"
#include "actions/spawnstarter.h"
#include "actions/terminals.h"
#include "tests/environment.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Argv = std::vector<std::string>;

// The program that writes down how it was started (tests/tools/recorder.cpp).
constexpr char Recorder[] = RECORDER_PATH;

// One parsed record. Numbers stay as the text that was written; sigblk and sigign are hexadecimal
// masks in which bit n-1 stands for signal n.
struct Record
{
    Argv args;
    std::vector<std::string> fds;
    // A list, so that a child whose environment has PWD twice or not at all is told from one that
    // has it once.
    std::vector<std::string> pwd;
    // The file that ran, resolved, as against args[0], the name it was started under.
    std::string exe;
    std::string cwd;
    std::string pid;
    std::string sid;
    std::string sigblk;
    std::string sigign;
};

// An entry looks like "arg 3\na b\n": key, length in bytes, value, line feed. The length lets a
// value hold blanks, line feeds or any other byte. nullopt means no file or an entry cut short.
std::optional<Record> readRecord(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::stringstream buffer;
    buffer << file.rdbuf();
    const std::string text = buffer.str();

    Record record;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t blank = text.find(' ', at);
        const std::size_t newline = text.find('\n', blank);
        if (blank == std::string::npos || newline == std::string::npos)
            return std::nullopt;
        const std::string key = text.substr(at, blank - at);
        const std::size_t length = std::stoul(text.substr(blank + 1, newline - blank - 1));
        // The line feed behind the value must be there too. For "arg 3\na b\n" newline is 5, and 5
        // + 1 + 3 = 9 is below the size of 10; without the last line feed the size is 9 and the
        // record counts as cut short.
        if (newline + 1 + length >= text.size())
            return std::nullopt;
        std::string value = text.substr(newline + 1, length);
        at = newline + 1 + length + 1;
        if (key == "arg")
            record.args.push_back(value);
        else if (key == "fd")
            record.fds.push_back(value);
        else if (key == "pwd")
            record.pwd.push_back(value);
        else if (key == "exe")
            record.exe = value;
        else if (key == "cwd")
            record.cwd = value;
        else if (key == "pid")
            record.pid = value;
        else if (key == "sid")
            record.sid = value;
        else if (key == "sigblk")
            record.sigblk = value;
        else if (key == "sigign")
            record.sigign = value;
    }
    return record;
}

struct Child
{
    int pid;
    // The letter from /proc; 'Z' is a zombie, ended and not yet waited for.
    char state;
};

// The processes whose parent is this test, from /proc/<pid>/stat.
std::vector<Child> childrenOfThisProcess()
{
    std::vector<Child> children;
    const int self = ::getpid();
    DIR *proc = ::opendir("/proc");
    if (proc == nullptr)
        return children;
    while (const dirent *entry = ::readdir(proc)) {
        const int pid = std::atoi(entry->d_name);
        if (pid <= 0)
            continue;
        std::ifstream file("/proc/" + std::string(entry->d_name) + "/stat");
        std::string stat;
        // A process may end between readdir and this read. The line is then empty, no parenthesis
        // is found, and the entry is skipped.
        std::getline(file, stat);
        // "pid (comm) state ppid ...": comm may hold blanks and parentheses.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        // For "12 (a) b) S 7 ..." the last parenthesis leaves " S 7 ...", so state is 'S' and ppid
        // 7. The first one would have given 'b' as the state.
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        int ppid = 0;
        rest >> state >> ppid;
        if (ppid == self)
            children.push_back({pid, state});
    }
    ::closedir(proc);
    return children;
}

std::string describe(const std::vector<Child> &children)
{
    std::string text;
    for (const Child &child : children)
        text += std::to_string(child.pid) + " (" + child.state + ") ";
    return text;
}

// Whether pid is no longer a process of this one's, not even a zombie.
bool gone(int pid)
{
    for (const Child &child : childrenOfThisProcess()) {
        if (child.pid == pid)
            return false;
    }
    return true;
}

// Runs the event loop until done holds, sleeping until each event comes:
// the end of a child or the look at those without a descriptor, which is
// all that can change what done sees. False after a minute, a guard
// against hanging far beyond any wait of the starter.
bool runUntil(const std::function<bool()> &done)
{
    bool expired = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&expired] { expired = true; });
    // The timer does more than set the flag: WaitForMoreEvents sleeps without limit, and the
    // timeout is the event that wakes it when nothing else comes.
    guard.start(60000);
    // done is asked before the first sleep, so a condition that holds already returns without
    // waiting for an event.
    while (!done()) {
        if (expired)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The notifiers of the children reaped are deleted later.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Runs the event loop, which reaps the children, until none is left: every
// start made before has ended, and every choice of a chain that gave way
// has been made.
bool settled()
{
    return runUntil([] { return childrenOfThisProcess().empty(); });
}

std::string local(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

std::string realPath(const std::string &path)
{
    char *resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return path;
    std::string result = resolved;
    std::free(resolved);
    return result;
}

class SpawnedChild : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        root = local(m_dir.path());
        // Both forms are needed: the kernel reports the current directory with links resolved,
        // while PWD keeps the path as it was given.
        realRoot = realPath(root);
        ASSERT_TRUE(childrenOfThisProcess().empty()) << describe(childrenOfThisProcess());
    }

    void TearDown() override
    {
        // Every child ends by itself; the starter must have reaped it.
        EXPECT_TRUE(settled()) << "left behind: " << describe(childrenOfThisProcess());
    }

    // "@" stands for the temporary directory, "%" for its real path.
    std::string expand(const std::string &text) const
    {
        // There is no escape for a literal "@" or "%". ArgumentsArrive has a row with a "%" and so
        // passes its arguments without expand.
        std::string result;
        for (const char c : text) {
            if (c == '@')
                result += root;
            else if (c == '%')
                result += realRoot;
            else
                result += c;
        }
        return result;
    }

    Argv expand(const Argv &argv) const
    {
        Argv result;
        for (const std::string &arg : argv)
            result.push_back(expand(arg));
        return result;
    }

    std::string makeDir(const std::string &relative)
    {
        const std::string path = root + "/" + relative;
        EXPECT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
        return path;
    }

    std::string makeFile(const std::string &relative, mode_t mode, const std::string &content = "#!/bin/sh\nexit 0\n")
    {
        const std::string path = root + "/" + relative;
        // The temporary stream closes the file at the end of this statement; a file still open for
        // writing can't be executed.
        std::ofstream(path, std::ios::binary) << content;
        EXPECT_EQ(::chmod(path.c_str(), mode), 0) << path;
        return path;
    }

    std::string copyRecorder(const std::string &relative)
    {
        const std::string path = root + "/" + relative;
        // A copy and not a link, so that exe in the record names the place in which the program
        // was found.
        EXPECT_TRUE(QFile::copy(QFile::decodeName(Recorder), QFile::decodeName(path.c_str())));
        EXPECT_EQ(::chmod(path.c_str(), 0755), 0);
        return path;
    }

    // Starts argv with RECORDER_OUT set, and waits for the record.
    std::optional<Record> startRecorded(const Argv &argv, const std::string &workingDir = std::string())
    {
        // The number keeps a second start in one test from taking the first one's record for its
        // own.
        const std::string out = root + "/record-" + std::to_string(++m_records);
        bool started = false;
        {
            // A child gets its environment when it is started, so the variable has to be set for
            // this block and no longer.
            EnvironmentGuard target("RECORDER_OUT", out);
            started = starter.Start(argv, workingDir);
        }
        EXPECT_TRUE(started);
        if (!started)
            return std::nullopt;
        // The child's end is an event that wakes runUntil, and by then the record is there, so the
        // file needs no polling.
        EXPECT_TRUE(runUntil([&] { return ::access(out.c_str(), F_OK) == 0; })) << "no record from " << argv.front();
        return readRecord(out);
    }

    SpawnStarter starter;
    std::string root;
    std::string realRoot;

private:
    QTemporaryDir m_dir;
    int m_records = 0;
};

// Arguments ---------------------------------------------------------------------

struct ArgumentRow
{
    const char *name;
    Argv args;
};

void PrintTo(const ArgumentRow &row, std::ostream *os)
{
    for (const std::string &arg : row.args)
        *os << escaped(arg) << " ";
}

class ArgumentsArrive : public SpawnedChild, public testing::WithParamInterface<ArgumentRow>
{
};

TEST_P(ArgumentsArrive, ByteForByteEachAsOne)
{
    Argv argv = {Recorder};
    argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());

    const std::optional<Record> record = startRecorded(argv);

    ASSERT_TRUE(record);
    // The whole list is compared, args[0] included, so an argument split, joined, dropped or moved
    // shows as well as a changed byte.
    EXPECT_EQ(record->args, argv);
}

// Many rows hold text that a shell would split, expand or run. They arrive unchanged as long as no
// shell stands between Start and the program.
INSTANTIATE_TEST_SUITE_P(Start, ArgumentsArrive,
    testing::Values(
        ArgumentRow{"PlainName", {"/doc/memo.txt"}},
        ArgumentRow{"Blanks", {"/my docs/memo v2.txt"}},
        ArgumentRow{"LeadingAndTrailingBlanks", {"  padded  "}},
        ArgumentRow{"TabAndLineFeed", {"a\tb\nc"}},
        ArgumentRow{"DoubleQuotes", {"\"quoted\" name"}},
        ArgumentRow{"SingleQuote", {"it's"}},
        ArgumentRow{"CommandSubstitution", {"$(touch /tmp/pelmoru-injected)"}},
        ArgumentRow{"Backticks", {"`id`"}},
        ArgumentRow{"VariableReference", {"$HOME ${PATH}"}},
        ArgumentRow{"Semicolon", {"a; rm -rf b"}},
        ArgumentRow{"PipeAndRedirection", {"a | b > c < d & e"}},
        ArgumentRow{"LeadingDash", {"-rf"}},
        ArgumentRow{"LeadingDoubleDash", {"--help"}},
        ArgumentRow{"NotUtf8", {"/x/\xff\xfe\x82\xa0"}},
        ArgumentRow{"Glob", {"*"}},
        ArgumentRow{"Tilde", {"~/x"}},
        ArgumentRow{"Backslashes", {"C:\\DOC\\MEMO.TXT \\"}},
        ArgumentRow{"PercentEscape", {"/a%20b"}},
        ArgumentRow{"EmptyArgument", {""}},
        ArgumentRow{"SeveralKeepTheirOrder", {"/usr/bin/editor", "", "a b", "-"}}),
    rowName<ArgumentRow>);

// Working directory -----------------------------------------------------------

struct DirectoryRow
{
    const char *name;
    // Expanded in the test: "@" in workingDir and pwd for the path as given, "%" in cwd for the
    // resolved one.
    std::string workingDir;
    std::string cwd;
    std::string pwd;
};

void PrintTo(const DirectoryRow &row, std::ostream *os)
{
    *os << escaped(row.workingDir);
}

class WorkingDirectoryIs : public SpawnedChild, public testing::WithParamInterface<DirectoryRow>
{
};

TEST_P(WorkingDirectoryIs, CurrentAndPwd)
{
    makeDir("work");
    makeDir("with blank \xff");

    const std::optional<Record> record = startRecorded({Recorder}, expand(GetParam().workingDir));

    ASSERT_TRUE(record);
    EXPECT_EQ(record->cwd, expand(GetParam().cwd));
    // One element: PWD has to be set once to the new folder, with no inherited entry left beside
    // it.
    EXPECT_EQ(record->pwd, std::vector<std::string>{expand(GetParam().pwd)});
}

// Trailing slashes go from PWD, and the root keeps one: "@/work//" gives "@/work", "//" gives "/"
// and not an empty text.
INSTANTIATE_TEST_SUITE_P(Start, WorkingDirectoryIs,
    testing::Values(
        DirectoryRow{"FolderWithTrailingSlash", "@/work/", "%/work", "@/work"},
        DirectoryRow{"FolderWithoutTrailingSlash", "@/work", "%/work", "@/work"},
        DirectoryRow{"FolderWithDoubledTrailingSlash", "@/work//", "%/work", "@/work"},
        DirectoryRow{"FolderWithBlankAndHighByte", "@/with blank \xff/", "%/with blank \xff", "@/with blank \xff"},
        DirectoryRow{"Root", "/", "/", "/"},
        DirectoryRow{"RootWithSecondSlash", "//", "/", "/"}),
    rowName<DirectoryRow>);

TEST_F(SpawnedChild, WithoutWorkingDirectoryInheritsCurrentAndPwd)
{
    // A PWD that does not fit the current directory tells an inherited value from one that the
    // starter worked out.
    const EnvironmentGuard pwd("PWD", std::string("/somewhere/else"));
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);

    const std::optional<Record> record = startRecorded({Recorder});

    ASSERT_TRUE(record);
    EXPECT_EQ(record->cwd, cwd);
    EXPECT_EQ(record->pwd, std::vector<std::string>{"/somewhere/else"});
}

// The child's own state ---------------------------------------------------------

TEST_F(SpawnedChild, LeadsANewSession)
{
    const std::optional<Record> record = startRecorded({Recorder});

    ASSERT_TRUE(record);
    // A session's id is the pid of the process that began it, so equal numbers make the child the
    // leader of its own.
    EXPECT_EQ(record->sid, record->pid);
    EXPECT_NE(record->sid, std::to_string(::getsid(0)));
}

TEST_F(SpawnedChild, InheritsOnlyStandardDescriptors)
{
    // Opened without O_CLOEXEC, so a plain fork and exec would hand it on; the check of FD_CLOEXEC
    // makes sure of that.
    const int extra = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(extra, 3);
    ASSERT_EQ(::fcntl(extra, F_GETFD) & FD_CLOEXEC, 0);
    // dup2 leaves close-on-exec off in the copy. A number far above the others catches closing
    // that stops at the low descriptors.
    const int high = ::dup2(extra, 200);
    ASSERT_EQ(high, 200);
    std::vector<std::string> standard;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1)
            standard.push_back(std::to_string(fd));
    }

    const std::optional<Record> record = startRecorded({Recorder});
    ::close(high);
    ::close(extra);

    ASSERT_TRUE(record);
    EXPECT_EQ(record->fds, standard);
}

TEST_F(SpawnedChild, HasDefaultSignalHandling)
{
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigaddset(&blocked, SIGTERM);
    sigset_t previousMask;
    // The signal mask and ignored signals outlive an exec, unlike handlers, so the child would
    // start with them unless the starter resets both.
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &previousMask), 0);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previousUsr2
    {
    };
    struct sigaction previousHup = {};
    ::sigaction(SIGUSR2, &ignore, &previousUsr2);
    ::sigaction(SIGHUP, &ignore, &previousHup);

    const std::optional<Record> record = startRecorded({Recorder});
    ::sigaction(SIGHUP, &previousHup, nullptr);
    ::sigaction(SIGUSR2, &previousUsr2, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);

    // Checked after the old state is back, since a failed ASSERT leaves the function at once.
    ASSERT_TRUE(record);
    // The C library keeps signals 32 and 33 for itself and its posix_spawn
    // leaves them ignored in every child; no program can use them.
    const unsigned long long libcSignals = (1ull << 31) | (1ull << 32);
    EXPECT_EQ(std::stoull(record->sigblk, nullptr, 16), 0u) << record->sigblk;
    EXPECT_EQ(std::stoull(record->sigign, nullptr, 16) & ~libcSignals, 0u) << record->sigign;
}

// Failed starts -------------------------------------------------------------------

struct FailureRow
{
    const char *name;
    Argv argv;
    std::string workingDir;
};

void PrintTo(const FailureRow &row, std::ostream *os)
{
    for (const std::string &arg : row.argv)
        *os << escaped(arg) << " ";
    *os << "in " << escaped(row.workingDir);
}

class StartFails : public SpawnedChild, public testing::WithParamInterface<FailureRow>
{
};

TEST_P(StartFails, AndLeavesNoChild)
{
    makeFile("plain", 0644);
    makeDir("work");
    const std::string out = root + "/record";
    // Set although the starts must fail: a recorder that ran all the same would leave its file,
    // which is looked for below.
    const EnvironmentGuard target("RECORDER_OUT", out);

    EXPECT_FALSE(starter.Start(expand(GetParam().argv), expand(GetParam().workingDir)));

    // No event loop has run since Start, so a failed start must have left nothing to reap by the
    // time it returned.
    EXPECT_TRUE(childrenOfThisProcess().empty()) << describe(childrenOfThisProcess());
    EXPECT_NE(::access(out.c_str(), F_OK), 0);
}

// The last three rows pair a program that works with a folder that can't be entered. The start has
// to fail as a whole and not go on in the current folder.
INSTANTIATE_TEST_SUITE_P(Start, StartFails,
    testing::Values(
        FailureRow{"NoArguments", {}, ""},
        FailureRow{"EmptyProgramName", {""}, ""},
        FailureRow{"MissingProgramByPath", {"@/missing", "a"}, ""},
        FailureRow{"MissingProgramByName", {"pelmoru-no-such-program", "a"}, ""},
        FailureRow{"ProgramNotExecutable", {"@/plain", "a"}, ""},
        FailureRow{"ProgramIsAFolder", {"@/work"}, ""},
        FailureRow{"ProgramBelowAFile", {"@/plain/x"}, ""},
        FailureRow{"WorkingDirectoryMissing", {Recorder}, "@/missing/"},
        FailureRow{"WorkingDirectoryIsAFile", {Recorder}, "@/plain/"},
        FailureRow{"WorkingDirectoryBelowAFile", {Recorder}, "@/plain/x/"}),
    rowName<FailureRow>);

// PATH lookup -------------------------------------------------------------------

constexpr char Probe[] = "pelmoru-probe";

struct PathRow
{
    const char *name;
    std::string path;
    std::string found;
};

void PrintTo(const PathRow &row, std::ostream *os)
{
    *os << "PATH=" << escaped(row.path);
}

// A tree with the probe in several places; the current directory is "@/cwd",
// which holds the probe itself and a "bin" with another.
class PathFixture : public SpawnedChild, public testing::WithParamInterface<PathRow>
{
protected:
    void SetUp() override
    {
        SpawnedChild::SetUp();
        makeDir("bin");
        makeDir("cwd");
        makeDir("cwd/bin");
        makeDir("noexec");
        makeDir("dirprobe");
        // A folder with the probe's name also has its execute bits set, so a check of permission
        // alone would take it for a program.
        makeDir(std::string("dirprobe/") + Probe);
        // Each probe copied here is a recorder, so the exe in the record tells which of them ran.
        copyRecorder(std::string("bin/") + Probe);
        copyRecorder(std::string("cwd/") + Probe);
        copyRecorder(std::string("cwd/bin/") + Probe);
        makeFile(std::string("noexec/") + Probe, 0644);
        char cwd[4096];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        m_previousDir = cwd;
        // From here an empty entry, "." and "bin" would each find a probe if they were taken from
        // the current directory.
        ASSERT_EQ(::chdir((root + "/cwd").c_str()), 0);
    }

    void TearDown() override
    {
        // Left before the temporary directory, and the current directory with it, is removed.
        EXPECT_EQ(::chdir(m_previousDir.c_str()), 0);
        SpawnedChild::TearDown();
    }

private:
    std::string m_previousDir;
};

class PathFinds : public PathFixture
{
};

TEST_P(PathFinds, ProbeInAbsoluteEntry)
{
    std::optional<Record> record;
    {
        const EnvironmentGuard path("PATH", expand(GetParam().path));
        EXPECT_EQ(FindOnPath(Probe), expand(GetParam().found));
        record = startRecorded({Probe, "a b"});
    }

    ASSERT_TRUE(record);
    EXPECT_EQ(record->exe, realPath(expand(GetParam().found)));
    // args[0] stays the bare name that was asked for, not the path found.
    EXPECT_EQ(record->args, (Argv{Probe, "a b"}));
}

// The rows named After put an entry to be passed over before @/bin. For ":@/bin" the usual reading
// of the empty entry as the current directory would give @/cwd/pelmoru-probe instead.
INSTANTIATE_TEST_SUITE_P(Start, PathFinds,
    testing::Values(
        PathRow{"OnlyEntry", "@/bin", "@/bin/pelmoru-probe"},
        PathRow{"AfterMissingFolder", "/nonexistent:@/bin", "@/bin/pelmoru-probe"},
        PathRow{"AfterEmptyEntry", ":@/bin", "@/bin/pelmoru-probe"},
        PathRow{"AfterDotEntry", ".:@/bin", "@/bin/pelmoru-probe"},
        PathRow{"AfterRelativeEntry", "bin:@/bin", "@/bin/pelmoru-probe"},
        PathRow{"AfterNonExecutableCandidate", "@/noexec:@/bin", "@/bin/pelmoru-probe"},
        PathRow{"AfterFolderCandidate", "@/dirprobe:@/bin", "@/bin/pelmoru-probe"},
        PathRow{"FirstOfTwoEntries", "@/cwd/bin:@/bin", "@/cwd/bin/pelmoru-probe"}),
    rowName<PathRow>);

class PathDoesNotFind : public PathFixture
{
};

TEST_P(PathDoesNotFind, ProbeOutsideAbsoluteEntries)
{
    const EnvironmentGuard path("PATH", expand(GetParam().path));
    const std::string out = root + "/record";
    const EnvironmentGuard target("RECORDER_OUT", out);

    EXPECT_EQ(FindOnPath(Probe), std::string());
    EXPECT_FALSE(starter.Start({Probe, "a b"}));
    EXPECT_TRUE(childrenOfThisProcess().empty()) << describe(childrenOfThisProcess());
}

// Here nothing valid follows the entries passed over, so the lookup comes back empty and Start
// fails in place of falling back on the current directory.
INSTANTIATE_TEST_SUITE_P(Start, PathDoesNotFind,
    testing::Values(
        PathRow{"EmptyPath", "", ""},
        PathRow{"OnlyEmptyEntries", "::", ""},
        PathRow{"DotEntry", ".", ""},
        PathRow{"RelativeEntry", "bin", ""},
        PathRow{"EmptyEntryBetweenMissingFolders", "/nonexistent::/nonexistent2", ""},
        PathRow{"TrailingEmptyEntry", "/nonexistent:", ""},
        PathRow{"OnlyNonExecutableCandidate", "@/noexec", ""},
        PathRow{"OnlyFolderCandidate", "@/dirprobe", ""}),
    rowName<PathRow>);

// Reaping -------------------------------------------------------------------------

TEST_F(SpawnedChild, RunsOnAfterStartReturnsAndIsReapedWhenKilled)
{
    ASSERT_TRUE(starter.Start({"/bin/sleep", "60"}));

    const std::vector<Child> children = childrenOfThisProcess();
    ASSERT_EQ(children.size(), 1u) << describe(children);
    // Not a zombie: Start came back while the program was still running, without waiting for its
    // end.
    EXPECT_NE(children.front().state, 'Z');
    ASSERT_EQ(::kill(children.front().pid, SIGKILL), 0);
    // TearDown waits until the killed child has been reaped.
}

// A starter that ends reaps the children that have ended by then, even
// where no event loop ran to see them end.
TEST_F(SpawnedChild, AStarterThatEndsReapsTheChildrenThatHaveEnded)
{
    int pid = 0;
    {
        // Start tells only whether it worked, so the spawn function is wrapped to learn the pid.
        SpawnStarter ending([&pid](const Argv &argv, const std::string &workingDir) {
            return pid = SpawnStarter::Spawn(argv, workingDir);
        });
        ASSERT_TRUE(ending.Start({"/bin/true"}));
        // Ended, and not yet reaped: a zombie.
        siginfo_t info = {};
        // WNOWAIT waits for the end and leaves the zombie in place, so the reaping is still the
        // starter's to do.
        ASSERT_EQ(::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT), 0);
        EXPECT_FALSE(gone(pid));
    }
    EXPECT_TRUE(gone(pid)) << describe(childrenOfThisProcess());
}

TEST_F(SpawnedChild, ManyStartsLeaveNoZombie)
{
    // Of 200 starts 10 are sleepers (i = 0, 20, ...), the other 90 even ones go aside and the 100
    // odd ones start directly. The sleepers make children end in another order than they began.
    for (int i = 0; i < 200; ++i) {
        if (i % 20 == 0)
            ASSERT_TRUE(starter.Start({"/bin/sleep", "0.2"})) << i;
        else if (i % 2 == 0)
            starter.StartAside({"/bin/true"});
        else
            ASSERT_TRUE(starter.Start({"/bin/true"})) << i;
    }

    EXPECT_TRUE(settled());
    std::vector<Child> zombies;
    for (const Child &child : childrenOfThisProcess()) {
        if (child.state == 'Z')
            zombies.push_back(child);
    }
    EXPECT_TRUE(zombies.empty()) << describe(zombies);
}

// Starts handed aside ------------------------------------------------------------

struct AsideRow
{
    const char *name;
    Argv argv;
    std::string workingDir;
    // Programs put in the place of argv[0], the other arguments kept: {"pelmoru-no-such-program",
    // "x"} with the fallback Recorder starts {Recorder, "x"}.
    Argv fallbacks;
    // What the recorder receives; empty when nothing may start.
    Argv received;
    // The child's working directory; not looked at when empty.
    std::string cwd;
};

class StartAside : public SpawnedChild, public testing::WithParamInterface<AsideRow>
{
};

TEST_P(StartAside, MakesTheFirstStartThatWorks)
{
    const AsideRow &row = GetParam();
    const std::string out = root + "/record";
    EnvironmentGuard target("RECORDER_OUT", out);
    starter.StartAside(expand(row.argv), expand(row.workingDir), expand(row.fallbacks));

    // StartAside gives no result to test, so what started is judged by the record once the
    // children are gone.
    ASSERT_TRUE(settled());
    if (row.received.empty()) {
        EXPECT_NE(::access(out.c_str(), F_OK), 0) << "something started";
        return;
    }
    const std::optional<Record> record = readRecord(out);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->args, expand(row.received));
    if (!row.cwd.empty()) {
        EXPECT_EQ(record->cwd, expand(row.cwd));
    }
}

INSTANTIATE_TEST_SUITE_P(Aside, StartAside,
    testing::Values(
        AsideRow{"TheProgram", {Recorder, "a b", "$(touch x)", "\xff"}, "", {},
                 {Recorder, "a b", "$(touch x)", "\xff"}, ""},
        AsideRow{"InTheFolder", {Recorder, "-"}, "@/", {}, {Recorder, "-"}, "%"},
        AsideRow{"TheFirstFallbackThatStarts", {"pelmoru-no-such-program", "x"}, "@/",
                 {"@/missing", Recorder, "/bin/true"}, {Recorder, "x"}, "%"},
        AsideRow{"NothingWhenNoneStarts", {"pelmoru-no-such-program"}, "@/", {"@/missing"}, {}, ""},
        AsideRow{"NothingInAFolderThatIsMissing", {Recorder}, "@/missing/", {}, {}, ""}),
    rowName<AsideRow>);

// The first of several choices ----------------------------------------------------

// A choice that starts and ends at once with a failure, as a terminal does
// that cannot open its window, gives way to the next; when none is left, the
// caller is told. The starter here waits an hour for a choice to end at
// once, so that a loaded machine decides nothing.
struct FirstOfRow
{
    const char *name;
    std::vector<Argv> choices;
    // What the recorder receives; empty when it may not start.
    Argv received;
    bool failed;
};

// A start that throws (no memory, say) is a start that failed.
int spawnOrThrow(const Argv &argv, const std::string &workingDir)
{
    // argv must have a first element here. Any name but "throws" goes to the real Spawn.
    if (argv.front() == "throws")
        throw std::bad_alloc();
    return SpawnStarter::Spawn(argv, workingDir);
}

class StartFirstOf : public SpawnedChild, public testing::WithParamInterface<FirstOfRow>
{
protected:
    SpawnStarter patient{spawnOrThrow, std::chrono::hours(1)};
};

TEST_P(StartFirstOf, TakesTheNextWhenOneFailsAtOnce)
{
    const FirstOfRow &row = GetParam();
    const std::string out = root + "/record";
    EnvironmentGuard target("RECORDER_OUT", out);
    int failures = 0;
    std::vector<Argv> choices;
    for (const Argv &choice : row.choices)
        choices.push_back(expand(choice));
    patient.StartFirstOf(choices, root, [&failures] { ++failures; });

    ASSERT_TRUE(settled());
    EXPECT_EQ(failures, row.failed ? 1 : 0);
    if (!row.received.empty()) {
        const std::optional<Record> record = readRecord(out);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->args, expand(row.received));
        EXPECT_EQ(record->cwd, realRoot);
    } else {
        EXPECT_NE(::access(out.c_str(), F_OK), 0) << "the recorder started";
    }
}

// A choice passes on when it can't start, throws, ends with a status other than 0 or is killed by
// a signal. /bin/true ends at once with 0 and so closes the chain: no recorder runs, and no
// failure is told.
INSTANTIATE_TEST_SUITE_P(FirstOf, StartFirstOf,
    testing::Values(
        FirstOfRow{"TheFirstThatStarts", {{"@/missing"}, {Recorder, "a"}, {"/bin/false"}}, {Recorder, "a"}, false},
        FirstOfRow{"TheNextWhenOneEndsWithStatusOne", {{"/bin/false"}, {Recorder, "b"}}, {Recorder, "b"}, false},
        FirstOfRow{"TheNextWhenOneIsKilled", {{"/bin/sh", "-c", "kill -9 $$"}, {Recorder, "c"}}, {Recorder, "c"}, false},
        FirstOfRow{"TheNextWhenOneThrows", {{"throws"}, {Recorder, "f"}}, {Recorder, "f"}, false},
        FirstOfRow{"NotTheNextWhenOneEndsAtOnceWithoutAFailure", {{"/bin/true"}, {Recorder, "d"}}, {}, false},
        FirstOfRow{"NotTheNextWhenOneRunsOn", {{Recorder, "e"}, {"/bin/false"}}, {Recorder, "e"}, false},
        FirstOfRow{"FailedWhenEveryChoiceFails",
                   {{"@/missing"}, {"/bin/false"}, {"throws"}, {"/bin/sh", "-c", "exit 3"}}, {}, true},
        FirstOfRow{"FailedWithoutChoices", {}, {}, true}),
    rowName<FirstOfRow>);

// A choice that fails once its moment has passed, as the user's shell may,
// has worked: nothing else starts, nothing is told.
TEST_F(SpawnedChild, AChoiceThatFailsLaterHasWorked)
{
    const std::string out = root + "/record";
    EnvironmentGuard target("RECORDER_OUT", out);
    int failures = 0;
    // With a window of 0 any end comes too late to count as at once, so /bin/false passes for a
    // choice that worked.
    SpawnStarter hasty(SpawnStarter::Spawn, std::chrono::milliseconds(0));
    hasty.StartFirstOf({{"/bin/false"}, {Recorder, "late"}}, root, [&failures] { ++failures; });
    ASSERT_TRUE(settled());
    EXPECT_NE(::access(out.c_str(), F_OK), 0) << "the next choice started";
    EXPECT_EQ(failures, 0);
}

// A terminal that needs a display it does not find ends at once with status
// 1: the next terminal found opens in the folder.
TEST_F(SpawnedChild, ATerminalThatEndsAtOnceGivesWayToTheNext)
{
    makeDir("bin");
    makeFile("bin/kitty", 0755, "#!/bin/sh\nexit 1\n");
    copyRecorder("bin/xterm");
    const std::string folder = makeDir("work");
    // PATH holds this folder alone, so terminals installed on the machine can't enter the list.
    EnvironmentGuard path("PATH", root + "/bin");
    const std::string out = root + "/record";
    EnvironmentGuard target("RECORDER_OUT", out);
    const std::vector<Argv> terminals
        = TerminalsFor([](const std::string &program) { return !FindOnPath(program).empty(); }, "", folder, false);
    // xterm gets no folder argument. It opens in the folder because that is its working directory,
    // as the cwd below confirms.
    ASSERT_EQ(terminals, (std::vector<Argv>{{"kitty", "--directory", folder}, {"xterm"}}));

    // Each child, and whether those before it were reaped by the time it
    // started.
    std::vector<int> pids;
    std::vector<bool> earlierGone;
    SpawnStarter patient(
        [&](const Argv &argv, const std::string &workingDir) {
            // For the first child there is nothing to check, so its entry is true from the start;
            // the second entry tells whether the first child was reaped before the next was
            // spawned.
            bool allGone = true;
            for (const int pid : pids)
                allGone = allGone && gone(pid);
            earlierGone.push_back(allGone);
            pids.push_back(SpawnStarter::Spawn(argv, workingDir));
            return pids.back();
        },
        std::chrono::hours(1));
    bool failed = false;
    patient.StartFirstOf(terminals, folder, [&failed] { failed = true; });
    ASSERT_TRUE(settled());
    const std::optional<Record> record = readRecord(out);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->args, (Argv{"xterm"}));
    EXPECT_EQ(record->cwd, realRoot + "/work");
    EXPECT_EQ(earlierGone, (std::vector<bool>{true, true}));
    EXPECT_EQ(pids.size(), 2u);
    EXPECT_FALSE(failed);
}

// Without a process descriptor --------------------------------------------------

// Where the kernel gives no process descriptor (here: no descriptor is left
// to this process when the first choice starts), the child is still reaped,
// and a chain still gives way. Run in a process of its own, which it ends:
// 0 when the chain's next choice started and every child was reaped.
[[noreturn]] void startWithoutDescriptors(const std::string &root)
{
    // A starter blocked for ever ends the process here.
    ::alarm(30);
    const std::string out = root + "/record";
    ::setenv("RECORDER_OUT", out.c_str(), 1);
    SpawnStarter patient(SpawnStarter::Spawn, std::chrono::hours(1));
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    rlimit none = limit;
    // Lowering the soft limit alone lets it be raised again. Descriptors already open go on
    // working, and each new one is refused.
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_NOFILE, &none);
    // Without descriptors the child cannot load its libraries either: it
    // ends with a failure.
    patient.StartFirstOf({{"/bin/true"}, {Recorder, "next"}}, root);
    // A single start beside the chain: its child has no next choice, and must be reaped all the
    // same.
    const bool started = patient.Start({"/bin/true"});
    ::setrlimit(RLIMIT_NOFILE, &limit);
    // The status tells the parent where it went wrong: 10 for the single start, 11 for children
    // left over, 12 for a missing or wrong record.
    if (!started)
        ::_exit(10);
    // The limit is back by now. The chain gives way from this loop, so the recorder starts with
    // descriptors to write its record.
    if (!settled())
        ::_exit(11);
    const std::optional<Record> record = readRecord(out);
    if (!record || record->args != Argv{Recorder, "next"})
        ::_exit(12);
    ::_exit(0);
}

TEST(WithoutProcessDescriptor, EveryChildIsReapedAndAChainGivesWay)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "a process without descriptors cannot run the sanitizers";
#endif
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = local(dir.path());
    // In this style GoogleTest runs the test program again for the statement in place of a bare
    // fork, so the child begins afresh in a process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An end by SIGALRM or any other signal is no exit with a code and fails the check too.
    EXPECT_EXIT(startWithoutDescriptors(root), testing::ExitedWithCode(0), "");
}

} // namespace

int main(int argc, char **argv)
{
    // GoogleTest goes first, to take out its own flags, among them those with which it starts this
    // program again for the death test.
    testing::InitGoogleTest(&argc, argv);
    // The starter reaps its children from the event loop.
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
