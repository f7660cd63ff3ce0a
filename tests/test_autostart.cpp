/*
 * Checks login-start entries from two sides: what a launcher reads from the entry's text, and
 * which file the entry is kept in. The helpers at the top undo the escaping of string values and
 * the quoting of Exec, so the tests compare plain paths and arguments. One table of awkward paths
 * serves both the test of a single argument and the tests of whole entries, where each path plays
 * first the program and then the folder. Tests that write files run on a fixture that points
 * XDG_CONFIG_HOME into a temporary folder, and the variable has to be set before a path is asked
 * for.
 */
#include "tests/testbytes.h"
#include "tests/testrows.h"
#include "settings/autostart.h"
#include "settings/usererror.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The value of a key in an entry's text; empty when it is not there.
std::string valueOf(const std::string &text, const std::string &key)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // The "=" is part of what is compared, so "Exec" matches neither "TryExec=sh" nor a longer
        // key that begins with "Exec". The first match wins, whatever group it stands in.
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    // A missing key and a key with nothing after its "=" look the same to the caller.
    return std::string();
}

// A string value as a reader of desktop entries unescapes it.
std::string unescapeString(const std::string &value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept, so the step to the next
        // character below stays inside the value.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[++i];
        // An escape that is not in the list gives the character itself, which is also how two
        // backslashes become one.
        out += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    }
    return out;
}

// An Exec value as a launcher reads it: the string unescaped, then split
// into arguments at blanks outside quotes, a backslash in quotes taking the
// next character, "%%" a percent sign.
std::vector<std::string> execArguments(const std::string &value)
{
    // The string escapes have to go first, as they were put on last. For /opt/a$b the file holds
    // "/opt/a\\$b" in quotes; unescaping leaves one backslash before the dollar sign, and the
    // quotes' own rule below removes that one.
    const std::string line = unescapeString(value);
    std::vector<std::string> arguments;
    std::string word;
    // Kept apart from word, because a pair of quotes with nothing inside is an argument too, while
    // a run of blanks is none.
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // A closing quote ends the quoting but not the word: a"b c"d is the one argument ab cd.
        if (quoted) {
            if (c == '"')
                quoted = false;
            else if (c == '\\' && i + 1 < line.size())
                word += line[++i];
            else if (c == '%' && i + 1 < line.size() && line[i + 1] == '%')
                word += line[i++];
            else
                word += c;
        } else if (c == ' ') {
            if (inWord)
                arguments.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '"') {
            quoted = true;
            inWord = true;
        } else {
            // Steps over the second sign of a pair while c still holds the first, so "50%%" gives
            // "50%". Field codes such as "%F" are left as they are.
            if (c == '%' && i + 1 < line.size() && line[i + 1] == '%')
                ++i;
            word += c;
            inWord = true;
        }
    }
    // The last word has no blank after it that would have stored it.
    if (inWord)
        arguments.push_back(word);
    return arguments;
}

struct PathRow
{
    // gtest takes only letters, digits and underscores in the name of a parameterized test, and no
    // name twice in a suite.
    const char *name;
    std::string path;
};

// gtest finds this overload through the row's type, so it must stay in the same namespace as the
// row.
void PrintTo(const PathRow &row, std::ostream *os)
{
    *os << escaped(row.path);
}

const std::vector<PathRow> &awkwardPaths()
{
    // Built on the first call, so the suites sharing the rows can ask for them in any order.
    static const std::vector<PathRow> rows = {
        {"Plain", "/usr/bin/pelmoru"},          {"Blank", "/home/u/my tools/pelmoru"},
        {"Apostrophe", "/home/u/it's/pelmoru"}, {"ShellCharacters", "/home/u/a;b&c|d<e>f(g)*?#~!/pelmoru"},
        {"Equals", "/home/u/a=b/pelmoru"},      {"BlankEndsAFolder", "/home/u/tools /pelmoru"},
        {"Japanese", "/home/u/ツール/pelmoru"},
    };
    return rows;
}

