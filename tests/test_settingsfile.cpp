/*
 * Exercises loading and saving of the settings text on a real file system, together with the
 * lookup of the start folder. Most tests prepare a path in a temporary folder, take a snapshot,
 * run one load or save through errorOf, and then compare the error text and the folder's content.
 * Work that needs another user or a file-size limit runs in a forked child, which sends its result
 * back as a string through a pipe. Tests of a full disk mount a small tmpfs and skip themselves
 * where that is not possible. Folder modes, the umask and the working folder are shared with later
 * steps or tests, so each is put back before the test can end early.
 */
#include "tests/testbytes.h"
#include "tests/testrows.h"
#include "settings/settingsfile.h"
#include "settings/settingslines.h"
#include "settings/strtoint.h"
#include "settings/usererror.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;

const std::string Shipped = "nomal\r\n177\r\n322\r\nDATA END\r\n";
// At 61 bytes this is longer than the 27 bytes of Shipped, so the pair serves for saves that grow
// the file as well as saves that shrink it.
const std::string OldTable = "ontop\r\n40\r\n60\r\nTXT\r\n/usr/bin/vi\r\ntxt\r\n/usr/bin/vi\r\nDATA END\r\n";
const std::string WriteError = "ｽﾄﾘｰﾑへの書き込みｴﾗｰ";
const std::string TooLarge = "文字列の大きさが ﾒﾓ の制限を越えました";
const std::string NoError = "(no error)";

std::string cannotOpen(const std::string &path)
{
    return "ﾌｧｲﾙ " + path + " は開けません";
}

// A file already past the limit, unlike an edit that would take it there.
std::string tooLargeToLoad(const std::string &path)
{
    return "ﾌｧｲﾙ " + path + " は 16 MiB を越えているので読めません";
}

std::string cannotCreate(const std::string &path)
{
    return "ﾌｧｲﾙ " + path + " を作成できません";
}

// The error text that action raises, or NoError.
std::string errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const UserError &error) {
        // UserError is caught first because its text is what the tests compare. Any other standard
        // exception gets a prefix, so it can match neither an expected message nor NoError.
        return error.text().toStdString();
    } catch (const std::exception &error) {
        return "(unexpected exception) "s + error.what();
    }
    return NoError;
}

mode_t modeOf(const std::string &path)
{
    struct stat st = {};
    // lstat describes a link itself, not its target. The failure value has bits outside 07777, so
    // it can never equal a real mode.
    if (::lstat(path.c_str(), &st) != 0)
        return mode_t(-1);
    return st.st_mode & 07777;
}

std::string linkTarget(const std::string &path)
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    // readlink adds no terminating zero, so the string is built from the returned length. A path
    // that is not a link gives an empty string.
    return n < 0 ? std::string() : std::string(buffer, std::size_t(n));
}

// Everything below dir: each entry's kind, mode and content (or link target).
// Two equal snapshots mean nothing was replaced, cut, added or left behind.
std::map<std::string, std::string> snapshot(const std::string &dir)
{
    // The map sorts by name, so the order in which readdir delivers entries cannot make two
    // snapshots differ. A folder that cannot be opened gives an empty map, the same as an empty
    // folder.
    std::map<std::string, std::string> entries;
    DIR *d = ::opendir(dir.c_str());
    if (d == nullptr)
        return entries;
    while (const dirent *entry = ::readdir(d)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = dir + "/" + name;
        struct stat st = {};
        // lstat keeps the walk from following links: a link is recorded by its target text, and a
        // link to a folder is not entered.
        if (::lstat(path.c_str(), &st) != 0)
            continue;
        // The mode is written in decimal, so 0644 appears as "420 ". Tests that build an expected
        // entry by hand must write it the same way.
        const std::string mode = std::to_string(st.st_mode & 07777) + " ";
        if (S_ISLNK(st.st_mode)) {
            entries[name] = "link " + linkTarget(path);
        } else if (S_ISDIR(st.st_mode)) {
            entries[name] = "dir " + mode;
            // Entries of a subfolder are stored as "folder/name" in the same flat map, so one
            // comparison covers the whole tree.
            for (const auto &[inner, what] : snapshot(path))
                entries[name + "/" + inner] = what;
        } else if (S_ISREG(st.st_mode)) {
            // A regular file is recorded by mode and bytes, without its inode number. Tests that
            // care whether it is still the same file ask inodeOf as well.
            entries[name] = "file " + mode + readBytes(path);
        } else {
            // A FIFO or a device is never read: that could block, or never end.
            entries[name] = "special " + mode + std::to_string(st.st_mode & S_IFMT) + " " + std::to_string(st.st_ino);
        }
    }
    ::closedir(d);
    return entries;
}

std::string textOfSize(std::size_t size)
{
    std::string text = Shipped;
    while (text.size() < size)
        text += "TXT\r\n/usr/bin/program" + std::to_string(text.size()) + "\r\n";
    // Cuts the text to the exact size, possibly in the middle of a line. For size 100 the text
    // grows 27, 52, 77, 102 and is then cut to 100; a size below 27 gives only the start of
    // Shipped.
    text.resize(size);
    return text;
}

// A device node of the test's own (the null or zero device) in folder; a FIFO
// where the test may not make one. Never a link to the system's /dev: a save
// that wrongly replaced it would replace the system's device.
std::string deviceIn(const std::string &folder, dev_t device)
{
    const std::string path = folder + "/device";
    // Creating a device node needs privileges, so an ordinary user gets the FIFO instead. Both are
    // special files that must be refused, so the rows using this hold either way.
    if (::mknod(path.c_str(), S_IFCHR | 0666, device) != 0)
        ::mkfifo(path.c_str(), 0666);
    return path;
}

// --- Running a piece of a test in a child process -----------------------------

struct ChildOutcome
{
    // The value also stays at -1 when the pipe, the fork or the wait fails, so a child that never
    // ran is not mistaken for one that finished.
    int exitCode = -1; // -1: killed by a signal
    std::string report;
};

// The two nonzero codes mark an environment that cannot run the test. They are kept apart from
// ChildDone so that SKIP_UNLESS_CHILD_RAN can skip instead of fail.
enum ChildExit { ChildDone = 0, ChildCannotDropPrivileges = 70, ChildCannotReachFolder = 71 };

