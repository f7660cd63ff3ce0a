#include "actions/terminals.h"

#include "actions/nameanalysis.h"
#include "actions/programlookup.h"
#include "actions/standins.h"

#include <algorithm>
#include <array>
#include <ranges>

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <sys/stat.h>

namespace {

// A terminal and the arguments that open it in a folder: "DIR" at the end of
// an argument stands for the folder.
struct Terminal
{
    std::string_view program;
    std::array<std::string_view, 3> arguments;
    // The desktop whose own terminal it is, by its name in
    // XDG_CURRENT_DESKTOP; empty for one of any desktop.
    std::string_view desktop = {};
    // Opens its window on a Wayland display only.
    bool waylandOnly = false;
};

// Each terminal's option as its manual or its own --help gives it; one
// without an option opens in the working directory the starter gives it.
constexpr Terminal Terminals[] = {
    // The system's choice: a link to any terminal, so no option is safe.
    {StandIns::Terminal, {}},
    // Opens the user's preferred terminal: --dir=DIR.
    {"xdg-terminal-exec", {"--dir=DIR"}},
    // The desktops' own.
    {"kgx", {"--working-directory=DIR"}, "GNOME"},
    {"gnome-terminal", {"--working-directory=DIR"}, "GNOME"},
    {"ptyxis", {"--new-window", "--working-directory=DIR"}, "GNOME"},
    {"konsole", {"--workdir", "DIR"}, "KDE"},
    {"xfce4-terminal", {"--working-directory=DIR"}, "XFCE"},
    {"mate-terminal", {"--working-directory=DIR"}, "MATE"},
    {"qterminal", {"--workdir", "DIR"}, "LXQt"},
    {"lxterminal", {"--working-directory=DIR"}, "LXDE"},
    // --working-directory DIR.
    {"cosmic-term", {"--working-directory", "DIR"}, "COSMIC"},
    // --work-directory DIR.
    {"deepin-terminal", {"--work-directory", "DIR"}, "Deepin"},
    // --current-directory=DIR.
    {"terminology", {"--current-directory=DIR"}, "Enlightenment"},
    // Common ones, on any desktop.
    {"kitty", {"--directory", "DIR"}},
    {"alacritty", {"--working-directory", "DIR"}},
    {"foot", {"--working-directory=DIR"}, {}, true},
    {"wezterm", {"start", "--cwd", "DIR"}},
    // --working-directory=DIR.
    {"ghostty", {"--working-directory=DIR"}},
    // The terminal command's working-directory DIR.
    {"contour", {"terminal", "working-directory", "DIR"}},
    {"tilix", {"--working-directory=DIR"}},
    {"terminator", {"--working-directory=DIR"}},
    // --working-directory=DIR.
    {"sakura", {"--working-directory=DIR"}},
    {"urxvt", {"-cd", "DIR"}},
    // --working-directory=DIR.
    {"mlterm", {"--working-directory=DIR"}},
    // --workdir DIR.
    {"cool-retro-term", {"--workdir", "DIR"}},
    // No option: st and zutty open in their working directory.
    {"stterm", {}},
    {"st", {}},
    {"zutty", {}},
    // --working-dir DIR. Last of the common ones: another program of that
    // name is packaged too.
    {"rio", {"--working-dir", "DIR"}},
    {StandIns::TerminalFallback, {}},
};

constexpr std::string_view SystemChoice[] = {StandIns::Terminal, "xdg-terminal-exec"};

// Whether a and b are the same but for the case of ASCII letters.
bool sameName(std::string_view a, std::string_view b)
{
    return qstrnicmp(a.data(), qsizetype(a.size()), b.data(), qsizetype(b.size())) == 0;
}

const Terminal &terminalNamed(std::string_view program)
{
    return *std::ranges::find(Terminals, program, &Terminal::program);
}

std::vector<std::string> argumentsFor(const Terminal &terminal, const std::string &folder)
{
    constexpr std::string_view Dir = "DIR";
    std::vector<std::string> argv{std::string(terminal.program)};
    for (const std::string_view argument : terminal.arguments) {
        if (argument.empty())
            break;
        if (argument.ends_with(Dir))
            argv.push_back(std::string(argument.substr(0, argument.size() - Dir.size())) + folder);
        else
            argv.emplace_back(argument);
    }
    return argv;
}

// The argument vector for a terminal the user named: a terminal of the list
// (by the name after the last "/") gets its folder option; any other name
// stands alone.
std::vector<std::string> namedTerminal(const std::string &program, const std::string &folder)
{
    const std::string_view name = std::string_view(program).substr(program.rfind('/') + 1);
    const auto known = std::ranges::find(Terminals, name, &Terminal::program);
    if (known == std::end(Terminals))
        return {program};
    std::vector<std::string> argv = argumentsFor(*known, folder);
    argv.front() = program;
    return argv;
}

// The terminals to look for, in order: the system's choice, the terminals
// of the desktops named, then those of any desktop, xterm last.
std::vector<std::string_view> candidates(std::string_view currentDesktop)
{
    std::vector<std::string_view> programs(std::begin(SystemChoice), std::end(SystemChoice));
    const auto add = [&programs](const Terminal &terminal) {
        if (std::ranges::find(programs, terminal.program) == programs.end())
            programs.push_back(terminal.program);
    };
    for (const QByteArray &name : QByteArray(currentDesktop.data(), qsizetype(currentDesktop.size())).split(':')) {
        for (const Terminal &terminal : Terminals) {
            if (!terminal.desktop.empty() && sameName(terminal.desktop, name.toStdString()))
                add(terminal);
        }
    }
    for (const Terminal &terminal : Terminals) {
        if (terminal.desktop.empty())
            add(terminal);
    }
    return programs;
}

} // namespace

