/*
 * Follows the command line from raw arguments to the names handed on. The first tests give
 * ParseCommandLine rows of arguments and compare either the page, names and flags of a run or the
 * text it ends with. The later ones turn names into a URI list with UriListFromNames and read it
 * back with LocalNamesFromUriList, so both directions are checked together. Names are compared as
 * bytes, because a file name need not be UTF-8. Rows about existing files have them made in a
 * temporary folder first, since a name of no file is refused.
 */
#include "tests/testbytes.h"
#include "tests/testrows.h"
#include "app/commandline.h"
#include "actions/urilist.h"
#include "settings/usererror.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;
using Names = std::vector<std::string>;

struct RunRow
{
    const char *name;
    Args args;
    // No value means that no page option was given, which differs from asking for a particular
    // page.
    std::optional<DropPage> page;
    Names names;
    // The flags come last and default to false, so a row lists them only when it expects one. A
    // row that expects hold alone still has to write the false before it.
    bool userTable = false;
    bool hold = false;
};

void PrintTo(const RunRow &row, std::ostream *os)
{
    // Arguments may hold line breaks and bytes that are not UTF-8, so they are escaped for the
    // test's output.
    for (const std::string &arg : row.args)
        *os << escaped(arg) << ' ';
}

class CommandLineRuns : public testing::TestWithParam<RunRow>
{
};

