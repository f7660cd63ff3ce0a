#include "actions/dropactions.h"

#include "actions/clipboardsink.h"
#include "actions/nameanalysis.h"
#include "actions/processstarter.h"
#include "actions/standins.h"
#include "actions/urilist.h"
#include "settings/associations.h"
#include "settings/settings.h"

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
    m_starter.StartAside({StandIns::FileManager, m_startDir});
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
    m_starter.StartAside({StandIns::Terminal}, folder, {StandIns::TerminalFallback});
}

void DropActions::PrepareAssociations()
{
    m_programs.Find(m_settings.Lines(), std::string_view());
}

void DropActions::CopyNameToClipboard()
{
    m_clipboard.SetText(DroppedName + "\r\n");
}
