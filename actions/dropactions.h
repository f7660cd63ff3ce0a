#pragma once

#include "actions/droppage.h"
#include "settings/associations.h"
#include "settings/preferences.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class ClipboardSink;
class ProcessStarter;
class Settings;

// How the last drop was answered, for the sign the window shows: done, or
// nothing could be started, with what could not and why.
struct DropAnswer
{
    enum Kind { None, Done, Failed };
    Kind kind = None;
    // The program or the folder that failed.
    std::string what;
    // The error a start would meet (errno).
    int error = 0;
    // Whether what failed is the folder a terminal was to open in.
    bool folder = false;
};

// The actions of a drop, and the starts of the buttons, on the last dropped
// name. The window forwards its drops and clicks here.
class DropActions
{
public:
    DropActions(Settings &settings, ProcessStarter &starter, ClipboardSink &clipboard, std::string startDir);

    // Takes a drop's text/uri-list: each local name in turn becomes
    // DroppedName, then the last one acts for the page showing. With the
    // panel open on the EXE page, registerAssociation runs instead.
    // A drop without a local name does nothing; returns whether it acted.
    bool WMDropFiles(std::string_view uriList, DropPage page, bool panelVisible,
                     const std::function<void()> &registerAssociation);

    // Opens DroppedName with the program recorded for its extension. Without
    // one, an executable file is started on its own, and anything else (a
    // document, a folder, a desktop entry) is opened as the desktop opens it.
    void RunAssociatedProgram();
    // Opens the file manager on the start-up directory.
    void RunExplorer();
    // Starts the clipboard viewer.
    void RunClipboardViewer();
    // Opens a terminal in the folder of DroppedName; nothing when there is no
    // such folder.
    void OpenDosPrompt();
    // Puts DroppedName and CR LF on the clipboard.
    void CopyNameToClipboard();

    // Works out the associations of the table now, so that the next drop
    // only looks its extension up.
    void PrepareAssociations();

    // The last dropped name.
    std::string DroppedName;
    // The answer of the last drop's action; None until one has acted.
    DropAnswer LastAnswer;

    // The preferences drops follow: whether every name acts, and the
    // clipboard's form.
    void SetPreferences(const Preferences &preferences);

    // Every name of a drop acts for the page showing, in the order they
    // came; the panel still registers only DroppedName.
    bool ActOnEveryName(const std::vector<std::string> &names, DropPage page, bool panelVisible,
                        const std::function<void()> &registerAssociation);
    // Each program found for the names opens all of its names at once; a
    // name without a program is started on its own.
    void RunAssociatedPrograms(const std::vector<std::string> &names);
    // Puts all the names on the clipboard, in the chosen form.
    void CopyNamesToClipboard(const std::vector<std::string> &names);
    // Opens a terminal in each folder of the names, once a folder, at most
    // MostTerminals of them.
    void OpenDosPrompts(const std::vector<std::string> &names);

    static constexpr int MostTerminals = 8;
    // The folders of the last drop left without a terminal, beyond
    // MostTerminals.
    int IgnoredFolders = 0;

private:
    // Starts argv aside, and answers whether its program can start, as far
    // as the file system tells before the start.
    void startAnswered(const std::vector<std::string> &argv, const std::string &workingDir = std::string(),
                       const std::vector<std::string> &fallbacks = {});
    void answerFailed(const std::string &what, int error, bool folder = false);

    Settings &m_settings;
    ProcessStarter &m_starter;
    ClipboardSink &m_clipboard;
    std::string m_startDir;
    ProgramIndex m_programs;
    Preferences m_preferences;
};
