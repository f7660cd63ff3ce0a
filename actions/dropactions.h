#pragma once

#include "actions/droppage.h"
#include "settings/preferences.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ClipboardSink;
class ProcessStarter;
class Settings;

// How a drop was answered, for the sign the window shows: done, done with
// names left out, or something could not be started, with what and why.
struct DropAnswer
{
    enum Kind { None, Done, Partial, Failed };
    Kind kind = None;
    // The first program or folder that failed.
    std::string what;
    // The error its start would meet (errno).
    int error = 0;
    // Whether what failed is the folder a terminal was to open in.
    bool folder = false;
    // The dropped names that did not act: beyond the starts one drop may make.
    int leftOut = 0;

    bool operator==(const DropAnswer &) const = default;

    // Adds the answer of one more action of the same drop: the first failure
    // is the one told, and a drop is done only when every action was.
    void add(const DropAnswer &other);
};

// The actions of a drop, and the starts of the buttons. The window forwards
// its drops and clicks here.
class DropActions
{
public:
    DropActions(Settings &settings, ProcessStarter &starter, ClipboardSink &clipboard, std::string startDir);

    // The local names of a drop's text/uri-list, in order
    // (LocalNamesFromUriList); nothing, said on standard error, for a list
    // larger than MostUriListBytes.
    static std::optional<std::vector<std::string>> DroppedNames(std::string_view uriList);
    // What a drop of these local names does on the page: the last name acts,
    // or every one when the preferences say so. Returns the answer of every
    // name that acted; None for no name (nothing happens).
    DropAnswer ActOnNames(const std::vector<std::string> &names, DropPage page);

    // The program recorded for a name: the one of its last three characters,
    // or, when they have none, the one of its own extension (RealExtensionOf)
    // among the records' keys; empty when neither has one.
    std::string ProgramFor(const std::string &name);

    // Opens DroppedName with the program recorded for it (ProgramFor); a
    // program that is a desktop entry starts as the desktop starts it
    // (LauncherCommand). Without one, an executable file is started on its
    // own, and anything else (a document, a folder, a desktop entry) is
    // opened as the desktop opens it.
    DropAnswer RunAssociatedProgram(const std::string &DroppedName);
    // Opens the file manager on the start-up directory.
    void RunExplorer();
    // Starts the clipboard viewer.
    void RunClipboardViewer();
    // Opens a terminal in the folder of DroppedName (TerminalFolderOf: a
    // directory itself, anything else its folder); nothing when there is no
    // such folder.
    DropAnswer OpenDosPrompt(const std::string &DroppedName);
    // Puts DroppedName on the clipboard, in the chosen form.
    DropAnswer CopyNameToClipboard(const std::string &DroppedName);

    // The preferences drops follow: whether every name acts, and the
    // clipboard's form.
    void SetPreferences(const Preferences &preferences) { m_preferences = preferences; }

    // Each program found for the names opens all of its names at once; a
    // name without a program is started on its own. At most MostStarts
    // starts: a program with its names counts one, a name started on its own
    // one; the names beyond are left out.
    DropAnswer RunAssociatedPrograms(const std::vector<std::string> &names);
    // Opens a terminal in each folder of the names, once a folder, at most
    // MostTerminals of them; the names of the folders beyond are left out.
    DropAnswer OpenDosPrompts(const std::vector<std::string> &names);

    // Told, on the thread of the application's event loop, of an answer that
    // comes after the drop's: every terminal of a DOS drop ended at once
    // with a failure.
    void SetLateAnswer(std::function<void(const DropAnswer &)> late) { *m_lateAnswer = std::move(late); }

    static constexpr int MostTerminals = 8;
    static constexpr int MostStarts = 8;

private:
    // Starts the program on the names: a launcher through LauncherCommand,
    // anything else as startAnswered does.
    DropAnswer startProgram(const std::string &program, const std::vector<std::string> &names);
    // Opens a terminal in folder (TerminalFolderOf's, a folder that is
    // there): the one asked for, or the first found that starts.
    DropAnswer openTerminalIn(const std::string &folder);
    // What a start that ends at once with a failure tells the window, late.
    std::function<void()> lateFailure(const std::string &what, int error, bool folder) const;
    // Starts argv aside, and answers whether its program can start, as far
    // as the file system tells before the start.
    DropAnswer startAnswered(const std::vector<std::string> &argv);

    Settings &m_settings;
    ProcessStarter &m_starter;
    ClipboardSink &m_clipboard;
    std::string m_startDir;
    Preferences m_preferences;
    // Shared with the starts still watched, which may end after this.
    std::shared_ptr<std::function<void(const DropAnswer &)>> m_lateAnswer
        = std::make_shared<std::function<void(const DropAnswer &)>>();
};
