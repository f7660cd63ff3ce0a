#include "tests/testrows.h"
#include "actions/terminals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using Argv = std::vector<std::string>;

constexpr char Folder[] = "/home/user/my files";

struct TerminalRow
{
    const char *name;
    std::set<std::string> onPath;
    const char *currentDesktop;
    Argv argv;
    // Whether the session has a Wayland display.
    bool wayland = true;
};

class TerminalChoice : public testing::TestWithParam<TerminalRow>
{
};

// The first terminal of the list, the one started first.
Argv firstTerminal(const ProgramLookup &found, std::string_view currentDesktop, const std::string &folder,
                   bool waylandDisplay = WaylandDisplayPresent())
{
    return TerminalsFor(found, currentDesktop, folder, waylandDisplay).front();
}

TEST_P(TerminalChoice, FirstFoundWithItsFolderOption)
{
    const TerminalRow &row = GetParam();
    const ProgramLookup found = [&](const std::string &program) { return row.onPath.count(program) != 0; };

    EXPECT_EQ(firstTerminal(found, row.currentDesktop, Folder, row.wayland), row.argv);
}

const std::set<std::string> Everything = {"x-terminal-emulator",
                                          "xdg-terminal-exec",
                                          "kgx",
                                          "gnome-terminal",
                                          "ptyxis",
                                          "konsole",
                                          "xfce4-terminal",
                                          "mate-terminal",
                                          "qterminal",
                                          "lxterminal",
                                          "kitty",
                                          "alacritty",
                                          "foot",
                                          "wezterm",
                                          "tilix",
                                          "terminator",
                                          "urxvt",
                                          "xterm"};

std::set<std::string> without(std::set<std::string> programs, const std::set<std::string> &gone)
{
    for (const std::string &program : gone)
        programs.erase(program);
    return programs;
}

const std::set<std::string> NoSystemChoice = without(Everything, {"x-terminal-emulator", "xdg-terminal-exec"});
const std::set<std::string> NoDesktops = without(
    NoSystemChoice,
    {"kgx", "gnome-terminal", "ptyxis", "konsole", "xfce4-terminal", "mate-terminal", "qterminal", "lxterminal"});

// The order: the system's choice, the desktop's own, the common ones, xterm.
INSTANTIATE_TEST_SUITE_P(terminals, TerminalChoice,
    testing::Values(
        TerminalRow{"SystemChoiceComesFirstOnAnyDesktop", Everything, "KDE", {"x-terminal-emulator"}},
        TerminalRow{"XdgTerminalExecNext", without(Everything, {"x-terminal-emulator"}), "KDE", {"xdg-terminal-exec"}},
        TerminalRow{"DesktopOwnBeforeCommonOnes", NoSystemChoice, "XFCE", {"xfce4-terminal", "--working-directory=/home/user/my files"}},
        TerminalRow{"NoDesktopGoesToCommonOnes", NoSystemChoice, "", {"kitty", "--directory", Folder}},
        TerminalRow{"UnknownDesktopGoesToCommonOnes", NoSystemChoice, "Hyprland", {"kitty", "--directory", Folder}},
        TerminalRow{"OtherDesktopsTerminalsAreNotTaken", {"konsole", "xterm"}, "GNOME", {"xterm"}},
        TerminalRow{"DesktopNameIgnoresCase", NoSystemChoice, "kde", {"konsole", "--workdir", Folder}},
        TerminalRow{"DesktopListTakenInOrder", NoSystemChoice, "MATE:XFCE", {"mate-terminal", "--working-directory=/home/user/my files"}},
        TerminalRow{"LaterDesktopOfListWhenFirstHasNone", NoSystemChoice, "Budgie:LXQt", {"qterminal", "--workdir", Folder}},
        TerminalRow{"LaterDesktopOfListWhenFirstsTerminalMissing", without(NoSystemChoice, {"mate-terminal"}), "MATE:LXDE", {"lxterminal", "--working-directory=/home/user/my files"}},
        TerminalRow{"EmptyEntriesOfTheListSkipped", NoSystemChoice, "::KDE:", {"konsole", "--workdir", Folder}},
        TerminalRow{"GnomeConsoleBeforeGnomeTerminal", NoSystemChoice, "ubuntu:GNOME", {"kgx", "--working-directory=/home/user/my files"}},
        TerminalRow{"GnomeTerminalBeforePtyxis", without(NoSystemChoice, {"kgx"}), "GNOME", {"gnome-terminal", "--working-directory=/home/user/my files"}},
        TerminalRow{"PtyxisOpensANewWindow", {"ptyxis", "xterm"}, "GNOME", {"ptyxis", "--new-window", "--working-directory=/home/user/my files"}},
        TerminalRow{"XtermAfterTheCommonOnes", {"xterm"}, "", {"xterm"}},
        TerminalRow{"XtermWhenNothingIsFound", {}, "GNOME", {"xterm"}}),
    rowName<TerminalRow>);