TEST_P(CommandLineRuns, WithThePageAndTheNamesByteForByte)
{
    // The parser expects the program's name first, as in argv; the rows leave it out.
    Args args{"pelmoru"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const CommandLine line = ParseCommandLine(args, QStringLiteral("1.0.0"));
    // On any other outcome the remaining fields mean nothing, so the test stops here and shows the
    // parser's text.
    ASSERT_EQ(line.outcome, CommandLine::Outcome::Run) << line.text.toStdString();
    EXPECT_EQ(line.page, GetParam().page);
    EXPECT_EQ(line.names, GetParam().names);
    EXPECT_EQ(line.userTable, GetParam().userTable);
    EXPECT_EQ(line.hold, GetParam().hold);
}

// Options and names may be mixed until "--", after which "--clip" or "-x" is a name. A toolkit
// option takes its value along: "-platform xcb a.txt" leaves only a.txt, whereas a flag such as
// "-sync" leaves the "b" after it as a name.
INSTANTIATE_TEST_SUITE_P(commandline, CommandLineRuns,
    testing::Values(
        RunRow{"Nothing", {}, std::nullopt, {}},
        RunRow{"NamesOnThePageShowing", {"a.txt", "/srv/b.txt"}, std::nullopt, {"a.txt", "/srv/b.txt"}},
        RunRow{"Exe", {"--exe", "a.txt"}, DropPage::Exe, {"a.txt"}},
        RunRow{"ClipAfterTheName", {"a.txt", "--clip"}, DropPage::Clip, {"a.txt"}},
        RunRow{"DosWithOneDash", {"-dos", "dir"}, DropPage::Dos, {"dir"}},
        RunRow{"PageWithoutNames", {"--clip"}, DropPage::Clip, {}},
        RunRow{"NamesAfterTheEndOfOptions", {"--exe", "--", "--clip", "-x"}, DropPage::Exe, {"--clip", "-x"}},
        RunRow{"SingleDashIsAName", {"-"}, std::nullopt, {"-"}},
        RunRow{"NotUtf8KeptExactly", {"--clip", "caf\xe9.txt", "\xff\xfe"}, DropPage::Clip, {"caf\xe9.txt", "\xff\xfe"}},
        RunRow{"BlanksAndLineBreaksKept", {"a b\nc.txt"}, std::nullopt, {"a b\nc.txt"}},
        RunRow{"ToolkitOptionsWithValues",
               {"-display", ":1", "--exe", "-platform", "xcb", "a.txt", "-style=fusion", "-qwindowtitle", "t"},
               DropPage::Exe, {"a.txt"}},
        RunRow{"ToolkitFlags", {"-reverse", "-sync", "b"}, std::nullopt, {"b"}},
        RunRow{"UserTable", {"--user-table"}, std::nullopt, {}, true},
        RunRow{"UserTableWithPageAndNames", {"/srv/a b.txt", "--clip", "--user-table"}, DropPage::Clip, {"/srv/a b.txt"}, true},
        RunRow{"UserTableAfterTheEndIsAName", {"--", "--user-table"}, std::nullopt, {"--user-table"}},
        RunRow{"HoldNames", {"--hold", "a b.pdf", "caf\xe9"}, std::nullopt, {"a b.pdf", "caf\xe9"}, false, true},
        RunRow{"HoldAfterTheNames", {"a", "--hold"}, std::nullopt, {"a"}, false, true},
        RunRow{"HoldNamesLikeOptions", {"--hold", "--", "--exe"}, std::nullopt, {"--exe"}, false, true},
        RunRow{"HoldOnTheUserTable", {"--user-table", "--hold", "x"}, std::nullopt, {"x"}, true, true}),
    rowName<RunRow>);

struct OutcomeRow
{
    const char *name;
    Args args;
    CommandLine::Outcome outcome;
    // Only this much of the beginning is compared, so a row need not repeat the whole message.
    std::string textStart;
};

void PrintTo(const OutcomeRow &row, std::ostream *os)
{
    for (const std::string &arg : row.args)
        *os << escaped(arg) << ' ';
}

class CommandLineEnds : public testing::TestWithParam<OutcomeRow>
{
};

TEST_P(CommandLineEnds, WithItsText)
{
    Args args{"pelmoru"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const CommandLine line = ParseCommandLine(args, QStringLiteral("1.2.3"));
    EXPECT_EQ(line.outcome, GetParam().outcome);
    const std::string text = line.text.toStdString();
    EXPECT_EQ(text.substr(0, GetParam().textStart.size()), GetParam().textStart) << text;
    // An error is printed as one line with the usage joined on by ";", so the message before it
    // must not end in a full stop, neither "." nor the Japanese one, whose UTF-8 bytes are spelled
    // out below.
    if (line.outcome == CommandLine::Outcome::Error) {
        EXPECT_EQ(text.find('\n'), std::string::npos) << "one line";
        EXPECT_EQ(text.find(".;"), std::string::npos) << "no full stop before the usage";
        EXPECT_EQ(text.find("\xe3\x80\x82;"), std::string::npos) << "no full stop before the usage";
        EXPECT_NE(text.find("pelmoru [--user-table] [--exe | --clip | --dos | --hold] [NAME...]"), std::string::npos);
    }
    // Names are dropped when nothing will run: "a -h" shows the help and hands on no "a".
    EXPECT_TRUE(line.names.empty());
}

// The options' table of --help: every description starts in one column,
// and the table names each option.
TEST(commandline, HelpDescribesEveryOptionInOneColumn)
{
    const QString text = ParseCommandLine({"pelmoru", "--help"}, QStringLiteral("1.2.3")).text;
    QList<qsizetype> columns;
    QStringList names;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // Lines of the table are indented by two blanks; the usage line and other text are not.
        if (!line.startsWith(QLatin1String("  ")))
            continue;
        // The search starts behind the indent and looks for two blanks, so the single blank in
        // "-h, --help" does not end the name.
        const qsizetype gap = line.indexOf(QLatin1String("  "), 2);
        // Also stops the test when there is no gap at all, as indexOf then gives -1 and the loop
        // below would start outside the line.
        ASSERT_GT(gap, 2) << line.toStdString();
        qsizetype column = gap;
        while (line.at(column) == QLatin1Char(' '))
            ++column;
        columns << column;
        names << line.mid(2, gap - 2);
    }
    // The order counts too, and a new option has to be added here.
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("--exe"), QStringLiteral("--clip"), QStringLiteral("--dos"),
                           QStringLiteral("--hold"), QStringLiteral("--user-table"), QStringLiteral("-h, --help"),
                           QStringLiteral("-v, --version"), QStringLiteral("NAME")}));
    for (const qsizetype column : columns)
        EXPECT_EQ(column, columns.constFirst());
}