// Switches to the unprivileged user "nobody", so that file permissions apply
// even though the tests run as root.
bool dropToNobody()
{
    const uid_t nobody = 65534;
    // The order matters: groups and group ids must go first, because a process that has given up
    // the root user id may no longer change them. Real, effective and saved ids are all set, so
    // the child cannot return to root.
    return ::setgroups(0, nullptr) == 0 && ::setresgid(nobody, nobody, nobody) == 0
        && ::setresuid(nobody, nobody, nobody) == 0;
}

// Runs body in a forked child and returns its report. With asNobody, a root
// parent's child first becomes "nobody"; a child that cannot reach folder then
// ends with ChildCannotReachFolder.
ChildOutcome inChild(bool asNobody, const std::string &folder, const std::function<std::string()> &body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    // The child works on a copy of the parent's memory. Nothing it changes there is seen by the
    // parent, nor is a failed gtest expectation, so body must put whatever is to be checked into
    // its returned string.
    const pid_t pid = ::fork();
    // The child leaves through _exit on each path. A normal return or exit would run clean-up that
    // belongs to the parent; the copied QTemporaryDir, for one, would delete the folder still
    // under test.
    if (pid == 0) {
        ::close(fds[0]);
        // A test run that is not root stays as it is: permissions already apply to it, and it
        // could not change its user.
        if (asNobody && ::geteuid() == 0 && !dropToNobody())
            ::_exit(ChildCannotDropPrivileges);
        // access checks with the real user id, which dropToNobody has changed too. Every folder on
        // the way down must be searchable, including those above the temporary folder.
        if (::access(folder.c_str(), X_OK) != 0)
            ::_exit(ChildCannotReachFolder);
        const std::string report = body();
        std::size_t done = 0;
        // write may take only part of a long report, so the loop goes on from the bytes already
        // sent.
        while (done < report.size()) {
            const ssize_t n = ::write(fds[1], report.data() + done, report.size() - done);
            if (n <= 0)
                break;
            done += std::size_t(n);
        }
        ::_exit(ChildDone);
    }
    ::close(fds[1]);
    ChildOutcome outcome;
    char buffer[4096];
    ssize_t n;
    // The loop ends when no write end is open any more, which is why the parent closes its own
    // copy first. Reading comes before waitpid: a child with a report larger than the pipe holds
    // would otherwise block in write while the parent waits for it.
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        outcome.report.append(buffer, std::size_t(n));
    ::close(fds[0]);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        outcome.exitCode = WEXITSTATUS(status);
    return outcome;
}

// A macro rather than a function, because GTEST_SKIP and ASSERT_EQ return from the function they
// stand in, and here that must be the test body. Whatever the test has to restore must therefore
// be restored before this is used.
#define SKIP_UNLESS_CHILD_RAN(outcome)                                                        \
    do {                                                                                      \
        if ((outcome).exitCode == ChildCannotDropPrivileges)                                  \
            GTEST_SKIP() << "cannot switch to the user nobody (65534)";                       \
        if ((outcome).exitCode == ChildCannotReachFolder)                                     \
            GTEST_SKIP() << "the temporary folder cannot be reached by an unprivileged user"; \
        ASSERT_EQ((outcome).exitCode, ChildDone) << "the child process failed";               \
    } while (false)

// --- Fixture ------------------------------------------------------------------

class TempFolder : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    std::string folder() const { return m_dir.path().toStdString(); }
    std::string settingsPath() const { return folder() + "/pelmoru.dat"; }

private:
    QTemporaryDir m_dir;
};

using settingsfile = TempFolder;

// --- Loading ------------------------------------------------------------------

TEST_F(settingsfile, AMissingFileIsAFirstRunWithTheShippedLayout)
{
    SettingsLines lines;
    // The list starts with a text of its own, so the check below shows that loading replaced it
    // rather than added to it.
    lines.SetText("Memo2\r\n");
    LoadSettings(lines, settingsPath());

    EXPECT_EQ(lines.Text(), Shipped);
    EXPECT_EQ(lines.Get(0), "nomal");
    EXPECT_EQ(StrToInt(lines.Get(1)), 177);
    EXPECT_EQ(StrToInt(lines.Get(2)), 322);
    EXPECT_EQ(lines.Get(lines.Count() - 1), "DATA END");
    EXPECT_TRUE(snapshot(folder()).empty()) << "loading wrote a file";
}

TEST_F(settingsfile, AnExistingEmptyFileIsReadAsItIsNotAsAFirstRun)
{
    writeBytes(settingsPath(), "");
    SettingsLines lines;
    lines.SetText("Memo2\r\n");
    LoadSettings(lines, settingsPath());
    // Zero lines tells the empty file from a missing one, which would have given the four shipped
    // lines.
    EXPECT_EQ(lines.Text(), "");
    EXPECT_EQ(lines.Count(), 0);
}

TEST_F(settingsfile, AnExistingFileIsLoadedWhole)
{
    writeBytes(settingsPath(), "ontop\n-4\n 100\nDATA END\nafter the marker");
    SettingsLines lines;
    LoadSettings(lines, settingsPath());
    // Bare line feeds come back as CR LF, while the blank before 100 and the text after the marker
    // are kept. The last line had no line break and is not given one.
    EXPECT_EQ(lines.Text(), "ontop\r\n-4\r\n 100\r\nDATA END\r\nafter the marker");
}

struct LoadFault
{
    const char *name;
    // Prepares the folder and returns the path to load.
    std::function<std::string(const std::string &folder)> prepare;
    // Picks which of the two messages is expected: the one for a file past the size limit or the
    // one for a path that cannot be opened.
    bool tooLarge;
};

class LoadSettingsFails : public TempFolder, public ::testing::WithParamInterface<LoadFault>
{
};

TEST_P(LoadSettingsFails, WithTheExactTextAndKeepsTheList)
{
    const LoadFault &row = GetParam();
    const std::string path = row.prepare(folder());
    SettingsLines lines;
    lines.SetText("Memo2\r\n");

    // The message names the path that was asked for. For a link that is the link, not what it
    // points to.
    const std::string expected = row.tooLarge ? tooLargeToLoad(path) : cannotOpen(path);
    EXPECT_EQ(errorOf([&] { LoadSettings(lines, path); }), expected);
    EXPECT_EQ(lines.Text(), "Memo2\r\n");
}

