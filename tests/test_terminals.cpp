/*
 * Checks the commands that TerminalsFor builds for opening a terminal in a folder, and the names
 * KnownTerminalsFound offers. Most tests are tables: a row gives the programs that count as
 * installed along with things such as the desktop, the Wayland state or the user's wish, a test
 * body turns the programs into a ProgramLookup, and the result is compared with the row's. The
 * earlier tables answer the lookup from names held in memory, the later ones through FindOnPath on
 * a PATH that OwnPrograms sets up.
 */
#include "tests/testrows.h"
#include "actions/programlookup.h"
#include "actions/terminals.h"
#include "tests/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using Argv = std::vector<std::string>;

// Holds a blank, so a command that split the folder in two would not match the expected arguments.
constexpr char Folder[] = "/home/user/my files";

struct TerminalRow
{
    const char *name;
    // Stands in for PATH: the lookup says yes to exactly these names, whatever the machine running
    // the test has installed.
    std::set<std::string> onPath;
    // Takes one name or a list parted by colons. In "Budgie:LXQt" the first gives no terminal, so
    // qterminal of the second is expected; in "::KDE:" the empty entries are skipped and konsole
    // is.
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
    // front() needs a list that is not empty. TerminalsFor is expected to give xterm even when the
    // lookup finds nothing, as the row XtermWhenNothingIsFound checks. The default for
    // waylandDisplay is worked out anew at each call that leaves it out, so such a call follows
    // the environment of that moment.
    return TerminalsFor(found, currentDesktop, folder, waylandDisplay).front();
}

TEST_P(TerminalChoice, FirstFoundWithItsFolderOption)
{
    const TerminalRow &row = GetParam();
    const ProgramLookup found = [&](const std::string &program) { return row.onPath.count(program) != 0; };

    EXPECT_EQ(firstTerminal(found, row.currentDesktop, Folder, row.wayland), row.argv);
}

// A set sorts its names, so the order written here has no effect; the order of choice comes from
// TerminalsFor alone. Adding a name can change which terminal is right for the rows built from
// this set.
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

// Works on its own copy of programs, so the shared sets stay as they are. Erasing a name that is
// not there does nothing.
std::set<std::string> without(std::set<std::string> programs, const std::set<std::string> &gone)
{
    for (const std::string &program : gone)
        programs.erase(program);
    return programs;
}

// Built from Everything, and NoDesktops from this one in turn. Such constants are initialised in
// the order they are written, so the three must keep their order.
const std::set<std::string> NoSystemChoice = without(Everything, {"x-terminal-emulator", "xdg-terminal-exec"});
// Leaves kitty, alacritty, foot, wezterm, tilix, terminator, urxvt and xterm. Taking names off the
// front of that order, as without(NoDesktops, {"kitty", "alacritty"}) does, brings the next one,
// foot, to the top.
const std::set<std::string> NoDesktops = without(
    NoSystemChoice,
    {"kgx", "gnome-terminal", "ptyxis", "konsole", "xfce4-terminal", "mate-terminal", "qterminal", "lxterminal"});