// An unknown option is reported without its value, "--bogus=1" as '--bogus'. A value given to a
// flag is an error rather than ignored, and so are two pages, a page together with --hold, and
// --hold without names.
INSTANTIATE_TEST_SUITE_P(commandline, CommandLineEnds,
    testing::Values(
        OutcomeRow{"Help", {"--help"}, CommandLine::Outcome::Help, "使い方: pelmoru [--user-table] [--exe | --clip | --dos | --hold] [NAME...]\n"},
        OutcomeRow{"ShortHelpAmongNames", {"a", "-h"}, CommandLine::Outcome::Help, "使い方:"},
        OutcomeRow{"Version", {"--version"}, CommandLine::Outcome::Version, "pelmoru 1.2.3\n"},
        OutcomeRow{"UnknownOption", {"--bogus", "a"}, CommandLine::Outcome::Error, "不明なオプション '--bogus'"},
        OutcomeRow{"UnknownShortOption", {"-x"}, CommandLine::Outcome::Error, "不明なオプション '-x'"},
        OutcomeRow{"UnknownOptionWithValue", {"--bogus=1", "a"}, CommandLine::Outcome::Error,
                   "不明なオプション '--bogus'"},
        OutcomeRow{"ValueGivenToAFlag", {"--exe=1"}, CommandLine::Outcome::Error, ""},
        OutcomeRow{"ValueGivenToUserTable", {"--user-table=/tmp"}, CommandLine::Outcome::Error, ""},
        OutcomeRow{"ToolkitOptionWithoutItsValue", {"-display"}, CommandLine::Outcome::Error, ""},
        OutcomeRow{"TwoPages", {"--exe", "--clip"}, CommandLine::Outcome::Error, "--exe, --clip, --dos"},
        OutcomeRow{"AllThreePages", {"--dos", "--exe", "--clip", "a"}, CommandLine::Outcome::Error, "--exe, --clip, --dos"},
        OutcomeRow{"HoldWithAPage", {"--hold", "--clip", "a"}, CommandLine::Outcome::Error, "--hold はタブ"},
        OutcomeRow{"HoldWithoutNames", {"--hold"}, CommandLine::Outcome::Error, "--hold にはホールドする名前"}),
    rowName<OutcomeRow>);

struct ToolkitRow
{
    const char *name;
    Args args;
    // Counted from the front with the program's name included: "pelmoru --clip -- -platform
    // offscreen" gives 2, so the toolkit does not take the file name "-platform" for its option.
    std::size_t toolkitArguments;
};

class ToolkitGets : public testing::TestWithParam<ToolkitRow>
{
};

TEST_P(ToolkitGets, OnlyTheArgumentsBeforeTheOptionsEnd)
{
    // These rows bring the program's name themselves, so that an entirely empty list can be tried
    // as well.
    const CommandLine line = ParseCommandLine(GetParam().args, QStringLiteral("1"));
    ASSERT_EQ(line.outcome, CommandLine::Outcome::Run) << line.text.toStdString();
    EXPECT_EQ(line.toolkitArguments, GetParam().toolkitArguments);
}

// A "--" that is the value of "-title" ends nothing, so all four arguments count. With "-display
// :9 --" the program, the option and its value make 3.
INSTANTIATE_TEST_SUITE_P(commandline, ToolkitGets,
    testing::Values(
        ToolkitRow{"NoOptionsEnd", {"pelmoru", "-platform", "xcb", "--clip", "a"}, 5},
        ToolkitRow{"NamesAfterTheEndLookingLikeOptions", {"pelmoru", "--clip", "--", "-platform", "offscreen"}, 2},
        ToolkitRow{"OptionsBeforeTheEndKept", {"pelmoru", "-display", ":9", "--", "-display"}, 3},
        ToolkitRow{"DashDashAsAnOptionsValueEndsNothing", {"pelmoru", "-title", "--", "a"}, 4},
        ToolkitRow{"SecondDashDashIsAName", {"pelmoru", "--", "--", "-sync"}, 1},
        ToolkitRow{"ProgramAlone", {"pelmoru"}, 1},
        ToolkitRow{"NotEvenTheProgram", {}, 0}),
    rowName<ToolkitRow>);

// The names of the table are taken in a folder of the test's own: "/" in a
// row is that folder's root, and the path each row names is made first.
struct NameRow
{
    const char *name;
    std::string given;
    std::string callerDir;
    // The path expected back, which is also what the test makes on disk beforehand.
    std::string path;
    // A folder the name passes through, made too.
    std::string alsoMade = {};
};

