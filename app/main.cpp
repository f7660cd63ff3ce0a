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
#include <QCoreApplication>
#include <QGuiApplication>

#include <optional>
#include <vector>

namespace {

// The names of a request act as a drop of them on its page, or are only held.
void take(TForm1 &form, const InstanceRequest &request)
{
    if (request.hold)
        form.HoldNames(QByteArray::fromStdString(request.uriList));
    else
        form.DropOnPage(request.page, QByteArray::fromStdString(request.uriList));
}

} // namespace

int main(int argc, char **argv)
{
    // Texts said before the window's application exists come in the user's
    // language too: an application of the core alone carries the
    // translations for them, made only while there may be something to say.
    int earlyArgc = argc;
    std::optional<QCoreApplication> early;
    const auto readyToSay = [&early, &earlyArgc, argv] {
        if (!early) {
            early.emplace(earlyArgc, argv);
            InstallTranslators(*early);
        }
    };
    // The arguments' errors are said in the user's language.
    if (argc > 1)
        readyToSay();
    const CommandLine line
        = ParseCommandLine(std::vector<std::string>(argv, argv + argc), QStringLiteral(PELMORU_VERSION));
    if (line.outcome == CommandLine::Outcome::Error) {
        SayOnStderr(line.text);
        return 2;
    }
    if (line.outcome != CommandLine::Outcome::Run) {
        Say(stdout, line.text);
        return 0;
    }

    // The names act as a drop of them would: they travel as a text/uri-list.
    InstanceRequest request{line.page, std::string(), line.hold};
    try {
        request.uriList = UriListFromNames(line.names, CurrentStartDir());
    } catch (const UserError &error) {
        SayOnStderr(error.text() + QLatin1String("; ") + CommandLineUsage());
        return 2;
    }

    // The table: the start folder's, or with --user-table the user's own,
    // whose folder is made when it is missing. Everything else then runs as
    // if pelmoru had been started in the table's folder.
    TableFolder table;
    try {
        table = ChooseTableFolder(line.userTable, CurrentStartDir());
    } catch (const UserError &error) {
        SayOnStderr(error.text());
        return 1;
    }
    // Until there is something to say again: the session bus is reached
    // with no application object.
    early.reset();

    // One pelmoru per table: a start on a table whose pelmoru runs hands its
    // request over and ends.
    InstanceStart instance = InstanceStart::ForTable(table.Dir, request);
    if (!instance.Line().isEmpty()) {
        readyToSay();
        Say(stderr, instance.Line());
    }
    if (const std::optional<int> status = instance.ExitStatus())
        return *status;

    // The toolkit and the display check read the options only: the names
    // after "--" are names, whatever they look like.
    std::vector<char *> args = ToolkitArguments(argv, line.toolkitArguments);
    if (const std::optional<QByteArray> display = UnreachableDisplay(args)) {
        readyToSay();
        SayOnStderr(UnreachableDisplayLine(*display));
        return 1;
    }
    // The window's application is the only one.
    early.reset();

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
            &form, [&form, &request] { RunHandler([&form, &request] { take(form, request); }); }, Qt::QueuedConnection);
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
                        take(*window, later);
                    });
                });
            });
        },
        Qt::QueuedConnection);
    const int status = TApplication::exec();
    instance.StopServing();
    return status;
}