// Each common terminal in turn, and its option for the folder.
INSTANTIATE_TEST_SUITE_P(common, TerminalChoice,
    testing::Values(
        TerminalRow{"Kitty", NoDesktops, "", {"kitty", "--directory", Folder}},
        TerminalRow{"Alacritty", without(NoDesktops, {"kitty"}), "", {"alacritty", "--working-directory", Folder}},
        TerminalRow{"Foot", without(NoDesktops, {"kitty", "alacritty"}), "", {"foot", "--working-directory=/home/user/my files"}},
        TerminalRow{"Wezterm", without(NoDesktops, {"kitty", "alacritty", "foot"}), "", {"wezterm", "start", "--cwd", Folder}},
        TerminalRow{"Tilix", {"tilix", "terminator", "urxvt", "xterm"}, "", {"tilix", "--working-directory=/home/user/my files"}},
        TerminalRow{"Terminator", {"terminator", "urxvt", "xterm"}, "", {"terminator", "--working-directory=/home/user/my files"}},
        TerminalRow{"Urxvt", {"urxvt", "xterm"}, "", {"urxvt", "-cd", Folder}}),
    rowName<TerminalRow>);

// foot opens its window on a Wayland display only: without one it would end
// at once, and the next terminal is chosen.
INSTANTIATE_TEST_SUITE_P(noWayland, TerminalChoice,
    testing::Values(
        TerminalRow{"FootPassedOver", without(NoDesktops, {"kitty", "alacritty"}), "", {"wezterm", "start", "--cwd", Folder}, false},
        TerminalRow{"FootAloneGivesXterm", {"foot"}, "", {"xterm"}, false},
        TerminalRow{"OtherCommonOnesStayChosen", NoDesktops, "", {"kitty", "--directory", Folder}, false},
        TerminalRow{"TheSystemChoiceStaysChosen", Everything, "", {"x-terminal-emulator"}, false}),
    rowName<TerminalRow>);

TEST(terminals, WithoutWaylandDisplayFootIsPassedOver)
{
    const char *names[] = {"WAYLAND_DISPLAY", "WAYLAND_SOCKET"};
    for (const char *name : names)
        ::unsetenv(name);
    const ProgramLookup footOnly = [](const std::string &program) { return program == "foot"; };
    EXPECT_FALSE(WaylandDisplayPresent());
    EXPECT_EQ(firstTerminal(footOnly, "", Folder), (Argv{"xterm"}));
    ::setenv("WAYLAND_DISPLAY", "wayland-1", 1);
    EXPECT_TRUE(WaylandDisplayPresent());
    EXPECT_EQ(firstTerminal(footOnly, "", Folder), (Argv{"foot", "--working-directory=/home/user/my files"}));
    ::unsetenv("WAYLAND_DISPLAY");
}

// Every terminal found, in the order of the choice, for the next to take over
// when one fails; xterm always last.
struct ChainRow
{
    const char *name;
    std::set<std::string> onPath;
    const char *currentDesktop;
    bool wayland;
    std::vector<Argv> terminals;
};

class TerminalChain : public testing::TestWithParam<ChainRow>
{
};

TEST_P(TerminalChain, EveryOneFoundInOrder)
{
    const ChainRow &row = GetParam();
    const ProgramLookup found = [&](const std::string &program) { return row.onPath.count(program) != 0; };
    EXPECT_EQ(TerminalsFor(found, row.currentDesktop, Folder, row.wayland), row.terminals);
}

INSTANTIATE_TEST_SUITE_P(terminals, TerminalChain,
    testing::Values(
        ChainRow{"NothingFoundIsXtermAlone", {}, "", true, {{"xterm"}}},
        ChainRow{"SystemDesktopCommonThenXterm", {"x-terminal-emulator", "konsole", "foot", "xterm"}, "KDE", true,
                 {{"x-terminal-emulator"}, {"konsole", "--workdir", Folder}, {"foot", "--working-directory=/home/user/my files"}, {"xterm"}}},
        ChainRow{"FootLeftOutWithoutWayland", {"foot", "kitty"}, "", false, {{"kitty", "--directory", Folder}, {"xterm"}}}),
    rowName<ChainRow>);

// The folder stays one argument whatever it holds.
struct FolderRow
{
    const char *name;
    std::string folder;
};

class TerminalFolder : public testing::TestWithParam<FolderRow>
{
};

TEST_P(TerminalFolder, PassedWhole)
{
    const std::string &folder = GetParam().folder;
    const ProgramLookup only = [](const std::string &program) { return program == "konsole" || program == "foot"; };

    EXPECT_EQ(firstTerminal(only, "KDE", folder, true), (Argv{"konsole", "--workdir", folder}));
    EXPECT_EQ(firstTerminal(only, "", folder, true), (Argv{"foot", "--working-directory=" + folder}));
}

INSTANTIATE_TEST_SUITE_P(terminals, TerminalFolder,
    testing::Values(
        FolderRow{"Root", "/"},
        FolderRow{"ShellCharacters", "/tmp/$(rm -rf ~); `x` 'q' \"d\""},
        FolderRow{"NotUtf8", "/tmp/\xff\x82\xa0"},
        FolderRow{"LineBreak", "/tmp/a\nb"},
        FolderRow{"EndsWithDIR", "/srv/DIR"}),
    rowName<FolderRow>);

} // namespace