class ExecArgumentOf : public testing::TestWithParam<PathRow>
{
};

TEST_P(ExecArgumentOf, ReadsBackAsTheSameOneArgument)
{
    const std::string &path = GetParam().path;
    // The option after the path shows where the argument ends: a path not quoted enough breaks
    // into more than two arguments, and an unclosed quote swallows the option.
    const std::vector<std::string> read = execArguments(ExecArgument(path) + " --user-table");
    ASSERT_EQ(read.size(), 2u) << ExecArgument(path);
    EXPECT_EQ(read[0], path) << ExecArgument(path);
    EXPECT_EQ(read[1], "--user-table");
}

INSTANTIATE_TEST_SUITE_P(autostart, ExecArgumentOf, testing::ValuesIn(awkwardPaths()), rowName<PathRow>);

TEST(ExecArgument, QuotesOnlyWhatNeedsItAndDoublesPercent)
{
    EXPECT_EQ(ExecArgument("/usr/bin/pelmoru"), "/usr/bin/pelmoru");
    EXPECT_EQ(ExecArgument("/opt/my tools/pelmoru"), "\"/opt/my tools/pelmoru\"");
    // The expected text has two backslashes before the dollar sign: one guards it inside the
    // quotes, and the string escaping doubles that one.
    EXPECT_EQ(ExecArgument("/opt/a$b"), "\"/opt/a\\\\$b\"");
    // One backslash becomes two for the quotes and then four for the string value.
    EXPECT_EQ(ExecArgument("/opt/a\\b"), "\"/opt/a\\\\\\\\b\"");
    // A percent sign is doubled but is no reason for quotes.
    EXPECT_EQ(ExecArgument("/opt/50%"), "/opt/50%%");
}

// Entries: the program, and the table ------------------------------------------------

class AutostartFixture : public testing::Test
{
protected:
    // The members are built before this body runs, so the temporary folder is there to be named.
    // "/conf" is not made here, which leaves making it to the code under test.
    AutostartFixture() { ::setenv("XDG_CONFIG_HOME", (base() + "/conf").c_str(), 1); }
    // The environment belongs to the whole process, so the variable must not outlive the folder it
    // names.
    ~AutostartFixture() override { ::unsetenv("XDG_CONFIG_HOME"); }

    std::string base() const { return m_dir.path().toStdString(); }

    // desktop-file-validate's verdict on the entry, its output when it fails.
    ::testing::AssertionResult validates(const std::string &text)
    {
        // A missing validator fails the test instead of skipping it, so that a machine without it
        // cannot pass unnoticed.
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (validator.isEmpty())
            return ::testing::AssertionFailure() << "desktop-file-validate is missing (Debian: desktop-file-utils)";
        const std::string path = base() + "/io.github.pelmoru.Pelmoru-test.desktop";
        // The stream is a temporary and closes at the end of this statement, so the whole text is
        // on disk before the validator starts.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(validator, {QString::fromStdString(path)});
        // Also false when the process could not be started.
        if (!validate.waitForFinished(30000))
            return ::testing::AssertionFailure() << "desktop-file-validate did not finish";
        const QByteArray said = validate.readAll();
        // Any output fails the entry, since the validator can print warnings and hints and still
        // exit with 0. Both channels are merged above so that none is missed.
        if (validate.exitStatus() != QProcess::NormalExit || validate.exitCode() != 0 || !said.isEmpty())
            return ::testing::AssertionFailure() << said.toStdString() << "\n" << text;
        return ::testing::AssertionSuccess();
    }

private:
    QTemporaryDir m_dir;
};

// The parameter comes through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in a second copy of that base.
class EntryFor : public AutostartFixture, public testing::WithParamInterface<PathRow>
{
};

