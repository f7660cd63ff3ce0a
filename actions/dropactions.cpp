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

#include <cstdlib>
#include <unordered_set>

#include <sys/stat.h>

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
    for (const std::string &name : names)
        DroppedName = name;
    IgnoredFolders = 0;
    if (m_preferences.EveryName)
        return ActOnEveryName(names, page, panelVisible, registerAssociation);

    switch (page) {
    case DropPage::Exe:
        if (panelVisible)
            registerAssociation();
        else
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
    if (program.empty())
        m_starter.StartAside({DroppedName});
    else
        m_starter.StartAside({program, DroppedName});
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
    struct stat st {};
    if (folder.empty() || ::stat(TrimmedFolder(folder).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    const char *desktop = std::getenv("XDG_CURRENT_DESKTOP");
    const std::vector<std::string> terminal = TerminalFor(
        [](const std::string &program) { return !SpawnStarter::FindOnPath(program).empty(); },
        desktop != nullptr ? desktop : "", TrimmedFolder(folder));
    // A terminal that takes no option can give way to xterm when it does not
    // start after all.
    std::vector<std::string> fallbacks;
    if (terminal.size() == 1 && terminal.front() != StandIns::TerminalFallback)
        fallbacks.push_back(StandIns::TerminalFallback);
    m_starter.StartAside(terminal, folder, fallbacks);
}

void DropActions::PrepareAssociations()
{
    m_programs.Find(m_settings.Lines(), std::string_view());
}

void DropActions::CopyNameToClipboard()
{
    m_clipboard.SetText(ClipboardText({DroppedName}, m_preferences.Form));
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
            m_starter.StartAside({start.names.front()});
            continue;
        }
        for (const std::vector<std::string> &argv : SplitToFit(start.program, start.names, room))
            m_starter.StartAside(argv);
    }
}

void DropActions::CopyNamesToClipboard(const std::vector<std::string> &names)
{
    m_clipboard.SetText(ClipboardText(names, m_preferences.Form));
}

void DropActions::OpenDosPrompts(const std::vector<std::string> &names)
{
    // OpenDosPrompt opens each terminal, from a name in its folder.
    const std::string last = DroppedName;
    std::unordered_set<std::string> folders;
    for (const std::string &name : names) {
        const std::string folder = TrimmedFolder(FolderOf(name));
        struct stat st {};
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
