#include "actions/dropactions.h"

#include "actions/clipboardsink.h"
#include "actions/nameanalysis.h"
#include "actions/processstarter.h"
#include "actions/standins.h"
#include "actions/urilist.h"
#include "settings/associations.h"

#include <sys/stat.h>

DropActions::DropActions(SettingsLines &settings, ProcessStarter &starter, ClipboardSink &clipboard, std::string startDir)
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
    const std::string program = FindProgram(m_settings, ExtensionOf(DroppedName));
    if (program.empty())
        m_starter.Start({DroppedName});
    else
        m_starter.Start({program, DroppedName});
}

void DropActions::RunExplorer()
{
    m_starter.Start({StandIns::FileManager, m_startDir});
}

void DropActions::RunClipboardViewer()
{
    m_starter.Start({StandIns::ClipboardViewer});
}

void DropActions::OpenDosPrompt()
{
    const std::string folder = FolderOf(DroppedName);
    struct stat st {};
    if (folder.empty() || ::stat(TrimmedFolder(folder).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    if (!m_starter.Start({StandIns::Terminal}, folder))
        m_starter.Start({StandIns::TerminalFallback}, folder);
}

void DropActions::CopyNameToClipboard()
{
    m_clipboard.SetText(DroppedName + "\r\n");
}