TEST_P(EntryFor, UserTableStartsTheProgramWithTheOption)
{
    const std::string &program = GetParam().path;
    const std::string text = AutostartEntry(program, TableFolder{"/home/u/.config/pelmoru", true});
    EXPECT_TRUE(validates(text));
    EXPECT_EQ(execArguments(valueOf(text, "Exec")), (std::vector<std::string>{program, "--user-table"}));
    // The option already names the table, so the entry must not set a start folder as well.
    EXPECT_EQ(valueOf(text, "Path"), "");
}

TEST_P(EntryFor, StartFolderTableStartsTheProgramThere)
{
    const std::string &folder = GetParam().path;
    const std::string text = AutostartEntry("/usr/bin/pelmoru", TableFolder{folder, false});
    EXPECT_TRUE(validates(text));
    EXPECT_EQ(execArguments(valueOf(text, "Exec")), std::vector<std::string>{"/usr/bin/pelmoru"});
    // Path and Comment are plain string values: one unescaping restores them, without the quoting
    // and doubled percent signs of Exec.
    EXPECT_EQ(unescapeString(valueOf(text, "Path")), folder);
    EXPECT_EQ(unescapeString(valueOf(text, "Comment")), folder + "/pelmoru.dat");
}

INSTANTIATE_TEST_SUITE_P(autostart, EntryFor, testing::ValuesIn(awkwardPaths()), rowName<PathRow>);

// One of the two paths in a row is unusable and the other is plain. A row with a bad folder must
// have exactly /usr/bin/pelmoru as its program, because the test tells by it which path the
// message should name.
struct RefusedRow
{
    const char *name;
    std::string program;
    std::string folder;
};

void PrintTo(const RefusedRow &row, std::ostream *os)
{
    *os << escaped(row.program) << " in " << escaped(row.folder);
}

class EntryRefused : public testing::TestWithParam<RefusedRow>
{
};

TEST_P(EntryRefused, NamingThePath)
{
    const RefusedRow &row = GetParam();
    const std::string named = row.program == "/usr/bin/pelmoru" ? row.folder : row.program;
    try {
        AutostartEntry(row.program, TableFolder{row.folder, false});
        // FAIL returns from the test, so the handler below runs only for a thrown UserError.
        FAIL() << "an entry was made";
    } catch (const UserError &error) {
        // The report that pelmoru gives for every path it cannot use, naming
        // the path (shown as text up to its first odd byte).
        const std::string text = error.text().toStdString();
        // The expected start is cut at the first line break, tab or 0xff byte: for "/home/u/a\nb"
        // the message has to begin with "/home/u/a". A path without such a byte is compared whole.
        EXPECT_TRUE(text.starts_with(named.substr(0, named.find_first_of("\n\t\xff")))) << text;
        EXPECT_TRUE(text.ends_with(" は名前に使えない文字を含むので、ログイン時に起動できません")) << text;
    }
}

// ExecArgument by itself copes with a backslash and a percent sign, yet a whole entry with either
// in its program is refused.
INSTANTIATE_TEST_SUITE_P(autostart, EntryRefused,
                         testing::Values(RefusedRow{"LineBreakInFolder", "/usr/bin/pelmoru", "/home/u/a\nb"},
                                         RefusedRow{"TabInProgram", "/opt/a\tb/pelmoru", "/home/u"},
                                         RefusedRow{"NotUtf8Folder", "/usr/bin/pelmoru", "/home/u/\xff\xfe"},
                                         // Read otherwise by one reader or another.
                                         RefusedRow{"CommandInProgram", "/opt/$(id)/pelmoru", "/home/u"},
                                         RefusedRow{"QuoteInProgram", "/opt/\" & id & \"/pelmoru", "/home/u"},
                                         RefusedRow{"BacktickInProgram", "/opt/`id`/pelmoru", "/home/u"},
                                         RefusedRow{"BackslashInProgram", "/opt/a\\b/pelmoru", "/home/u"},
                                         RefusedRow{"PercentInProgram", "/opt/100%/pelmoru", "/home/u"},
                                         RefusedRow{"BackslashInFolder", "/usr/bin/pelmoru", "/home/u/a\\b"},
                                         RefusedRow{"BlankEndsTheFolder", "/usr/bin/pelmoru", "/home/u/tools "}),
                         rowName<RefusedRow>);

