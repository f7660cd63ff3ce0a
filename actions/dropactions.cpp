#include "actions/dropactions.h"

#include "actions/clipboardsink.h"
#include "actions/nameanalysis.h"
#include "actions/processstarter.h"
#include "actions/spawnstarter.h"
#include "actions/standins.h"
#include "actions/urilist.h"
#include "settings/associations.h"
#include "settings/settings.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The error a start of program would meet, as far as the file system tells
// before the start; 0 when it can start.
int startError(const std::string &program)
{
    std::string path = program;
    if (program.find('/') == std::string::npos) {
        path = SpawnStarter::FindOnPath(program);
        if (path.empty())
            return ENOENT;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return EACCES;
    return ::access(path.c_str(), X_OK) == 0 ? 0 : errno;
}

bool isExecutableFile(const std::string &name)
{
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(name.c_str(), X_OK) == 0;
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
    else if (isExecutableFile(DroppedName) && !isDesktopEntry(DroppedName))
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
    startAnswered({StandIns::Terminal}, folder, {StandIns::TerminalFallback});
}

void DropActions::PrepareAssociations()
{
    m_programs.Find(m_settings.Lines(), std::string_view());
}

void DropActions::CopyNameToClipboard()
{
    m_clipboard.SetText(DroppedName + "\r\n");
    LastAnswer = {DropAnswer::Done, std::string(), 0, false};
}
