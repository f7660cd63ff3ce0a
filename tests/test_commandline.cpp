#include "tests/testbytes.h"
#include "tests/testrows.h"
#include "actions/commandline.h"
#include "actions/urilist.h"
#include "settings/usererror.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;
using Names = std::vector<std::string>;

struct RunRow
{
    const char *name;
    Args args;
    std::optional<DropPage> page;
    Names names;
};

void PrintTo(const RunRow &row, std::ostream *os)
{
    for (const std::string &arg : row.args)
        *os << escaped(arg) << ' ';
}

class CommandLineRuns : public testing::TestWithParam<RunRow>
{
};

TEST_P(CommandLineRuns, WithThePageAndTheNamesByteForByte)
{
    Args args{"pelmoru"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const CommandLine line = ParseCommandLine(args, QStringLiteral("1.0.0"));
    ASSERT_EQ(line.outcome, CommandLine::Outcome::Run) << line.text.toStdString();
    EXPECT_EQ(line.page, GetParam().page);
    EXPECT_EQ(line.names, GetParam().names);
}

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
        RunRow{"ToolkitFlags", {"-reverse", "-sync", "b"}, std::nullopt, {"b"}}),
    rowName<RunRow>);

struct OutcomeRow
{
    const char *name;
    Args args;
    CommandLine::Outcome outcome;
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
    if (line.outcome == CommandLine::Outcome::Error) {
        EXPECT_EQ(text.find('\n'), std::string::npos) << "one line";
        EXPECT_NE(text.find("pelmoru [--exe | --clip | --dos] [NAME...]"), std::string::npos);
    }
    EXPECT_TRUE(line.names.empty());
}

INSTANTIATE_TEST_SUITE_P(commandline, CommandLineEnds,
    testing::Values(
        OutcomeRow{"Help", {"--help"}, CommandLine::Outcome::Help, "使い方: pelmoru [--exe | --clip | --dos] [NAME...]\n"},
        OutcomeRow{"ShortHelpAmongNames", {"a", "-h"}, CommandLine::Outcome::Help, "使い方:"},
        OutcomeRow{"Version", {"--version"}, CommandLine::Outcome::Version, "pelmoru 1.2.3\n"},
        OutcomeRow{"UnknownOption", {"--bogus", "a"}, CommandLine::Outcome::Error, "不明なオプション 'bogus'"},
        OutcomeRow{"UnknownShortOption", {"-x"}, CommandLine::Outcome::Error, "不明なオプション 'x'"},
        OutcomeRow{"ValueGivenToAFlag", {"--exe=1"}, CommandLine::Outcome::Error, ""},
        OutcomeRow{"ToolkitOptionWithoutItsValue", {"-display"}, CommandLine::Outcome::Error, ""},
        OutcomeRow{"TwoPages", {"--exe", "--clip"}, CommandLine::Outcome::Error, "--exe, --clip, --dos"},
        OutcomeRow{"AllThreePages", {"--dos", "--exe", "--clip", "a"}, CommandLine::Outcome::Error, "--exe, --clip, --dos"}),
    rowName<OutcomeRow>);

struct NameRow
{
    const char *name;
    std::string given;
    std::string callerDir;
    std::string path;
};

void PrintTo(const NameRow &row, std::ostream *os)
{
    *os << escaped(row.given) << " in " << escaped(row.callerDir);
}

class NameBecomes : public testing::TestWithParam<NameRow>
{
};

TEST_P(NameBecomes, TheDroppedPath)
{
    const std::string uriList = UriListFromNames({GetParam().given}, GetParam().callerDir);
    EXPECT_EQ(LocalNamesFromUriList(uriList), Names{GetParam().path}) << uriList;
}

INSTANTIATE_TEST_SUITE_P(commandline, NameBecomes,
    testing::Values(
        NameRow{"RelativeInTheCallersFolder", "memo.txt", "/home/u/work", "/home/u/work/memo.txt"},
        NameRow{"AbsoluteAsGiven", "/srv/memo.txt", "/home/u", "/srv/memo.txt"},
        NameRow{"DotPartsAndDoubledSlashesGo", "./a//b/./c.txt", "/w", "/w/a/b/c.txt"},
        NameRow{"TrailingSlashGoes", "sub/", "/w", "/w/sub"},
        NameRow{"DotDotStepsBackInTheFolder", "../x.txt", "/home/u/work", "/home/u/x.txt"},
        NameRow{"DotDotAtTheRootStays", "../../../x", "/w", "/x"},
        NameRow{"DotDotAfterANamePartIsKept", "link/../x", "/w", "/w/link/../x"},
        NameRow{"CallerFolderItself", ".", "/w", "/w"},
        NameRow{"RootFolder", "/", "/w", "/"},
        NameRow{"NotUtf8BytesKept", "caf\xe9 \xff.txt", "/w", "/w/caf\xe9 \xff.txt"},
        NameRow{"PercentAndHashKept", "100%#1?.txt", "/w", "/w/100%#1?.txt"},
        NameRow{"LineBreakKept", "a\r\nb", "/w", "/w/a\r\nb"},
        NameRow{"FileUri", "file:///srv/a%20b.txt", "/w", "/srv/a b.txt"},
        NameRow{"FileUriOfLocalhost", "FILE://localhost/srv/x", "/w", "/srv/x"},
        NameRow{"RelativeNameInAFolderWithoutAName", "/abs", ".", "/abs"}),
    rowName<NameRow>);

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
    try {
        UriListFromNames({"/fine", GetParam().given}, GetParam().callerDir);
        FAIL() << "taken";
    } catch (const UserError &error) {
        EXPECT_FALSE(error.text().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(commandline, BadName,
    testing::Values(
        BadNameRow{"Empty", "", "/w"},
        BadNameRow{"RemoteFileUri", "file://otherhost/x", "/w"},
        BadNameRow{"RelativeFileUri", "file:x.txt", "/w"},
        BadNameRow{"FileUriOfTwoLines", "file:///a\nfile:///b", "/w"},
        BadNameRow{"FileUriWithANul", "file:///a%00b", "/w"},
        BadNameRow{"RelativeNameInAFolderWithoutAName", "x.txt", "."}),
    rowName<BadNameRow>);

TEST(UriListFromNames, KeepsTheOrderOfTheNames)
{
    EXPECT_EQ(LocalNamesFromUriList(UriListFromNames({"c", "/a", "file:///b"}, "/w")), (Names{"/w/c", "/a", "/b"}));
}

} // namespace
