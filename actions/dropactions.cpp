#include "actions/dropactions.h"

#include "actions/clipboardsink.h"
#include "actions/filemanager.h"
#include "actions/namegroups.h"
#include "actions/nameanalysis.h"
#include "actions/pathforms.h"
#include "actions/processstarter.h"
#include "actions/spawnstarter.h"
#include "actions/standins.h"
#include "actions/terminals.h"
#include "actions/urilist.h"
#include "settings/associations.h"
#include "settings/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <unordered_set>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The error a start of the file at path would meet, as far as the file
// system tells before the start; 0 when it can start.
int fileStartError(const std::string &path)
{
    struct stat st = {};
    if (::stat(path.c_str(), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return EACCES;
    return ::access(path.c_str(), X_OK) == 0 ? 0 : errno;
}

// The same for a program, looked up on PATH when it names no folder.
int startError(const std::string &program)
{
    if (program.find('/') != std::string::npos)
        return fileStartError(program);
    const std::string path = SpawnStarter::FindOnPath(program);
    return path.empty() ? ENOENT : fileStartError(path);
}

// A desktop entry is a document for the desktop, even when marked executable.
bool isDesktopEntry(std::string_view name)
{
    constexpr std::string_view suffix = ".desktop";
    return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

} // namespace

DropActions::DropActions(Settings &settings, ProcessStarter &starter, ClipboardSink &clipboard, std::string startDir)
    : m_settings(settings)
    , m_starter(starter)
    , m_clipboard(clipboard)
    , m_startDir(std::move(startDir))
{
}

bool DropActions::WMDropFiles(std::string_view uriList, DropPage page, bool panelVisible,
                              const std::function<void()> &registerAssociation)
{
    const std::vector<std::string> names = LocalNamesFromUriList(uriList);
    if (names.empty())
        return false;
    LastAnswer = DropAnswer();
    for (const std::string &name : names)
        DroppedName = name;
    IgnoredFolders = 0;
    if (m_preferences.EveryName)
        return ActOnEveryName(names, page, panelVisible, registerAssociation);

    switch (page) {
    case DropPage::Exe:
        if (panelVisible) {
            registerAssociation();
            LastAnswer.kind = DropAnswer::Done;
        } else
            RunAssociatedProgram();
        break;
    case DropPage::Clip:
        CopyNameToClipboard();
        break;
    case DropPage::Dos:
        OpenDosPrompt();
        break;
    }
    return true;
}

void DropActions::RunAssociatedProgram()
{
    const std::string program = m_programs.Find(m_settings.Lines(), ExtensionOf(DroppedName));
    if (!program.empty())
        startAnswered({program, DroppedName});
    else if (fileStartError(DroppedName) == 0 && !isDesktopEntry(DroppedName))
        startAnswered({DroppedName});
    else
        startAnswered({StandIns::FileManager, DroppedName});
}

void DropActions::startAnswered(const std::vector<std::string> &argv, const std::string &workingDir,
                                const std::vector<std::string> &fallbacks)
{
    int error = startError(argv.front());
    for (const std::string &fallback : fallbacks) {
        if (error != 0 && startError(fallback) == 0)
            error = 0;
    }
    if (error == 0)
        LastAnswer = {DropAnswer::Done, std::string(), 0, false};
    else
        answerFailed(argv.front(), error);
    // The start is made all the same: the starter is the judge of it.
    m_starter.StartAside(argv, workingDir, fallbacks);
}

void DropActions::answerFailed(const std::string &what, int error, bool folder)
{
    LastAnswer = {DropAnswer::Failed, what, error, folder};
    // One line, whatever bytes the name holds.
    std::string shown = what;
    for (char &c : shown) {
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    }
    std::fprintf(stderr, folder ? "pelmoru: cannot open a terminal in %s: %s\n" : "pelmoru: cannot start %s: %s\n",
                 shown.c_str(), std::generic_category().message(error).c_str());
}

void DropActions::RunExplorer()
{
    // The file manager of the session shows the folder where one is running.
    AskFileManager(m_startDir, [&starter = m_starter, folder = m_startDir](bool shown) {
        if (!shown)
            starter.StartAside({StandIns::FileManager, folder});
    });
}

void DropActions::RunClipboardViewer()
{
    m_starter.StartAside({StandIns::ClipboardViewer});
}

void DropActions::OpenDosPrompt()
{
    const std::string folder = FolderOf(DroppedName);
    struct stat st = {};
    if (folder.empty()) {
        answerFailed(DroppedName, ENOENT, true);
        return;
    }
    if (::stat(TrimmedFolder(folder).c_str(), &st) != 0) {
        answerFailed(folder, errno, true);
        return;
    }
    if (!S_ISDIR(st.st_mode)) {
        answerFailed(folder, ENOTDIR, true);
        return;
    }
    const char *desktop = std::getenv("XDG_CURRENT_DESKTOP");
    const std::vector<std::string> terminal
        = TerminalFor([](const std::string &program) { return !SpawnStarter::FindOnPath(program).empty(); },
                      desktop != nullptr ? desktop : "", TrimmedFolder(folder));
    // A terminal that takes no option can give way to xterm when it does not
    // start after all.
    std::vector<std::string> fallbacks;
    if (terminal.size() == 1 && terminal.front() != StandIns::TerminalFallback)
        fallbacks.push_back(StandIns::TerminalFallback);
    startAnswered(terminal, folder, fallbacks);
}

void DropActions::PrepareAssociations()
{
    m_programs.Find(m_settings.Lines(), std::string_view());
}

void DropActions::CopyNameToClipboard()
{
    m_clipboard.SetText(ClipboardText({DroppedName}, m_preferences.Form));
    LastAnswer = {DropAnswer::Done, std::string(), 0, false};
}

void DropActions::SetPreferences(const Preferences &preferences)
{
    m_preferences = preferences;
}

bool DropActions::ActOnEveryName(const std::vector<std::string> &names, DropPage page, bool panelVisible,
                                 const std::function<void()> &registerAssociation)
{
    switch (page) {
    case DropPage::Exe:
        if (panelVisible)
            registerAssociation();
        else
            RunAssociatedPrograms(names);
        break;
    case DropPage::Clip:
        CopyNamesToClipboard(names);
        break;
    case DropPage::Dos:
        OpenDosPrompts(names);
        break;
    }
    return true;
}

void DropActions::RunAssociatedPrograms(const std::vector<std::string> &names)
{
    const SettingsLines &lines = m_settings.Lines();
    const std::vector<ProgramStart> starts
        = GroupByProgram(names, [&](const std::string &name) { return m_programs.Find(lines, ExtensionOf(name)); });
    const ArgumentRoom room = SystemArgumentRoom();
    for (const ProgramStart &start : starts) {
        if (start.program.empty()) {
            // As a drop of that name alone would be.
            const std::string last = DroppedName;
            DroppedName = start.names.front();
            RunAssociatedProgram();
            DroppedName = last;
            continue;
        }
        for (const std::vector<std::string> &argv : SplitToFit(start.program, start.names, room))
            startAnswered(argv);
    }
}

void DropActions::CopyNamesToClipboard(const std::vector<std::string> &names)
{
    m_clipboard.SetText(ClipboardText(names, m_preferences.Form));
    LastAnswer = {DropAnswer::Done, std::string(), 0, false};
}

void DropActions::OpenDosPrompts(const std::vector<std::string> &names)
{
    // OpenDosPrompt opens each terminal, from a name in its folder.
    const std::string last = DroppedName;
    std::unordered_set<std::string> folders;
    for (const std::string &name : names) {
        const std::string folder = TrimmedFolder(FolderOf(name));
        struct stat st = {};
        if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        if (!folders.insert(folder).second)
            continue;
        if (int(folders.size()) > MostTerminals) {
            ++IgnoredFolders;
            continue;
        }
        DroppedName = name;
        OpenDosPrompt();
    }
    DroppedName = last;
}
