// The start at login under the programs that read autostart entries at a
// real login: GLib (GNOME's session; "gio launch" stands in), openbox's
// autostart (through pyxdg, handing Exec to a shell) and dex. For each
// folder name, pelmoru's entry is written for a program in that folder on
// the table there, each reader runs it, and what ran is read back: the
// program is the recorder, and so is "evil", the one command a hostile name
// could run. A name no entry can hold for every reader may be refused, and
// then nothing is written.
// Usage: autostart_readers RECORDER

#include "tests/testbytes.h"
#include "tests/testrows.h"
#include "settings/autostart.h"
#include "settings/usererror.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <glob.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string recorder;

struct Reader
{
    const char *name;
    std::vector<std::string> command;
};
std::vector<Reader> readers;

// The program on the machine's own PATH.
std::string onPath(const std::string &name)
{
    const char *path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

// The first path that pattern matches.
std::string firstMatch(const std::string &pattern)
{
    glob_t matches{};
    std::string path;
    if (::glob(pattern.c_str(), 0, nullptr, &matches) == 0 && matches.gl_pathc > 0)
        path = matches.gl_pathv[0];
    ::globfree(&matches);
    return path;
}

std::vector<std::string> split(const std::string &bytes)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
        parts.push_back(bytes.substr(start, end - start));
    return parts;
}

struct Started
{
    // The path the kernel ran, then the arguments after argv[0].
    std::vector<std::string> command;
    std::string cwd;
};

std::vector<Started> startsIn(const std::string &records)
{
    std::vector<Started> starts;
    DIR *dir = ::opendir(records.c_str());
    if (dir == nullptr)
        return starts;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.')
            continue;
        const std::string folder = records + "/" + name;
        starts.push_back({split(readBytes(folder + "/exec-argv")), readBytes(folder + "/cwd")});
    }
    ::closedir(dir);
    return starts;
}

// Runs command with environment, and waits for it and for everything it
// started: this process takes in the orphans of its children.
void runAndWaitForAll(const std::vector<std::string> &command, const std::vector<std::string> &environment)
{
    std::vector<char *> argv;
    for (const std::string &word : command)
        argv.push_back(const_cast<char *>(word.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const std::string &variable : environment)
        envp.push_back(const_cast<char *>(variable.c_str()));
    envp.push_back(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execve(argv[0], argv.data(), envp.data());
        std::perror(argv[0]);
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(-1, &status, 0) > 0 || errno == EINTR) {
    }
    EXPECT_EQ(errno, ECHILD);
}

struct FolderRow
{
    const char *name;
    std::string folder;
    // Whether no entry could start it under every reader, so that
    // pelmoru may refuse it.
    bool unstartable;
};

void PrintTo(const FolderRow &row, std::ostream *os)
{
    *os << escaped(row.folder);
}

class ProgramInAFolderNamed : public testing::TestWithParam<FolderRow>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        base = m_dir.path().toStdString();
        for (const char *folder : {"/bin", "/home", "/config", "/etc-xdg", "/data", "/share", "/run"})
            ASSERT_EQ(::mkdir((base + folder).c_str(), 0700), 0) << folder;
        ASSERT_EQ(::symlink(recorder.c_str(), (base + "/bin/evil").c_str()), 0);
        ::setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    }
    void TearDown() override { ::unsetenv("XDG_CONFIG_HOME"); }

    // What each reader is given: nothing of the machine's own session.
    std::vector<std::string> environment(const std::string &records) const
    {
        return {"PATH=" + base + "/bin",
                "HOME=" + base + "/home",
                "XDG_CONFIG_HOME=" + base + "/config",
                "XDG_CONFIG_DIRS=" + base + "/etc-xdg",
                "XDG_DATA_HOME=" + base + "/data",
                "XDG_DATA_DIRS=" + base + "/share",
                "XDG_RUNTIME_DIR=" + base + "/run",
                "DBUS_SESSION_BUS_ADDRESS=unix:path=" + base + "/no-bus",
                "LANG=C.UTF-8",
                "RECORDER_RECORDS=" + records};
    }

    std::string base;

private:
    QTemporaryDir m_dir;
};

TEST_P(ProgramInAFolderNamed, StartsItAndOnlyItUnderEveryReader)
{
    const FolderRow &row = GetParam();
    const std::string folder = base + "/" + row.folder;
    ASSERT_TRUE(std::filesystem::create_directories(folder));
    const std::string program = folder + "/pelmoru";
    ASSERT_EQ(::symlink(recorder.c_str(), program.c_str()), 0);

    const std::string entry = AutostartPath(folder);
    std::string text;
    try {
        text = AutostartEntry(program, TableFolder{folder, false});
    } catch (const UserError &error) {
        EXPECT_TRUE(row.unstartable) << error.text().toStdString();
        EXPECT_FALSE(AutostartOn(entry));
        return;
    }
    // Written, it starts the program, in its folder, under every reader.
    WriteAutostart(entry, text);

    for (const Reader &reader : readers) {
        SCOPED_TRACE(reader.name);
        const std::string records = base + "/records-" + reader.name;
        ASSERT_EQ(::mkdir(records.c_str(), 0700), 0);
        std::vector<std::string> command = reader.command;
        if (command.back() == "ENTRY")
            command.back() = entry;
        runAndWaitForAll(command, environment(records));
        const std::vector<Started> starts = startsIn(records);
        ASSERT_EQ(starts.size(), 1u) << text;
        EXPECT_EQ(starts[0].command, std::vector<std::string>{program}) << text;
        EXPECT_EQ(starts[0].cwd, folder) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(autostart, ProgramInAFolderNamed,
                         testing::Values(FolderRow{"Plain", "tools", false}, FolderRow{"Blank", "my tools", false},
                                         FolderRow{"Apostrophe", "it's", false},
                                         FolderRow{"ShellCharacters", "a;b&c|d<e>f(g)*?#~!=", false},
                                         FolderRow{"BlankInside", "tools /more", false},
                                         FolderRow{"Japanese", "ツール", false},
                                         FolderRow{"Command", "$(evil)", true},
                                         FolderRow{"QuotesAroundCommands", "\" & evil & \"", true},
                                         FolderRow{"Backtick", "`evil`", true},
                                         FolderRow{"Dollar", "$HOME", true}, FolderRow{"Backslash", "a\\b", true},
                                         FolderRow{"Percent", "100%", true},
                                         FolderRow{"TrailingBlank", "tools ", true}),
                         rowName<FolderRow>);

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: autostart_readers RECORDER\n");
        return 2;
    }
    recorder = std::filesystem::absolute(argv[1]).string();
    const std::string gio = onPath("gio");
    const std::string openbox = firstMatch("/usr/lib/*/openbox-xdg-autostart");
    const std::string dex = onPath("dex");
    if (gio.empty() || openbox.empty() || dex.empty() || ::access("/usr/lib/python3/dist-packages/xdg", F_OK) != 0) {
        std::printf("SKIP: needs gio, openbox-xdg-autostart with pyxdg, and dex (Debian: libglib2.0-bin, openbox, "
                    "python3-xdg, dex)\n");
        return 77;
    }
    readers = {{"glib", {gio, "launch", "ENTRY"}}, {"openbox", {openbox}}, {"dex", {dex, "-a"}}};
    // Whatever a reader leaves running comes back to this process, to be
    // waited for.
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::perror("prctl");
        return 1;
    }
    return RUN_ALL_TESTS();
}