void PrintTo(const NameRow &row, std::ostream *os)
{
    *os << escaped(row.given) << " in " << escaped(row.callerDir);
}

class NameBecomes : public testing::TestWithParam<NameRow>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Links in the temporary folder's own path are resolved first, because the results are
        // compared byte for byte.
        root = QDir(m_dir.path()).canonicalPath().toStdString();
    }

    // A path of a row, in the test's folder.
    std::string inRoot(const std::string &path) const
    {
        if (path.rfind("file://", 0) == 0 || path.rfind("FILE://", 0) == 0) {
            const std::size_t slash = path.find('/', 7);
            return path.substr(0, slash) + root + path.substr(slash);
        }
        // Relative names stay as they are, since resolving them against the caller's folder is
        // what is being tested.
        return path.empty() || path.front() != '/' ? path : root + path;
    }

    // Makes the file or folder at path, and the folders on its way.
    static void make(const std::string &path, bool folder)
    {
        // Only the parent's path passes through QString. The name itself reaches mkdir or open as
        // bytes, so "caf\xe9 \xff.txt" is made exactly so.
        QDir().mkpath(QFileInfo(QString::fromLocal8Bit(path.c_str())).path());
        if (folder)
            ::mkdir(path.c_str(), 0700);
        else
            ::close(::open(path.c_str(), O_CREAT | O_WRONLY, 0600));
    }

    QTemporaryDir m_dir;
    std::string root;
};

TEST_P(NameBecomes, TheDroppedPath)
{
    const NameRow &row = GetParam();
    const std::string callerDir = inRoot(row.callerDir);
    // The caller's folder comes first, as files of the row may lie in it. For the row with "."
    // there is nothing to make.
    make(callerDir, true);
    if (!row.alsoMade.empty())
        make(inRoot(row.alsoMade), true);
    // A lone "/" becomes root itself, because root + "/" would end in a slash that the result does
    // not have.
    const std::string path = row.path == "/" ? root : inRoot(row.path);
    // A folder that is already there needs no making. The path with "/.." is made by its direct
    // name, as /w/link/../x is the file /w/x while link is an ordinary folder.
    if (QFileInfo(QString::fromLocal8Bit(path.c_str())).isDir() == false && path != callerDir)
        make(path.find("/..") != std::string::npos ? root + "/w/x" : path, row.path.back() == '/');
    const std::string given = row.given == "/" ? root : inRoot(row.given);
    const std::string uriList = UriListFromNames({given}, callerDir);
    EXPECT_EQ(LocalNamesFromUriList(uriList), Names{path}) << uriList;
}

// A leading ".." steps back in the caller's folder, but "link/../x" is kept: if link were a
// symbolic link, ".." would lead to the parent of its target, and shortening the text would name
// another file. "notes:1.txt" looks like a URI with a scheme, yet a file of that name is there and
// it is taken as a name. "100%#1?.txt" has to survive the percent-encoding of the list and its
// decoding.
INSTANTIATE_TEST_SUITE_P(commandline, NameBecomes,
    testing::Values(
        NameRow{"RelativeInTheCallersFolder", "memo.txt", "/home/u/work", "/home/u/work/memo.txt"},
        NameRow{"AbsoluteAsGiven", "/srv/memo.txt", "/home/u", "/srv/memo.txt"},
        NameRow{"DotPartsAndDoubledSlashesGo", "./a//b/./c.txt", "/w", "/w/a/b/c.txt"},
        NameRow{"TrailingSlashGoes", "sub/", "/w", "/w/sub"},
        NameRow{"DotDotStepsBackInTheFolder", "../x.txt", "/home/u/work", "/home/u/x.txt"},
        NameRow{"DotDotAfterANamePartIsKept", "link/../x", "/w", "/w/link/../x", "/w/link"},
        NameRow{"CallerFolderItself", ".", "/w", "/w"},
        NameRow{"RootFolder", "/", "/w", "/"},
        NameRow{"NotUtf8BytesKept", "caf\xe9 \xff.txt", "/w", "/w/caf\xe9 \xff.txt"},
        NameRow{"PercentAndHashKept", "100%#1?.txt", "/w", "/w/100%#1?.txt"},
        NameRow{"LineBreakKept", "a\r\nb", "/w", "/w/a\r\nb"},
        NameRow{"ColonInAFileThatIsThere", "notes:1.txt", "/w", "/w/notes:1.txt"},
        NameRow{"FileUri", "file:///srv/a%20b.txt", "/w", "/srv/a b.txt"},
        NameRow{"FileUriOfLocalhost", "FILE://localhost/srv/x", "/w", "/srv/x"},
        NameRow{"RelativeNameInAFolderWithoutAName", "/abs", ".", "/abs"}),
    rowName<NameRow>);