std::string TerminalFolderOf(const std::string &name)
{
    const std::string path = name.substr(0, std::size_t(NameLength(name)));
    struct stat st = {};
    if (!path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return path + "/";
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool WaylandDisplayPresent()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_SOCKET");
}

bool TerminalFound(const ProgramLookup &found, const std::string &program)
{
    if (program.empty())
        return false;
    if (program.find('/') == std::string::npos)
        return found(program);
    // A relative path would be taken from the folder the terminal starts in.
    if (program.front() != '/')
        return false;
    return FileStartError(program) == 0;
}

std::vector<std::vector<std::string>> TerminalsFor(const ProgramLookup &found, std::string_view currentDesktop,
                                                   const std::string &folder, bool waylandDisplay,
                                                   const TerminalWish &wish)
{
    std::vector<std::vector<std::string>> terminals;
    // Each program once: a terminal asked for is not tried again later.
    const auto add = [&terminals](std::vector<std::string> argv) {
        if (std::ranges::find(terminals, argv.front(), [](const auto &terminal) { return terminal.front(); })
            == terminals.end())
            terminals.push_back(std::move(argv));
    };
    for (const std::string *named : {&wish.Chosen, &wish.Variable}) {
        if (TerminalFound(found, *named))
            add(namedTerminal(*named, folder));
    }
    for (const std::string_view program : candidates(currentDesktop)) {
        const Terminal &terminal = terminalNamed(program);
        // One that needs Wayland only when there is a display; xterm, the
        // last, also when it is not found.
        const bool usable = !terminal.waylandOnly || waylandDisplay;
        if (program == StandIns::TerminalFallback || (usable && found(std::string(program))))
            add(argumentsFor(terminal, folder));
    }
    return terminals;
}

std::vector<std::string> KnownTerminalsFound(const ProgramLookup &found, bool waylandDisplay)
{
    std::vector<std::string> programs;
    for (const Terminal &terminal : Terminals) {
        if ((!terminal.waylandOnly || waylandDisplay) && found(std::string(terminal.program)))
            programs.emplace_back(terminal.program);
    }
    return programs;
}
