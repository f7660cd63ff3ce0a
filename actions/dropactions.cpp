#include "actions/dropactions.h"

#include "actions/clipboardsink.h"
#include "actions/documentportal.h"
#include "actions/filemanager.h"
#include "actions/launchers.h"
#include "actions/namegroups.h"
#include "actions/nameanalysis.h"
#include "actions/pathforms.h"
#include "actions/processstarter.h"
#include "actions/programlookup.h"
#include "actions/standins.h"
#include "actions/terminals.h"
#include "actions/urilist.h"
#include "settings/associations.h"
#include "settings/settings.h"
#include "settings/stderrline.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <unordered_set>

#include <sys/stat.h>

// Settings, starter and clipboard are kept as references, so they must outlive this object.
DropActions::DropActions(Settings &settings, ProcessStarter &starter, ClipboardSink &clipboard, std::string startDir)
    : m_settings(settings)
    , m_starter(starter)
    , m_clipboard(clipboard)
    , m_startDir(std::move(startDir))
{
}

// A failure already held is never replaced, though leftOut keeps adding up. For example, eight
// Done answers followed by one of kind None with leftOut 2 give Partial with leftOut 2; had one of
// the eight been Failed, the result would stay Failed, also with leftOut 2.
void DropAnswer::add(const DropAnswer &other)
{
    leftOut += other.leftOut;
    if (kind != Failed && other.kind == Failed) {
        kind = Failed;
        what = other.what;
        error = other.error;
        folder = other.folder;
    } else if (kind == None) {
        kind = other.kind;
    }
    // Worked out again at each call, because the names left out may arrive after the kind was set
    // to Done.
    if (kind == Done || kind == Partial)
        kind = leftOut > 0 ? Partial : Done;
}

