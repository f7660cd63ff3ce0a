#include "actions/spawnstarter.h"
#include "app/commandline.h"
#include "app/singleinstance.h"
#include "app/startup.h"
#include "settings/settingsfile.h"
#include "settings/stderrline.h"
#include "settings/tablefolder.h"
#include "settings/usererror.h"
#include "ui/appfont.h"
#include "ui/desktoplook.h"
#include "ui/errorreport.h"
#include "ui/language.h"
#include "ui/pelmoru.h"
#include "ui/qtclipboard.h"
#include "ui/sessionend.h"

#include <QApplication>
#include <QGuiApplication>

#include <optional>
#include <vector>

namespace {

// What the command line asks for, or the status a start ends with after
// help, the version or an error.
std::optional<int> sayCommandLine(const CommandLine &line)
{
    switch (line.outcome) {
    case CommandLine::Outcome::Help:
    case CommandLine::Outcome::Version:
        Say(stdout, line.text);
        return 0;
    case CommandLine::Outcome::Error:
        Say(stderr, QStringLiteral("pelmoru: ") + line.text + QLatin1Char('\n'));
        return 2;
    case CommandLine::Outcome::Run:
        break;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    // The arguments' errors are said in the user's language.
    EarlyWords words(argc, argv);
    if (argc > 1)
        words.Ready();
    const CommandLine line
        = ParseCommandLine(std::vector<std::string>(argv, argv + argc), QStringLiteral(PELMORU_VERSION));
    if (const std::optional<int> status = sayCommandLine(line))
        return *status;

    // The names act as a drop of them would: they travel as a text/uri-list.
    InstanceRequest request{line.page, std::string(), line.hold};
    try {
        request.uriList = UriListFromNames(line.names, CurrentStartDir());
    } catch (const UserError &error) {
        Say(stderr,
            QStringLiteral("pelmoru: ") + error.text() + QLatin1String("; ") + CommandLineUsage() + QLatin1Char('\n'));
        return 2;
    }

    // The table: the start folder's, or with --user-table the user's own,
    // whose folder is made when it is missing. Everything else then runs as
    // if pelmoru had been started in the table's folder.
    TableFolder table;
    try {
        table = ChooseTableFolder(line.userTable, CurrentStartDir());
    } catch (const UserError &error) {
        Say(stderr, QStringLiteral("pelmoru: ") + error.text() + QLatin1Char('\n'));
        return 1;
    }
    words.Done();

    // One pelmoru per table: a start on a table whose pelmoru runs hands its
    // request over and ends.
    InstanceStart instance = InstanceStart::ForTable(table.Dir, request);
    if (!instance.Line().isEmpty()) {
        words.Ready();
        Say(stderr, instance.Line());
    }
    if (const std::optional<int> status = instance.ExitStatus())
        return *status;

    // The toolkit and the display check read the options only: the names
    // after "--" are names, whatever they look like.
    std::vector<char *> args = ToolkitArguments(argv, line.toolkitArguments);
    if (const std::optional<QByteArray> display = UnreachableDisplay(args)) {
        words.Ready();
        SayOnStderr(UnreachableDisplayLine(*display));
        return 1;
    }
    words.Done();

    KeepOwnLook(args);
    int count = int(args.size()) - 1;
    // One font for every window, box and tooltip: the toolkit's default
    // font is never loaded.
    QApplication::setFont(AppFont());
    TApplication app(count, args.data());
    InstallTranslators(app);
    TApplication::setApplicationName(QStringLiteral("pelmoru"));
    TApplication::setApplicationVersion(QStringLiteral(PELMORU_VERSION));
    TApplication::setDesktopFileName(QStringLiteral("io.github.pelmoru.Pelmoru"));
    NoteWayland();
    // The desktop's light or dark preference last heard shows from the
    // first paint; the desktop is asked after it.
    DesktopLook look(PreferencesPath());

    SpawnStarter starter;
    QtClipboard clipboard;
    TForm1 form(starter, clipboard, table);
    SessionEnd sessionEnd(&form);
    // A closed window takes no more requests: a later start then waits for
    // this run to end, and becomes the next one.
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &form, [&instance] { instance.StopServing(); });

    // The page asked for shows from the start; the names drop once the
    // window is up, then those handed over meanwhile.
    form.DropOnPage(request.page, QByteArray());
    look.FollowAfterFirstPaint(&form);
    form.show();
    if (!request.uriList.empty()) {
        QMetaObject::invokeMethod(
            &form,
            [&form, &request] {
                RunHandler([&form, &request] {
                    if (request.hold)
                        form.HoldNames(QByteArray::fromStdString(request.uriList));
                    else
                        form.WMDropFiles(QByteArray::fromStdString(request.uriList));
                });
            },
            Qt::QueuedConnection);
    }
    // A later start is answered at once, even while a start-up report is
    // up; its request is held by the instance until the window shows, and
    // while a box is up it waits for it: one box at a time.
    QMetaObject::invokeMethod(
        &form,
        [&instance, window = &form] {
            instance.Serve([window](const InstanceRequest &later) {
                WhenNoBox([window, later] {
                    RunHandler([window, &later] {
                        window->BringToFront();
                        if (later.hold)
                            window->HoldNames(QByteArray::fromStdString(later.uriList));
                        else
                            window->DropOnPage(later.page, QByteArray::fromStdString(later.uriList));
                    });
                });
            });
        },
        Qt::QueuedConnection);
    const int status = TApplication::exec();
    instance.StopServing();
    return status;
}