TEST(AbsoluteName, DotDotAtTheRootStays)
{
    // The first step back reaches the root from "/w", and the other two stay there, as they would
    // in the file system.
    EXPECT_EQ(AbsoluteName("../../../x", "/w"), "/x");
}

struct BadNameRow
{
    const char *name;
    std::string given;
    std::string callerDir;
};

void PrintTo(const BadNameRow &row, std::ostream *os)
{
    *os << escaped(row.given);
}

class BadName : public testing::TestWithParam<BadNameRow>
{
};

TEST_P(BadName, IsRefusedWithItsName)
{
    QTemporaryDir dir;
    const std::string fine = dir.path().toStdString() + "/fine";
    ::close(::open(fine.c_str(), O_CREAT | O_WRONLY, 0600));
    // "/w" in a row stands for the test's own folder; "." is passed on as it is, a caller's folder
    // that is not absolute.
    const std::string callerDir = GetParam().callerDir == "/w" ? dir.path().toStdString() : GetParam().callerDir;
    try {
        // A good name goes first, so a single bad one has to refuse the whole list and not just be
        // left out.
        UriListFromNames({fine, GetParam().given}, callerDir);
        FAIL() << "taken";
    } catch (const UserError &error) {
        EXPECT_FALSE(error.text().isEmpty());
        // The message has to contain the name as given. An empty name has nothing to show, and one
        // with line breaks need not appear unchanged.
        if (!GetParam().given.empty() && GetParam().given.find_first_of("\r\n") == std::string::npos) {
            EXPECT_TRUE(error.text().contains(QString::fromLocal8Bit(GetParam().given.c_str())))
                << error.text().toStdString();
        }
    }
}

// A URI list has one name on each line, so the URI with a line break would count as two, and no
// file name can hold the byte that "%00" stands for. A name with a scheme is refused when it is
// neither a local file URI nor a file that is there.
INSTANTIATE_TEST_SUITE_P(commandline, BadName,
    testing::Values(
        BadNameRow{"Empty", "", "/w"},
        BadNameRow{"RemoteFileUri", "file://otherhost/x", "/w"},
        BadNameRow{"RelativeFileUri", "file:x.txt", "/w"},
        BadNameRow{"FileUriOfTwoLines", "file:///a\nfile:///b", "/w"},
        BadNameRow{"FileUriWithANul", "file:///a%00b", "/w"},
        BadNameRow{"FileUriOfNoFile", "file:///no/such/file", "/w"},
        BadNameRow{"SftpUri", "sftp://host/x", "/w"},
        BadNameRow{"HttpUri", "https://example.com/a.txt", "/w"},
        BadNameRow{"SchemeWithoutSlashes", "mailto:someone@example.com", "/w"},
        BadNameRow{"AbsolutePathOfNoFile", "/no/such/file", "/w"},
        BadNameRow{"RelativePathOfNoFile", "missing.txt", "/w"},
        BadNameRow{"RelativeNameInAFolderWithoutAName", "x.txt", "."}),
    rowName<BadNameRow>);

TEST(UriListFromNames, KeepsTheOrderOfTheNames)
{
    QTemporaryDir dir;
    const std::string w = QDir(dir.path()).canonicalPath().toStdString();
    for (const char *name : {"/a", "/b", "/c"})
        ::close(::open((w + name).c_str(), O_CREAT | O_WRONLY, 0600));
    // One name of each kind, relative, absolute and URI, in an order that sorting would change.
    EXPECT_EQ(LocalNamesFromUriList(UriListFromNames({"c", w + "/a", "file://" + w + "/b"}, w)),
              (Names{w + "/c", w + "/a", w + "/b"}));
}

} // namespace