namespace {

DropAnswer done()
{
    DropAnswer answer;
    answer.kind = DropAnswer::Done;
    return answer;
}

// One line, whatever bytes the name holds.
std::string oneLine(std::string text)
{
    std::replace_if(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, '?');
    return text;
}

// Writes the line on stderr as well as building the answer, so it is to be called once for each
// failure. The answer keeps the name's bytes unchanged; only the printed line has control
// characters replaced.
DropAnswer failed(const std::string &what, int error, bool folder = false)
{
    const QString name = QString::fromLocal8Bit(oneLine(what));
    const QString reason = QString::fromLocal8Bit(std::generic_category().message(error));
    // Both texts go into one arg call, so a "%2" inside a file name is not taken for the place of
    // the reason.
    SayOnStderr(folder ? QCoreApplication::translate("Stderr", "%1 で端末を開けません: %2").arg(name, reason)
                       : QCoreApplication::translate("Stderr", "%1 を起動できません: %2").arg(name, reason));
    return DropAnswer{DropAnswer::Failed, what, error, folder, 0};
}

// The names beyond the bound, told on stderr and in the answer.
// What is bounded: the program starts of one drop, or its terminals.
enum class Bound { Starts, Terminals };

DropAnswer leftOut(int names, int most, Bound what)
{
    if (names > 0) {
        const QString text = what == Bound::Starts
            ? QCoreApplication::translate(
                "Stderr", "ドロップした名前のうち %1 個を処理しません: 一度のドロップで起動するのは %2 個までです")
            : QCoreApplication::translate(
                "Stderr", "ドロップした名前のうち %1 個を処理しません: 一度のドロップで開く端末は %2 個までです");
        SayOnStderr(text.arg(names).arg(most));
    }
    DropAnswer answer;
    answer.leftOut = names;
    return answer;
}

// Why a terminal cannot open in folder (without its trailing "/"): 0 when
// it is a folder there.
int folderError(const std::string &folder)
{
    struct stat st = {};
    if (::stat(folder.c_str(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// A terminal chosen in the menu that is no longer there: the automatic
// choice opens instead, and the user hears of it once a run.
void tellChosenTerminalGone(const std::string &program)
{
    static std::string told;
    if (told == program)
        return;
    told = program;
    SayOnStderr(QCoreApplication::translate("Stderr", "選んだ端末 %1 が見つかりません: 自動で選びます")
                    .arg(QString::fromLocal8Bit(program)));
}

} // namespace

std::optional<std::vector<std::string>> DropActions::DroppedNames(std::string_view uriList)
{
    if (!UriListFits(uriList.size()))
        return std::nullopt;
    return LocalNamesFromUriList(uriList);
}

DropAnswer DropActions::ActOnNames(const std::vector<std::string> &names, DropPage page)
{
    if (names.empty())
        return DropAnswer();
    // Only the last name acts, unless every one is to.
    const bool every = m_preferences.EveryName;
    switch (page) {
    case DropPage::Exe:
        return every ? RunAssociatedPrograms(names) : RunAssociatedProgram(names.back());
    // A name a sandboxed program shared is copied, and opens its terminal,
    // as the path on the disk; it opens as it is.
    case DropPage::Clip:
        m_clipboard.SetText(ClipboardText(HostPaths(every ? names : std::vector{names.back()}), m_preferences.Form));
        return done();
    case DropPage::Dos:
        return every ? OpenDosPrompts(HostPaths(names)) : OpenDosPrompt(HostPaths({names.back()}).back());
    }
    return DropAnswer();
}

std::string DropActions::ProgramFor(const std::string &name)
{
    const SettingsLines &lines = m_settings.Lines();
    const std::string last3 = ExtensionOf(name);
    std::string program = FindProgram(lines, last3);
    if (!program.empty())
        return program;
    // Only when the last three characters find nothing: the name's own
    // extension, of any length, among the records' keys.
    const std::string extension = RealExtensionOf(name);
    if (extension.empty() || extension == last3)
        return program;
    return FindRecordedProgram(lines, extension);
}

DropAnswer DropActions::RunAssociatedProgram(const std::string &DroppedName)
{
    const std::string program = ProgramFor(DroppedName);
    if (!program.empty())
        return startProgram(program, {DroppedName});
    if (FileStartError(DroppedName) == 0 && !IsLauncherName(DroppedName))
        return startAnswered({DroppedName});
    return startAnswered({StandIns::FileManager, DroppedName});
}

DropAnswer DropActions::startProgram(const std::string &program, const std::vector<std::string> &names)
{
    if (!IsLauncherName(program)) {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), names.begin(), names.end());
        return startAnswered(argv);
    }
    // An entry that is no application, or one marked deleted, is not started.
    if (const int error = LauncherError(program); error != 0)
        return failed(program, error);
    const int error = StartError(StandIns::DesktopLauncher);
    const DropAnswer answer = error == 0 ? done() : failed(StandIns::DesktopLauncher, error);
    // What GIO checks of the entry was checked above; the tool may still end
    // at once with a failure (no terminal for Terminal=true, a program that
    // does not run): said late, as the entry's Exec refused.
    m_starter.StartFirstOf({LauncherCommand(program, names)}, std::string(), lateFailure(program, ENOEXEC, false));
    return answer;
}

std::function<void()> DropActions::lateFailure(const std::string &what, int error, bool folder) const
{
    // A weak pointer, and no use of this: the returned function may run after this object is gone,
    // and then finds nothing to tell.
    const std::weak_ptr<std::function<void(const DropAnswer &)>> late = m_lateAnswer;
    return [late, what, error, folder] {
        // The pointer is locked when this runs, not when it is queued, so an object destroyed in
        // between is not told. The stderr line is written by failed, hence only when a listener is
        // set.
        const auto tell = [late, what, error, folder] {
            const auto lateAnswer = late.lock();
            if (lateAnswer && *lateAnswer)
                (*lateAnswer)(failed(what, error, folder));
        };
        // Queued to the application object, the call runs on that object's thread, whichever
        // thread noticed the failure. With no application it runs at once on the calling thread.
        if (QCoreApplication::instance() != nullptr)
            QMetaObject::invokeMethod(QCoreApplication::instance(), tell, Qt::QueuedConnection);
        else
            tell();
    };
}

DropAnswer DropActions::startAnswered(const std::vector<std::string> &argv)
{
    const int error = StartError(argv.front());
    const DropAnswer answer = error == 0 ? done() : failed(argv.front(), error);
    // The start is made all the same: the starter is the judge of it.
    m_starter.StartAside(argv);
    return answer;
}

// The reply may come after this returns, so the callback holds its own copy of the folder and a
// reference to the starter, which must still exist then.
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

DropAnswer DropActions::OpenDosPrompt(const std::string &DroppedName)
{
    const std::string folder = TerminalFolderOf(DroppedName);
    if (folder.empty())
        return failed(DroppedName, ENOENT, true);
    if (const int error = folderError(TrimmedFolder(folder)); error != 0)
        return failed(folder, error, true);
    return openTerminalIn(folder);
}

DropAnswer DropActions::openTerminalIn(const std::string &folder)
{
    const ProgramLookup found = [](const std::string &program) { return !FindOnPath(program).empty(); };
    const TerminalWish wish{m_preferences.Terminal.toLocal8Bit().toStdString(), qgetenv("TERMINAL").toStdString()};
    if (!wish.Chosen.empty() && !TerminalFound(found, wish.Chosen))
        tellChosenTerminalGone(wish.Chosen);
    // The terminal asked for, then every terminal found, in order: one that
    // does not start, or ends at once with a failure, gives way to the next.
    const std::vector<std::vector<std::string>> terminals = TerminalsFor(
        found, qgetenv("XDG_CURRENT_DESKTOP").toStdString(), TrimmedFolder(folder), WaylandDisplayPresent(), wish);
    int error = ENOENT;
    for (const std::vector<std::string> &terminal : terminals) {
        error = StartError(terminal.front());
        if (error == 0)
            break;
    }
    const DropAnswer answer = error == 0 || terminals.empty() ? done() : failed(terminals.front().front(), error);
    m_starter.StartFirstOf(terminals, folder, lateFailure(folder, ECHILD, true));
    return answer;
}

DropAnswer DropActions::CopyNameToClipboard(const std::string &DroppedName)
{
    m_clipboard.SetText(ClipboardText({DroppedName}, m_preferences.Form));
    return done();
}

DropAnswer DropActions::RunAssociatedPrograms(const std::vector<std::string> &names)
{
    const std::vector<ProgramStart> starts
        = GroupByProgram(names, [this](const std::string &name) { return ProgramFor(name); });
    const ArgumentRoom room = SystemArgumentRoom();
    DropAnswer answer;
    int made = 0;
    int left = 0;
    for (const ProgramStart &start : starts) {
        if (made >= MostStarts) {
            left += int(start.names.size());
            continue;
        }
        if (start.program.empty()) {
            // A name without a program, a start of its own: as a drop of
            // that name alone would be.
            ++made;
            answer.add(RunAssociatedProgram(start.names.front()));
            continue;
        }
        if (IsLauncherName(start.program) && NamesPerStart(start.program) == 1) {
            // GIO starts such an entry's program once a name: a start each.
            const int taken = std::min(MostStarts - made, int(start.names.size()));
            made += taken;
            left += int(start.names.size()) - taken;
            answer.add(startProgram(start.program,
                                    std::vector<std::string>(start.names.begin(), start.names.begin() + taken)));
            continue;
        }
        // A program opens all of its names: one start, however many times
        // the argument limit splits it.
        ++made;
        for (const std::vector<std::string> &argv : SplitToFit(start.program, start.names, room))
            answer.add(startProgram(argv.front(), std::vector<std::string>(argv.begin() + 1, argv.end())));
    }
    answer.add(leftOut(left, MostStarts, Bound::Starts));
    return answer;
}

DropAnswer DropActions::OpenDosPrompts(const std::vector<std::string> &names)
{
    DropAnswer answer;
    int left = 0;
    std::unordered_set<std::string> folders;
    for (const std::string &name : names) {
        const std::string folder = TerminalFolderOf(name);
        const std::string trimmed = TrimmedFolder(folder);
        if (trimmed.empty() || folderError(trimmed) != 0 || folders.contains(trimmed))
            continue;
        if (int(folders.size()) >= MostTerminals) {
            ++left;
            continue;
        }
        folders.insert(trimmed);
        answer.add(openTerminalIn(folder));
    }
    answer.add(leftOut(left, MostTerminals, Bound::Terminals));
    return answer;
}