// The special files have to be refused without being read: opening a FIFO that has no writer
// blocks, and the zero device never reaches an end. Either mistake would show as a hanging test
// instead of a wrong text. The last row is one byte over the limit, the smallest size that must
// fail.
INSTANTIATE_TEST_SUITE_P(settingsfile, LoadSettingsFails,
    ::testing::Values(
        LoadFault{"a_folder_stands_at_the_path",
                  [](const std::string &folder) {
                      const std::string path = folder + "/pelmoru.dat";
                      ::mkdir(path.c_str(), 0755);
                      return path;
                  },
                  false},
        LoadFault{"the_folder_is_a_regular_file",
                  [](const std::string &folder) {
                      writeBytes(folder + "/start", "");
                      return folder + "/start/pelmoru.dat";
                  },
                  false},
        LoadFault{"a_fifo_stands_at_the_path",
                  [](const std::string &folder) {
                      const std::string path = folder + "/pelmoru.dat";
                      ::mkfifo(path.c_str(), 0644);
                      return path;
                  },
                  false},
        LoadFault{"a_link_to_a_fifo",
                  [](const std::string &folder) {
                      ::mkfifo((folder + "/fifo").c_str(), 0644);
                      const std::string path = folder + "/pelmoru.dat";
                      ::symlink("fifo", path.c_str());
                      return path;
                  },
                  false},
        LoadFault{"a_link_to_a_device",
                  [](const std::string &folder) {
                      const std::string path = folder + "/pelmoru.dat";
                      ::symlink(deviceIn(folder, makedev(1, 5)).c_str(), path.c_str());
                      return path;
                  },
                  false},
        LoadFault{"the_file_is_over_the_size_limit",
                  [](const std::string &folder) {
                      const std::string path = folder + "/pelmoru.dat";
                      writeBytes(path, std::string(SettingsLines::MaxTextBytes + 1, 'x'));
                      return path;
                  },
                  true}),
    rowName<LoadFault>);

TEST_F(settingsfile, AFileTheUserMayNotReadIsReportedAndKeepsTheList)
{
    const std::string path = settingsPath();
    writeBytes(path, OldTable);
    ASSERT_EQ(::chmod(path.c_str(), 0000), 0);
    // QTemporaryDir makes its folder accessible to its owner alone. The child running as nobody
    // must be able to pass through it, so that the mode 0000 of the file is what stops the load.
    ASSERT_EQ(::chmod(folder().c_str(), 0755), 0);

    const ChildOutcome outcome = inChild(true, folder(), [&] {
        SettingsLines lines;
        lines.SetText("Memo2\r\n");
        const std::string error = errorOf([&] { LoadSettings(lines, path); });
        // Error and list travel in one string, since the child's list is out of the parent's
        // reach.
        return error + "|" + lines.Text();
    });
    SKIP_UNLESS_CHILD_RAN(outcome);
    EXPECT_EQ(outcome.report, cannotOpen(path) + "|Memo2\r\n");
}

// --- Saving: faults that must leave the old file whole --------------------------

struct SaveFault
{
    const char *name;
    // Prepares the folder and returns the path to save to.
    std::function<std::string(const std::string &folder)> prepare;
};

class SaveToFileRefuses : public TempFolder, public ::testing::WithParamInterface<SaveFault>
{
};

TEST_P(SaveToFileRefuses, AndLeavesTheFolderAsItWas)
{
    const std::string path = GetParam().prepare(folder());
    // Taken after prepare, so it holds the faulty state itself; the save must neither repair it
    // nor leave a temporary file beside it.
    const auto before = snapshot(folder());
    SettingsLines lines;
    lines.SetText(Shipped);

    EXPECT_EQ(errorOf([&] { lines.SaveToFile(path); }), cannotCreate(path));
    EXPECT_EQ(snapshot(folder()), before);
}

// Root may write a file whatever its mode, so the read-only rows pass only if the save looks at
// the write bits itself. The folder row puts a file inside, which would show up as missing if the
// folder were replaced.
INSTANTIATE_TEST_SUITE_P(settingsfile, SaveToFileRefuses,
    ::testing::Values(
        SaveFault{"a_read_only_file_even_for_root",
                  [](const std::string &folder) {
                      const std::string path = folder + "/pelmoru.dat";
                      writeBytes(path, OldTable);
                      ::chmod(path.c_str(), 0444);
                      return path;
                  }},
        SaveFault{"a_file_without_any_write_bit",
                  [](const std::string &folder) {
                      const std::string path = folder + "/pelmoru.dat";
                      writeBytes(path, OldTable);
                      ::chmod(path.c_str(), 0400);
                      return path;
                  }},
        SaveFault{"a_link_to_a_read_only_file",
                  [](const std::string &folder) {
                      writeBytes(folder + "/real.dat", OldTable);
                      ::chmod((folder + "/real.dat").c_str(), 0444);
                      const std::string path = folder + "/pelmoru.dat";
                      ::symlink("real.dat", path.c_str());
                      return path;
                  }},
        SaveFault{"a_folder_stands_at_the_path",
                  [](const std::string &folder) {
                      const std::string path = folder + "/pelmoru.dat";
                      ::mkdir(path.c_str(), 0755);
                      writeBytes(path + "/inside", "kept");
                      return path;
                  }},
        SaveFault{"a_fifo_stands_at_the_path",
                  [](const std::string &folder) {
                      const std::string path = folder + "/pelmoru.dat";
                      ::mkfifo(path.c_str(), 0666);
                      return path;
                  }},
        SaveFault{"a_link_to_a_fifo",
                  [](const std::string &folder) {
                      ::mkfifo((folder + "/fifo").c_str(), 0666);
                      const std::string path = folder + "/pelmoru.dat";
                      ::symlink("fifo", path.c_str());
                      return path;
                  }},
        SaveFault{"a_link_to_a_device",
                  [](const std::string &folder) {
                      const std::string path = folder + "/pelmoru.dat";
                      ::symlink(deviceIn(folder, makedev(1, 3)).c_str(), path.c_str());
                      return path;
                  }},
        SaveFault{"the_folder_does_not_exist",
                  [](const std::string &folder) { return folder + "/gone/pelmoru.dat"; }}),
    rowName<SaveFault>);

// --- Saving in place -------------------------------------------------------

// Where a new file cannot take the old one's place, the old file is written
// over: in a folder the user may not write, and for a file with other hard
// links, which a new file would leave holding the old text.
enum class InPlace { LockedFolder, StickyFolder, HardLink, HardLinkElsewhere };