// A path cut inside a character is no UTF-8 either, for the program and the
// folder alike: readers that check the entry would refuse the whole file.
TEST(UnfinishedCharacter, RefusedInAnyPath)
{
    // 0xe3 opens a character of three bytes, and only two are there. The last check adds the third
    // byte and is accepted.
    EXPECT_THROW(AutostartEntry("/usr/bin/pelmoru", TableFolder{"/home/u/\xe3\x81", false}), UserError);
    EXPECT_THROW(AutostartEntry("/opt/\xe3\x81", TableFolder{"/home/u", false}), UserError);
    // Three bytes of a four-byte character. The folder is checked even when the flag is true and
    // the entry would not start there.
    EXPECT_THROW(AutostartEntry("/usr/bin/pelmoru", TableFolder{"/home/u/\xf0\x9f\x98", true}), UserError);
    EXPECT_NO_THROW(AutostartEntry("/usr/bin/pelmoru", TableFolder{"/home/u/\xe3\x81\x82", false}));
}

// The entry's file ------------------------------------------------------------------

TEST_F(AutostartFixture, OnePathPerTableInTheAutostartFolder)
{
    const std::string first = AutostartPath("/home/u/tools");
    // The same folder must give the same path each time, or an entry written earlier could not be
    // found again to be removed.
    EXPECT_EQ(first, AutostartPath("/home/u/tools"));
    EXPECT_NE(first, AutostartPath("/home/u/tools2"));
    EXPECT_NE(first, AutostartPath("/home/u/.config/pelmoru"));
    const std::string prefix = base() + "/conf/autostart/io.github.pelmoru.Pelmoru-";
    ASSERT_EQ(first.rfind(prefix, 0), 0u) << first;
    // What remains between the prefix and the ending is the part that tells tables apart: 16
    // lowercase hexadecimal digits.
    const std::string id = first.substr(prefix.size(), first.size() - prefix.size() - std::string(".desktop").size());
    EXPECT_EQ(id.size(), 16u) << first;
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
    EXPECT_EQ(first.substr(first.size() - 8), ".desktop");
}

TEST_F(AutostartFixture, WrittenInANewFolderThenRemoved)
{
    const std::string path = AutostartPath("/home/u/tools");
    EXPECT_FALSE(AutostartOn(path));
    const std::string text = AutostartEntry("/usr/bin/pelmoru", TableFolder{"/home/u/tools", false});
    // Neither "conf" nor "autostart" exists yet, so writing has to make both.
    WriteAutostart(path, text);
    EXPECT_TRUE(AutostartOn(path));
    EXPECT_EQ(readBytes(path), text);
    RemoveAutostart(path);
    EXPECT_FALSE(AutostartOn(path));
    // Removing what is gone is no failure.
    RemoveAutostart(path);
}

TEST_F(AutostartFixture, ReplacedWhole)
{
    const std::string path = AutostartPath("/home/u/tools");
    WriteAutostart(path, "[Desktop Entry]\nType=Application\nName=old and much longer than the new one\n");
    // The second text is shorter than the first, so writing over the old file without cutting it
    // would leave a tail behind.
    WriteAutostart(path, "[Desktop Entry]\n");
    EXPECT_EQ(readBytes(path), "[Desktop Entry]\n");
}

TEST_F(AutostartFixture, FolderThatCannotBeMadeIsReported)
{
    ASSERT_EQ(::mkdir((base() + "/conf").c_str(), 0700), 0);
    // A plain file where the folder should be stops even root, which missing permissions would
    // not.
    std::ofstream(base() + "/conf/autostart") << "in the way";
    const std::string path = AutostartPath("/home/u/tools");
    EXPECT_THROW(WriteAutostart(path, "[Desktop Entry]\n"), UserError);
    EXPECT_FALSE(AutostartOn(path));
}

} // namespace