// The order: the system's choice, the desktop's own, the common ones, xterm.
INSTANTIATE_TEST_SUITE_P(terminals, TerminalChoice,
    testing::Values(
        TerminalRow{"SystemChoiceComesFirstOnAnyDesktop", Everything, "KDE", {"x-terminal-emulator"}},
        TerminalRow{"XdgTerminalExecNext", without(Everything, {"x-terminal-emulator"}), "KDE", {"xdg-terminal-exec", "--dir=/home/user/my files"}},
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
    // Says no to xterm as well, so the xterm expected next is the fallback and not a program
    // found.
    const ProgramLookup footOnly = [](const std::string &program) { return program == "foot"; };
    EXPECT_FALSE(WaylandDisplayPresent());
    EXPECT_EQ(firstTerminal(footOnly, "", Folder), (Argv{"xterm"}));
    ::setenv("WAYLAND_DISPLAY", "wayland-1", 1);
    EXPECT_TRUE(WaylandDisplayPresent());
    // No Wayland argument is given, so the default asks WaylandDisplayPresent() again and sees the
    // variable set just above.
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
    // The full list, compared for length and order too. With foot and kitty found but no Wayland
    // display, it is kitty and then xterm, although xterm is not among the programs found.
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

// Covers both ways a folder is handed over: as an argument of its own and joined to its option by
// "=". Blanks, quotes, "$(...)" and line breaks must come through with no quoting or escaping
// added, since each element is compared as it stands.
TEST_P(TerminalFolder, PassedWhole)
{
    const std::string &folder = GetParam().folder;
    // Finds one terminal of each way. With "KDE" konsole comes first as the desktop's own; with no
    // desktop it is not considered, which leaves foot.
    const ProgramLookup only = [](const std::string &program) { return program == "konsole" || program == "foot"; };

    EXPECT_EQ(firstTerminal(only, "KDE", folder, true), (Argv{"konsole", "--workdir", folder}));
    // Wayland is given as present, as foot would be left out otherwise.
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

// The terminal the user asked for, looked up on a PATH of the test's own:
// the one chosen in the menu, then TERMINAL, each before the terminals
// found, each once.
struct WishRow
{
    const char *name;
    std::vector<std::string> onPath;
    // First the terminal chosen in the menu, then the value of TERMINAL. {"kitty", "alacritty"}
    // puts kitty before alacritty, and an empty string asks for nothing.
    TerminalWish wish;
    std::vector<Argv> terminals;
    const char *currentDesktop = "";
};

class TerminalAskedFor : public testing::TestWithParam<WishRow>
{
};

TEST_P(TerminalAskedFor, ComesFirst)
{
    const WishRow &row = GetParam();
    // Comes before the call below: the lookup captures nothing and finds the programs only through
    // the PATH in force when it runs.
    const OwnPrograms programs(row.onPath);
    const ProgramLookup onPath = [](const std::string &program) { return !FindOnPath(program).empty(); };
    // Passes no Wayland display for any row. A foot asked for by name is still expected first, as
    // StartedAsAskedWithoutWayland shows, because the display counts for the automatic choice and
    // not for a wish.
    EXPECT_EQ(TerminalsFor(onPath, row.currentDesktop, Folder, false, row.wish), row.terminals);
}

const Argv Kitty{"kitty", "--directory", Folder};
const Argv Alacritty{"alacritty", "--working-directory", Folder};
const Argv Xterm{"xterm"};

// Each wish here has an empty first part, so only the variable asks. A known name gets its folder
// option and moves to the front: with x-terminal-emulator and kitty found and "kitty" wanted, the
// list is kitty, x-terminal-emulator, xterm, and kitty does not return at its usual place. An
// unknown name is started with no arguments. The value is looked up whole, so "kitty --hold" finds
// nothing although kitty is there.
INSTANTIATE_TEST_SUITE_P(variable, TerminalAskedFor,
    testing::Values(
        WishRow{"KnownGetsItsOption", {"kitty", "alacritty", "xterm"}, {"", "alacritty"}, {Alacritty, Kitty, Xterm}},
        WishRow{"UnknownStartsAloneInTheFolder", {"my-term", "kitty", "xterm"}, {"", "my-term"}, {{"my-term"}, Kitty, Xterm}},
        WishRow{"NotOnPathIsPassedOver", {"kitty", "xterm"}, {"", "gone-term"}, {Kitty, Xterm}},
        WishRow{"BlanksAndArgumentsAreOneName", {"my term -e sh", "kitty"}, {"", "my term -e sh"}, {{"my term -e sh"}, Kitty, Xterm}},
        WishRow{"NotSplitOnPathWhenOnlyItsFirstWordIs", {"kitty", "xterm"}, {"", "kitty --hold"}, {Kitty, Xterm}},
        WishRow{"ShellCharactersAreAName", {"$(touch x);y"}, {"", "$(touch x);y"}, {{"$(touch x);y"}, Xterm}},
        WishRow{"BeforeTheSystemChoice", {"x-terminal-emulator", "kitty"}, {"", "kitty"}, {Kitty, {"x-terminal-emulator"}, Xterm}},
        WishRow{"OfAnotherDesktopGetsItsOption", {"konsole"}, {"", "konsole"}, {{"konsole", "--workdir", Folder}, Xterm}, "GNOME"},
        WishRow{"XtermNotTwice", {"xterm"}, {"", "xterm"}, {Xterm}},
        WishRow{"EmptyIsNoWish", {"kitty"}, {"", ""}, {Kitty, Xterm}}),
    rowName<WishRow>);

// Here the first part is set. When wezterm is chosen but gone, the variable's alacritty moves up,
// then kitty and xterm follow. When both parts name kitty, it appears once.
INSTANTIATE_TEST_SUITE_P(chosen, TerminalAskedFor,
    testing::Values(
        WishRow{"BeforeTheVariable", {"kitty", "alacritty", "xterm"}, {"kitty", "alacritty"}, {Kitty, Alacritty, Xterm}},
        WishRow{"GoneGivesTheAutomaticChoice", {"alacritty", "kitty"}, {"wezterm", "alacritty"}, {Alacritty, Kitty, Xterm}},
        WishRow{"WrittenByHandStartsAlone", {"my-term", "kitty"}, {"my-term", ""}, {{"my-term"}, Kitty, Xterm}},
        WishRow{"SameAsTheVariableOnce", {"kitty"}, {"kitty", "kitty"}, {Kitty, Xterm}},
        WishRow{"StartedAsAskedWithoutWayland", {"foot", "kitty"}, {"foot", ""}, {{"foot", "--working-directory=/home/user/my files"}, Kitty, Xterm}}),
    rowName<WishRow>);

// Each terminal's own option for the folder, as its manual or --help gives
// it, and where each stands in the automatic order.
INSTANTIATE_TEST_SUITE_P(options, TerminalAskedFor,
    testing::Values(
        WishRow{"XdgTerminalExec", {"xdg-terminal-exec"}, {"xdg-terminal-exec", ""}, {{"xdg-terminal-exec", "--dir=/home/user/my files"}, Xterm}},
        WishRow{"Ghostty", {"ghostty"}, {"ghostty", ""}, {{"ghostty", "--working-directory=/home/user/my files"}, Xterm}},
        WishRow{"Contour", {"contour"}, {"contour", ""}, {{"contour", "terminal", "working-directory", Folder}, Xterm}},
        WishRow{"CosmicTerm", {"cosmic-term"}, {"cosmic-term", ""}, {{"cosmic-term", "--working-directory", Folder}, Xterm}},
        WishRow{"DeepinTerminal", {"deepin-terminal"}, {"deepin-terminal", ""}, {{"deepin-terminal", "--work-directory", Folder}, Xterm}},
        WishRow{"Terminology", {"terminology"}, {"terminology", ""}, {{"terminology", "--current-directory=/home/user/my files"}, Xterm}},
        WishRow{"Sakura", {"sakura"}, {"sakura", ""}, {{"sakura", "--working-directory=/home/user/my files"}, Xterm}},
        WishRow{"Mlterm", {"mlterm"}, {"mlterm", ""}, {{"mlterm", "--working-directory=/home/user/my files"}, Xterm}},
        WishRow{"CoolRetroTerm", {"cool-retro-term"}, {"cool-retro-term", ""}, {{"cool-retro-term", "--workdir", Folder}, Xterm}},
        WishRow{"Rio", {"rio"}, {"rio", ""}, {{"rio", "--working-dir", Folder}, Xterm}},
        WishRow{"SttermStAndZuttyTakeTheWorkingDirectory", {"stterm", "st", "zutty"}, {}, {{"stterm"}, {"st"}, {"zutty"}, Xterm}},
        WishRow{"XdgTerminalExecAfterTheSystemsLink", {"x-terminal-emulator", "xdg-terminal-exec"}, {}, {{"x-terminal-emulator"}, {"xdg-terminal-exec", "--dir=/home/user/my files"}, Xterm}},
        WishRow{"CommonOnesInOrderRioLast", {"rio", "zutty", "sakura", "ghostty", "wezterm"}, {},
                {{"wezterm", "start", "--cwd", Folder}, {"ghostty", "--working-directory=/home/user/my files"}, {"sakura", "--working-directory=/home/user/my files"}, {"zutty"}, {"rio", "--working-dir", Folder}, Xterm}},
        WishRow{"CosmicDesktop", {"cosmic-term", "kitty"}, {}, {{"cosmic-term", "--working-directory", Folder}, Kitty, Xterm}, "COSMIC"},
        WishRow{"DeepinDesktop", {"deepin-terminal", "kitty"}, {}, {{"deepin-terminal", "--work-directory", Folder}, Kitty, Xterm}, "Deepin"},
        WishRow{"EnlightenmentDesktop", {"terminology", "kitty"}, {}, {{"terminology", "--current-directory=/home/user/my files"}, Kitty, Xterm}, "Enlightenment"},
        WishRow{"DesktopsOwnNotTakenElsewhere", {"cosmic-term", "deepin-terminal", "terminology"}, {}, {Xterm}, "GNOME"}),
    rowName<WishRow>);

// A name with a "/" is that file: a terminal of the list by its last part
// keeps its option; a file that is missing or cannot run is passed over.
TEST(terminals, NameWithASlashIsThatFile)
{
    const OwnPrograms programs{"kitty", "my-term"};
    const std::string kitty = programs.folder() + "/kitty";
    const std::string mine = programs.folder() + "/my-term";
    const std::string plain = programs.folder() + "/plain";
    // fopen creates a file without execute permission, so plain exists but cannot be run.
    if (std::FILE *file = std::fopen(plain.c_str(), "w"))
        std::fclose(file);
    // Denies every name, so a kitty or my-term in the result must have been found by its path and
    // not by this lookup.
    const ProgramLookup nothing = [](const std::string &) { return false; };

    // The last part, "kitty", picks the option, while the command keeps the full path as its
    // program.
    EXPECT_EQ(TerminalsFor(nothing, "", Folder, false, {kitty, ""}),
              (std::vector<Argv>{{kitty, "--directory", Folder}, Xterm}));
    EXPECT_EQ(TerminalsFor(nothing, "", Folder, false, {"", mine}), (std::vector<Argv>{{mine}, Xterm}));
    // Neither part can be started: one is a file without execute permission, the other a folder.
    // Execute bits on a folder only allow entering it, so they must not be enough.
    EXPECT_EQ(TerminalsFor(nothing, "", Folder, false, {plain, programs.folder()}), (std::vector<Argv>{Xterm}));
    EXPECT_EQ(TerminalsFor(nothing, "", Folder, false, {"/nowhere/kitty", ""}), (std::vector<Argv>{Xterm}));
    // A relative path would be taken from the folder the terminal opens in.
    const std::string relative = std::filesystem::relative(kitty).string();
    // Without a "/" the value would be a plain name, which the lookup denies anyway, and the check
    // after it would pass without testing a path.
    ASSERT_NE(relative.find('/'), std::string::npos);
    EXPECT_EQ(TerminalsFor(nothing, "", Folder, false, {"", relative}), (std::vector<Argv>{Xterm}));
}

// The menu offers the terminals of the list found, in the list's order.
struct OfferRow
{
    const char *name;
    std::vector<std::string> onPath;
    bool wayland;
    std::vector<std::string> offered;
};

class TerminalsOffered : public testing::TestWithParam<OfferRow>
{
};

TEST_P(TerminalsOffered, FoundInTheListsOrder)
{
    const OfferRow &row = GetParam();
    const OwnPrograms programs(row.onPath);
    const ProgramLookup onPath = [](const std::string &program) { return !FindOnPath(program).empty(); };
    // Unlike TerminalsFor, this is expected to add no xterm of its own: with nothing on the PATH
    // the result is empty. It is given no desktop either, so konsole is offered on any.
    EXPECT_EQ(KnownTerminalsFound(onPath, row.wayland), row.offered);
}

// The second row puts xterm first on the PATH and x-terminal-emulator last, and expects them the
// other way round.
INSTANTIATE_TEST_SUITE_P(terminals, TerminalsOffered,
    testing::Values(
        OfferRow{"NothingFound", {}, true, {}},
        OfferRow{"ListOrderNotPathOrder", {"xterm", "rio", "kitty", "konsole", "x-terminal-emulator"}, true, {"x-terminal-emulator", "konsole", "kitty", "rio", "xterm"}},
        OfferRow{"OtherProgramsLeftOut", {"vim", "kitty", "bash"}, true, {"kitty"}},
        OfferRow{"FootWithWaylandOnly", {"foot", "xterm"}, false, {"xterm"}},
        OfferRow{"FootWithWayland", {"foot", "xterm"}, true, {"foot", "xterm"}}),
    rowName<OfferRow>);

} // namespace