struct InPlaceCase
{
    const char *name;
    InPlace why;
    std::string oldText;
    std::string newText;
};

ino_t inodeOf(const std::string &path)
{
    struct stat st = {};
    // stat follows links, so a link gives the inode of its target. Zero stands for a path that
    // cannot be examined.
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Makes the save at path one that must happen in place; a locked or sticky
// folder is saved by the user "nobody". Returns the other names of the file.
std::vector<std::string> prepareInPlace(InPlace why, const std::string &folder, const std::string &path)
{
    // Only the hard-link cases add names here; for a locked or sticky folder the list stays empty
    // and the link loop does nothing. The path must already exist, since its mode is changed or it
    // is linked to.
    std::vector<std::string> others;
    ::chmod(folder.c_str(), 0755);
    if (why == InPlace::LockedFolder) {
        ::chmod(path.c_str(), 0666);
        ::chmod(folder.c_str(), 0555);
    } else if (why == InPlace::StickyFolder) {
        // Anyone may add files, but only the owner of a file may replace it.
        ::chmod(path.c_str(), 0666);
        ::chmod(folder.c_str(), 01777);
    } else if (why == InPlace::HardLink) {
        others.push_back(folder + "/second.dat");
    } else {
        ::mkdir((folder + "/elsewhere").c_str(), 0755);
        others.push_back(folder + "/elsewhere/pelmoru.dat");
    }
    for (const std::string &other : others)
        ::link(path.c_str(), other.c_str());
    return others;
}

// Saves text to path as the case asks: in a child, as "nobody" for a locked
// or sticky folder. The report is the error text.
ChildOutcome saveAs(InPlace why, const std::string &folder, const std::string &path, const std::string &text)
{
    // Hard-link cases also run in a child, but keep the current user. The result then has the same
    // form in each case.
    return inChild(why == InPlace::LockedFolder || why == InPlace::StickyFolder, folder, [&] {
        SettingsLines lines;
        lines.SetText(text);
        return errorOf([&] { lines.SaveToFile(path); });
    });
}

class SaveInPlace : public TempFolder, public ::testing::WithParamInterface<InPlaceCase>
{
};

TEST_P(SaveInPlace, WritesTheSameFile)
{
    const InPlaceCase &row = GetParam();
    const std::string path = settingsPath();
    writeBytes(path, row.oldText);
    // The hard-link cases keep this 0640, while prepareInPlace opens the file to everyone for the
    // locked and sticky folders. Mode and inode are therefore read only after it has run.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const std::vector<std::string> others = prepareInPlace(row.why, folder(), path);
    const ino_t inode = inodeOf(path);
    const mode_t mode = modeOf(path);
    auto expected = snapshot(folder());

    // The next line makes the folder writable again before the macro can leave the test, so that
    // the temporary folder can be cleaned up. The folder's own mode is not part of a snapshot, so
    // this does not disturb the comparison.
    const ChildOutcome outcome = saveAs(row.why, folder(), path, row.newText);
    ::chmod(folder().c_str(), 0700);
    SKIP_UNLESS_CHILD_RAN(outcome);
    EXPECT_EQ(outcome.report, NoError);
    EXPECT_EQ(readBytes(path), row.newText);
    // The same inode number means the old file was written over. The hard-linked names must show
    // the new text for the same reason.
    EXPECT_EQ(inodeOf(path), inode);
    EXPECT_EQ(modeOf(path), mode);
    for (const std::string &other : others) {
        EXPECT_EQ(inodeOf(other), inode) << other;
        EXPECT_EQ(readBytes(other), row.newText) << other;
    }
    // Nothing was added beside it, nothing left behind.
    for (auto &[name, what] : expected) {
        if (what.rfind("file ", 0) == 0)
            what = "file " + std::to_string(mode) + " " + row.newText;
    }
    EXPECT_EQ(snapshot(folder()), expected);
}

// The shorter text checks that the file is also cut: going from 61 to 27 bytes without that would
// leave 34 old bytes at the end. The empty text is the extreme of the same case. The large one,
// 3145745 bytes, is not a round number of blocks, so its last piece is a partial one.
INSTANTIATE_TEST_SUITE_P(settingsfile, SaveInPlace,
    ::testing::Values(
        InPlaceCase{"a_folder_the_user_may_not_write_a_longer_text", InPlace::LockedFolder, Shipped, OldTable},
        InPlaceCase{"a_folder_the_user_may_not_write_a_shorter_text", InPlace::LockedFolder, OldTable, Shipped},
        InPlaceCase{"a_folder_the_user_may_not_write_an_empty_text", InPlace::LockedFolder, OldTable, ""},
        InPlaceCase{"a_folder_the_user_may_not_write_a_large_text", InPlace::LockedFolder, OldTable,
                    textOfSize(3 * 1024 * 1024 + 17)},
        InPlaceCase{"another_users_file_in_a_sticky_folder", InPlace::StickyFolder, OldTable, Shipped},
        InPlaceCase{"a_second_hard_link_in_the_folder", InPlace::HardLink, OldTable, Shipped},
        InPlaceCase{"a_second_hard_link_in_the_folder_a_longer_text", InPlace::HardLink, Shipped, OldTable},
        InPlaceCase{"a_hard_link_in_another_folder", InPlace::HardLinkElsewhere, OldTable, Shipped}),
    rowName<InPlaceCase>);

TEST_F(settingsfile, AFolderTheUserMayNotWriteStillRefusesANewFile)
{
    ASSERT_EQ(::chmod(folder().c_str(), 0555), 0);
    // Nothing exists at the path, so there is no old file to write over and the save has to fail.
    // LockedFolder is passed only to have saveAs run as nobody.
    const ChildOutcome outcome = saveAs(InPlace::LockedFolder, folder(), settingsPath(), Shipped);
    ::chmod(folder().c_str(), 0700);
    SKIP_UNLESS_CHILD_RAN(outcome);
    EXPECT_EQ(outcome.report, cannotCreate(settingsPath()));
    EXPECT_TRUE(snapshot(folder()).empty());
}

TEST_F(settingsfile, AFolderTheUserMayNotWriteStillRefusesAFileWithoutWritePermission)
{
    const std::string path = settingsPath();
    writeBytes(path, OldTable);
    // With 0644 only the owner may write. Writing in place is then closed to nobody as well, and
    // the old file must survive untouched.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(folder().c_str(), 0555), 0);
    const auto before = snapshot(folder());
    const ChildOutcome outcome = saveAs(InPlace::LockedFolder, folder(), path, Shipped);
    ::chmod(folder().c_str(), 0700);
    SKIP_UNLESS_CHILD_RAN(outcome);
    EXPECT_EQ(outcome.report, cannotCreate(path));
    EXPECT_EQ(snapshot(folder()), before);
}

// --- Saving a new file: the old file's owner and group ------------------------

struct Ownership
{
    const char *name;
    uid_t uid;
    gid_t gid;
    mode_t mode;
};

class SaveKeepsOwnership : public TempFolder, public ::testing::WithParamInterface<Ownership>
{
};

TEST_P(SaveKeepsOwnership, WhenRootSavesAnotherUsersFile)
{
    // Both chown below and keeping a foreign owner in the save need root, so other users skip the
    // test.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    const Ownership &row = GetParam();
    const std::string path = settingsPath();
    writeBytes(path, OldTable);
    ASSERT_EQ(::chown(path.c_str(), row.uid, row.gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), row.mode), 0);
    const ino_t inode = inodeOf(path);
    SettingsLines lines;
    lines.SetText(Shipped);

    EXPECT_EQ(errorOf([&] { lines.SaveToFile(path); }), NoError);
    struct stat st = {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(readBytes(path), Shipped);
    // A file written in place would keep its owner without any effort by the save. The changed
    // inode shows that owner, group and mode were carried over to a new file.
    EXPECT_NE(st.st_ino, inode) << "not saved through a new file";
    EXPECT_EQ(st.st_uid, row.uid);
    EXPECT_EQ(st.st_gid, row.gid);
    EXPECT_EQ(st.st_mode & 07777, row.mode);
    EXPECT_EQ(snapshot(folder()).size(), 1u) << "a temporary file was left behind";
}

// The mixed rows separate the two ids. A file newly made by root belongs to root, so the third row
// fails if the owner is not passed on, and the last one fails if the group is not.
INSTANTIATE_TEST_SUITE_P(settingsfile, SaveKeepsOwnership,
    ::testing::Values(
        Ownership{"a_users_file", 65534, 65534, 0644},
        Ownership{"a_users_private_file", 65534, 65534, 0600},
        Ownership{"a_users_file_in_the_root_group", 65534, 0, 0660},
        Ownership{"roots_file_in_a_users_group", 0, 65534, 0664}),
    rowName<Ownership>);

TEST_F(settingsfile, AUserSavingAnotherUsersFileInTheirFolderMakesItTheirs)
{
    const std::string path = settingsPath();
    writeBytes(path, OldTable);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    // Without the sticky bit, anyone who may write in the folder may also replace files in it.
    // That sets this case apart from the StickyFolder one, where the save must go in place.
    ASSERT_EQ(::chmod(folder().c_str(), 0777), 0);

    const ChildOutcome outcome = inChild(true, folder(), [&] {
        SettingsLines lines;
        lines.SetText(Shipped);
        return errorOf([&] { lines.SaveToFile(path); });
    });
    ::chmod(folder().c_str(), 0700);
    SKIP_UNLESS_CHILD_RAN(outcome);
    // The owner cannot be kept by a user: that is no reason to refuse the save.
    EXPECT_EQ(outcome.report, NoError);
    EXPECT_EQ(readBytes(path), Shipped);
    // The mode is still expected to survive, even though the owner may change.
    EXPECT_EQ(modeOf(path), mode_t(0666));
}

// A small tmpfs mounted in the temporary folder, nearly full.
class SmallDisk : public TempFolder
{
protected:
    static constexpr std::size_t DiskBytes = 256 * 1024;

    void SetUp() override
    {
        TempFolder::SetUp();
        m_disk = folder() + "/disk";
        ASSERT_EQ(::mkdir(m_disk.c_str(), 0755), 0);
        // A failed mount skips the test already in SetUp, so the test body never sees an ordinary
        // folder in place of the small disk.
        if (::mount("tmpfs", m_disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") != 0)
            GTEST_SKIP() << "cannot mount a small tmpfs (" << std::strerror(errno)
                         << "); a full disk needs root and a system that allows mounts";
        // Set only after a successful mount, because TearDown runs for skipped tests too and must
        // not unmount something that was never mounted. The unmount has to come before the
        // temporary folder is removed.
        m_mounted = true;
    }

    void TearDown() override
    {
        if (m_mounted)
            ::umount2(m_disk.c_str(), MNT_DETACH);
    }

    std::string disk() const { return m_disk; }

    // Fills the disk with another file until only room bytes are free.
    void leaveRoom(std::size_t room)
    {
        struct statvfs vfs = {};
        ASSERT_EQ(::statvfs(m_disk.c_str(), &vfs), 0);
        // Free space is counted in whole blocks, so room has to be a multiple of the block size;
        // the tests use 0, 4096 and 8192. Call this after the old file is in place, or that file
        // would take its blocks out of the room left.
        const std::size_t freeBytes = std::size_t(vfs.f_bavail) * vfs.f_frsize;
        ASSERT_GE(freeBytes, room);
        std::size_t left = freeBytes - room;
        const int fd = ::open((m_disk + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const std::string chunk(4096, 'f');
        // A failed write only ends the loop. The second statvfs below then finds the wrong amount
        // free and reports it.
        while (left > 0) {
            const ssize_t n = ::write(fd, chunk.data(), std::min(left, chunk.size()));
            if (n <= 0)
                break;
            left -= std::size_t(n);
        }
        ::close(fd);
        ASSERT_EQ(::statvfs(m_disk.c_str(), &vfs), 0);
        ASSERT_EQ(std::size_t(vfs.f_bavail) * vfs.f_frsize, room);
    }

private:
    std::string m_disk;
    bool m_mounted = false;
};

struct DiskFault
{
    const char *name;
    std::size_t room;
    std::size_t textBytes;
};

class SaveToFullDisk : public SmallDisk, public ::testing::WithParamInterface<DiskFault>
{
};

TEST_P(SaveToFullDisk, IsAWriteErrorAndKeepsTheOldFile)
{
    const DiskFault &row = GetParam();
    const std::string path = disk() + "/pelmoru.dat";
    writeBytes(path, OldTable);
    // The filler becomes part of the snapshot as well, so a save that damaged another file on the
    // disk would be noticed.
    leaveRoom(row.room);
    const auto before = snapshot(disk());
    SettingsLines lines;
    lines.SetText(textOfSize(row.textBytes));

    EXPECT_EQ(errorOf([&] { lines.SaveToFile(path); }), WriteError);
    EXPECT_EQ(snapshot(disk()), before);
}

// With blocks of 4096 bytes, 8193 bytes need a third block while only two are free. The larger
// texts run out of space after a part has already been written, so that part must be removed
// again.
INSTANTIATE_TEST_SUITE_P(settingsfile, SaveToFullDisk,
    ::testing::Values(
        DiskFault{"no_room_at_all", 0, 10000},
        DiskFault{"one_byte_short", 8192, 8193},
        DiskFault{"room_for_part_of_a_text_smaller_than_the_write_buffer", 4096, 10000},
        DiskFault{"room_for_part_of_a_text_larger_than_the_write_buffer", 8192, 1024 * 1024}),
    rowName<DiskFault>);

struct DiskRoom
{
    const char *name;
    std::size_t room;
    std::size_t textBytes;
};

class SaveToNearlyFullDisk : public SmallDisk, public ::testing::WithParamInterface<DiskRoom>
{
};

TEST_P(SaveToNearlyFullDisk, ReplacesTheFileWhenTheTextFits)
{
    const DiskRoom &row = GetParam();
    const std::string path = disk() + "/pelmoru.dat";
    writeBytes(path, OldTable);
    // The old file keeps its blocks until the new one is complete, so the whole new text must fit
    // in the free room. That the old file is going to disappear does not help.
    leaveRoom(row.room);
    SettingsLines lines;
    const std::string text = textOfSize(row.textBytes);
    lines.SetText(text);

    EXPECT_EQ(errorOf([&] { lines.SaveToFile(path); }), NoError);
    EXPECT_EQ(readBytes(path), text);
    // Two entries are left: the filler and the settings file.
    EXPECT_EQ(snapshot(disk()).size(), 2u) << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(settingsfile, SaveToNearlyFullDisk,
    ::testing::Values(
        DiskRoom{"exactly_enough_room", 8192, 8192},
        DiskRoom{"room_to_spare", 8192, 100}),
    rowName<DiskRoom>);

// For saves in place the old size counts too: blocks the file already has can be used again, so
// only growth beyond them needs free room.
struct InPlaceRoom
{
    const char *name;
    InPlace why;
    std::size_t oldBytes;
    std::size_t room;
    std::size_t newBytes;
};

// The space is reserved before the first byte of the old file is written: a
// disk without room for the new text leaves the old file whole.
class SaveInPlaceToFullDisk : public SmallDisk, public ::testing::WithParamInterface<InPlaceRoom>
{
};

TEST_P(SaveInPlaceToFullDisk, IsAWriteErrorAndKeepsTheOldFile)
{
    const InPlaceRoom &row = GetParam();
    const std::string path = disk() + "/pelmoru.dat";
    writeBytes(path, textOfSize(row.oldBytes));
    // The disk lies below the temporary folder, so that folder must be passable for nobody.
    // prepareInPlace is given the disk and changes only the modes there.
    ASSERT_EQ(::chmod(folder().c_str(), 0755), 0);
    prepareInPlace(row.why, disk(), path);
    leaveRoom(row.room);
    const auto before = snapshot(disk());

    const ChildOutcome outcome = saveAs(row.why, disk(), path, textOfSize(row.newBytes));
    SKIP_UNLESS_CHILD_RAN(outcome);
    EXPECT_EQ(outcome.report, WriteError);
    EXPECT_EQ(snapshot(disk()), before);
}

// Growing from 8192 to 40000 bytes takes ten blocks of 4096 in place of two. Eight more are needed
// and two are free, so the save must fail before it touches the old text. The 1 MiB text is larger
// than the whole disk.
INSTANTIATE_TEST_SUITE_P(settingsfile, SaveInPlaceToFullDisk,
    ::testing::Values(
        InPlaceRoom{"a_locked_folder_no_room_at_all", InPlace::LockedFolder, 8192, 0, 10000},
        InPlaceRoom{"a_locked_folder_room_for_part_of_the_growth", InPlace::LockedFolder, 8192, 8192, 40000},
        InPlaceRoom{"a_hard_link_no_room_at_all", InPlace::HardLink, 8192, 0, 10000},
        InPlaceRoom{"a_hard_link_room_for_part_of_a_large_text", InPlace::HardLink, 8192, 8192,
                    1024 * 1024}),
    rowName<InPlaceRoom>);

class SaveInPlaceToNearlyFullDisk : public SmallDisk, public ::testing::WithParamInterface<InPlaceRoom>
{
};

// Going from 8192 to 16384 bytes needs two more blocks, exactly the 8192 bytes left free.
// Shrinking needs none and must work on a completely full disk, so reserving room for the full new
// text on top of the old would fail here.
TEST_P(SaveInPlaceToNearlyFullDisk, NeedsRoomForTheGrowthOnly)
{
    const InPlaceRoom &row = GetParam();
    const std::string path = disk() + "/pelmoru.dat";
    writeBytes(path, textOfSize(row.oldBytes));
    ASSERT_EQ(::chmod(folder().c_str(), 0755), 0);
    prepareInPlace(row.why, disk(), path);
    leaveRoom(row.room);
    const std::string text = textOfSize(row.newBytes);

    const ChildOutcome outcome = saveAs(row.why, disk(), path, text);
    SKIP_UNLESS_CHILD_RAN(outcome);
    EXPECT_EQ(outcome.report, NoError);
    EXPECT_EQ(readBytes(path), text);
}

INSTANTIATE_TEST_SUITE_P(settingsfile, SaveInPlaceToNearlyFullDisk,
    ::testing::Values(
        InPlaceRoom{"a_locked_folder_exactly_enough_room", InPlace::LockedFolder, 8192, 8192, 16384},
        InPlaceRoom{"a_locked_folder_a_shorter_text_on_a_full_disk", InPlace::LockedFolder, 16384, 0, 100},
        InPlaceRoom{"a_hard_link_exactly_enough_room", InPlace::HardLink, 8192, 8192, 16384}),
    rowName<InPlaceRoom>);

struct SizeLimitFault
{
    const char *name;
    // The largest size in bytes to which the child may let any file grow.
    rlim_t limit;
    std::size_t textBytes;
};

// Saves under a file-size limit in a child, with SIGXFSZ ignored so that the
// system cuts the write short instead of killing the process.
ChildOutcome saveUnderSizeLimit(const std::string &folder, const std::string &path, rlim_t limit,
                                const std::string &text)
{
    return inChild(false, folder, [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit rl{limit, limit};
        // Soft and hard limit are lowered together. This binds the whole process for good, which
        // is one reason for the child: the parent and later tests keep their own limit. A failure
        // here comes back as the report and so fails the comparison in the test.
        if (::setrlimit(RLIMIT_FSIZE, &rl) != 0)
            return "(setrlimit failed) "s + std::strerror(errno);
        SettingsLines lines;
        lines.SetText(text);
        return errorOf([&] { lines.SaveToFile(path); });
    });
}

class SaveUnderFileSizeLimit : public TempFolder, public ::testing::WithParamInterface<SizeLimitFault>
{
};

TEST_P(SaveUnderFileSizeLimit, IsAWriteErrorAndKeepsTheOldFile)
{
    const SizeLimitFault &row = GetParam();
    const std::string path = settingsPath();
    writeBytes(path, OldTable);
    const auto before = snapshot(folder());

    // No change of user is involved: a file-size limit binds root as well, so this checks an
    // interrupted write even where no tmpfs can be mounted.
    const ChildOutcome outcome = saveUnderSizeLimit(folder(), path, row.limit, textOfSize(row.textBytes));
    SKIP_UNLESS_CHILD_RAN(outcome);
    EXPECT_EQ(outcome.report, WriteError);
    EXPECT_EQ(snapshot(folder()), before);
}

// The first row fails only on its very last byte, so a save that ignores a short final write would
// be caught. In the other two the limit falls well inside the text.
INSTANTIATE_TEST_SUITE_P(settingsfile, SaveUnderFileSizeLimit,
    ::testing::Values(
        SizeLimitFault{"one_byte_over_the_limit", 8192, 8193},
        SizeLimitFault{"a_text_smaller_than_the_write_buffer", 4096, 10000},
        SizeLimitFault{"a_text_larger_than_the_write_buffer", 65536, 1024 * 1024}),
    rowName<SizeLimitFault>);

TEST_F(settingsfile, ATextExactlyAtTheFileSizeLimitIsSaved)
{
    const std::string path = settingsPath();
    writeBytes(path, OldTable);
    const std::string text = textOfSize(8192);

    // The limit itself is still allowed: 8192 bytes pass, where the row above with 8193 must fail.
    const ChildOutcome outcome = saveUnderSizeLimit(folder(), path, 8192, text);
    SKIP_UNLESS_CHILD_RAN(outcome);
    EXPECT_EQ(outcome.report, NoError);
    EXPECT_EQ(readBytes(path), text);
}

// --- Saving: what a successful save keeps -------------------------------------

struct Permissions
{
    const char *name;
    mode_t mode;
};

class SaveKeepsPermissions : public TempFolder, public ::testing::WithParamInterface<Permissions>
{
};

TEST_P(SaveKeepsPermissions, OfTheReplacedFile)
{
    const mode_t mode = GetParam().mode;
    const std::string path = settingsPath();
    writeBytes(path, OldTable);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    // Under this mask a file created with 0666 ends up as 0644, so the save has to set the mode
    // explicitly for the "writable_by_everyone" row to pass. The mask belongs to the whole process
    // and is put back before any check; errorOf turns exceptions into text, so that line is still
    // reached.
    const mode_t oldMask = ::umask(022);
    SettingsLines lines;
    lines.SetText(Shipped);
    const std::string error = errorOf([&] { lines.SaveToFile(path); });
    ::umask(oldMask);

    EXPECT_EQ(error, NoError);
    EXPECT_EQ(readBytes(path), Shipped);
    EXPECT_EQ(modeOf(path), mode);
    // One entry, the settings file itself.
    EXPECT_EQ(snapshot(folder()).size(), 1u) << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(settingsfile, SaveKeepsPermissions,
    ::testing::Values(
        Permissions{"private_to_its_owner", 0600},
        Permissions{"readable_by_the_group", 0640},
        Permissions{"writable_by_everyone_despite_the_umask", 0666},
        Permissions{"executable", 0755}),
    rowName<Permissions>);

struct Link
{
    // The row's name becomes part of the test name through rowName.
    const char *name;
    // Creates the target and the link; returns the target's path.
    std::function<std::string(const std::string &folder, const std::string &link)> prepare;
};

class SaveThroughLink : public TempFolder, public ::testing::WithParamInterface<Link>
{
};

TEST_P(SaveThroughLink, WritesTheTargetAndKeepsTheLink)
{
    const std::string link = settingsPath();
    const std::string target = GetParam().prepare(folder(), link);
    const std::string linkText = linkTarget(link);
    // Makes sure prepare really left a link; otherwise the later comparison of two empty strings
    // would prove nothing.
    ASSERT_FALSE(linkText.empty());
    auto expected = snapshot(folder());

    SettingsLines lines;
    lines.LoadFromFile(link);
    lines.Put(0, "nomal");
    EXPECT_EQ(errorOf([&] { lines.SaveToFile(link); }), NoError);

    EXPECT_EQ(linkTarget(link), linkText);
    EXPECT_EQ(readBytes(target), "nomal" + OldTable.substr(5));
    // Only the target's content changed: no file beside it, none left behind.
    const std::string relative = target.substr(folder().size() + 1);
    expected[relative] = "file " + std::to_string(0644) + " nomal" + OldTable.substr(5);
    EXPECT_EQ(snapshot(folder()), expected);
}

// A relative link counts from the folder it lies in. In the last row "real.dat" is named by a link
// inside config, so the text must go to config/real.dat and not to a new real.dat beside the first
// link.
INSTANTIATE_TEST_SUITE_P(settingsfile, SaveThroughLink,
    ::testing::Values(
        Link{"a_relative_link_in_the_same_folder",
             [](const std::string &folder, const std::string &link) {
                 const std::string target = folder + "/real.dat";
                 writeBytes(target, OldTable);
                 ::chmod(target.c_str(), 0644);
                 ::symlink("real.dat", link.c_str());
                 return target;
             }},
        Link{"an_absolute_link_into_another_folder",
             [](const std::string &folder, const std::string &link) {
                 ::mkdir((folder + "/config").c_str(), 0755);
                 const std::string target = folder + "/config/pelmoru.dat";
                 writeBytes(target, OldTable);
                 ::chmod(target.c_str(), 0644);
                 ::symlink(target.c_str(), link.c_str());
                 return target;
             }},
        Link{"a_link_to_a_link",
             [](const std::string &folder, const std::string &link) {
                 ::mkdir((folder + "/config").c_str(), 0755);
                 const std::string target = folder + "/config/real.dat";
                 writeBytes(target, OldTable);
                 ::chmod(target.c_str(), 0644);
                 ::symlink("real.dat", (folder + "/config/current.dat").c_str());
                 ::symlink("config/current.dat", link.c_str());
                 return target;
             }}),
    rowName<Link>);

// --- The start folder ---------------------------------------------------------

// Returns to the working folder of the test run when it goes out of scope.
class WorkingFolderGuard
{
public:
    // Keeps an open descriptor instead of a path, so the way back works even when the working
    // folder has been removed or its path has grown too long to pass to chdir.
    WorkingFolderGuard()
        : m_fd(::open(".", O_RDONLY | O_DIRECTORY))
    {
    }
    ~WorkingFolderGuard()
    {
        if (m_fd >= 0) {
            // The variable only takes up the result of fchdir, which a destructor has no good way
            // to report.
            [[maybe_unused]] const int rc = ::fchdir(m_fd);
            ::close(m_fd);
        }
    }
    // A copy would close the same descriptor a second time and change the folder again.
    WorkingFolderGuard(const WorkingFolderGuard &) = delete;
    WorkingFolderGuard &operator=(const WorkingFolderGuard &) = delete;

private:
    int m_fd;
};

std::string realPath(const std::string &path)
{
    char buffer[PATH_MAX];
    // Resolves links, because the system reports the working folder by its real path; a temporary
    // folder reached through a link would otherwise never compare equal. A failure gives an empty
    // string.
    return ::realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

struct StartFolder
{
    const char *name;
    // Creates the folder below base, or names one elsewhere.
    std::function<std::string(const std::string &base)> prepare;
};

class StartDirIs : public TempFolder, public ::testing::WithParamInterface<StartFolder>
{
};

TEST_P(StartDirIs, TheWorkingFolderAndTheFileLiesInIt)
{
    const std::string start = GetParam().prepare(realPath(folder()));
    // Declared before chdir, so the old working folder is restored even if an assertion ends the
    // test early.
    WorkingFolderGuard guard;
    ASSERT_EQ(::chdir(start.c_str()), 0) << start;
    const std::string startDir = CurrentStartDir();

    EXPECT_EQ(startDir, start);
    // The file name is joined with a plain slash, so for the root folder the expected path is
    // "//pelmoru.dat", which names the same file as one slash does.
    EXPECT_EQ(SettingsPathFor(startDir), start + "/pelmoru.dat");
}

INSTANTIATE_TEST_SUITE_P(settingsfile, StartDirIs,
    ::testing::Values(
        StartFolder{"a_plain_folder",
                    [](const std::string &base) {
                        ::mkdir((base + "/docs").c_str(), 0755);
                        return base + "/docs";
                    }},
        StartFolder{"a_folder_with_blanks_and_bytes_that_are_not_utf8",
                    [](const std::string &base) {
                        // The bytes must come back exactly as they are. A path that went through a
                        // Unicode string on the way would not survive.
                        const std::string folder = base + "/My \x83\x65 \xff";
                        ::mkdir(folder.c_str(), 0755);
                        return folder;
                    }},
        StartFolder{"the_filesystem_root", [](const std::string &) { return "/"s; }}),
    rowName<StartFolder>);

TEST_F(settingsfile, AStartFolderDeeperThanPathMaxIsReportedWhole)
{
    const std::string name(200, 'd');
    // With a PATH_MAX of 4096 this is 20 + 2 = 22 levels. Each adds 201 bytes with its slash, 4422
    // in all, so the path passes the limit whatever the temporary folder is called.
    const int depth = PATH_MAX / 200 + 2;
    WorkingFolderGuard guard;
    ASSERT_EQ(::chdir(folder().c_str()), 0);
    std::string expected = realPath(folder());
    int made = 0;
    for (; made < depth; ++made) {
        // Each level is made and entered by its short relative name, since the system refuses the
        // full path as an argument once it passes the limit.
        if (::mkdir(name.c_str(), 0755) != 0 || ::chdir(name.c_str()) != 0)
            break;
        expected += "/" + name;
    }
    // Read while still inside the deepest folder. An incomplete chain is not measured; it is
    // reported by the assertion on made, which waits until the folders are gone so that a failure
    // leaves none behind.
    const std::string startDir = made == depth ? CurrentStartDir() : std::string();
    // Remove the chain from the inside: its full path is too long for the
    // temporary folder's own clean-up.
    for (int i = 0; i < made; ++i) {
        // Steps up first and then removes the folder just left, which is empty by then.
        [[maybe_unused]] const int up = ::chdir("..");
        ::rmdir(name.c_str());
    }
    ASSERT_EQ(made, depth) << "cannot build the deep folder";
    ASSERT_GT(expected.size(), std::size_t(PATH_MAX));
    EXPECT_EQ(startDir, expected);
}

TEST_F(settingsfile, ARemovedStartFolderDoesNotMoveTheFileToTheRoot)
{
    const std::string gone = folder() + "/gone";
    ASSERT_EQ(::mkdir(gone.c_str(), 0755), 0);
    std::string startDir;
    {
        // The inner block brings the process back to a folder that exists before the check runs.
        // startDir is declared outside it so that the value outlives the guard.
        WorkingFolderGuard guard;
        ASSERT_EQ(::chdir(gone.c_str()), 0);
        // Linux allows a process to remove the folder it is working in; after that the system can
        // no longer give a path for it.
        ASSERT_EQ(::rmdir(gone.c_str()), 0);
        startDir = CurrentStartDir();
    }
    // The system cannot name a removed folder. The settings file must still be
    // looked for in the working folder, not in "/".
    EXPECT_NE(SettingsPathFor(startDir), "/pelmoru.dat");
}

} // namespace
