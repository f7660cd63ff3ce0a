#include "actions/commandline.h"
#include "actions/instancechannel.h"
#include "actions/spawnstarter.h"
#include "settings/settingsfile.h"
#include "settings/tablefolder.h"
#include "settings/stderrline.h"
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

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The value of one of the toolkit's own options (-platform, -display), which
// it also takes with two dashes; empty when it is not given.
QByteArray toolkitOption(const std::vector<char *> &args, const char *name)
{
    for (std::size_t i = 1; i + 1 < args.size() && args[i] != nullptr; ++i) {
        const char *arg = args[i];
        if (arg[0] == '-' && arg[1] == '-')
            ++arg;
        if (std::strcmp(arg, name) == 0)
            return QByteArray(args[i + 1]);
    }
    return QByteArray();
}

// The platform the toolkit will use: the -platform option, else
// QT_QPA_PLATFORM.
QByteArray chosenPlatform(const std::vector<char *> &args)
{
    const QByteArray option = toolkitOption(args, "-platform");
    return option.isEmpty() ? qgetenv("QT_QPA_PLATFORM") : option;
}

// Wayland lets no client place its window or keep it on top: run through
// XWayland unless the user chose a platform. The choice is an option of
// this process alone, so that the programs it starts get the user's own
// environment.
void preferX11(std::vector<char *> &args)
{
    static char platformOption[] = "-platform";
    static char x11[] = "xcb";
    if (chosenPlatform(args).isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        args.insert(args.begin() + 1, {platformOption, x11});
}

// pelmoru's look is its own font, pictures and layout. A desktop's platform
// theme would change only its colours, its dialogs' button order and its
// start-up cost (GNOME's loads GTK 3 into the process), so it is used only
// when the user asks for one, with QT_QPA_PLATFORMTHEME or -platformtheme.
void keepOwnLook(const std::vector<char *> &args)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME") && toolkitOption(args, "-platformtheme").isEmpty())
        QGuiApplication::setDesktopSettingsAware(false);
}

// The line that says no X display can be reached, instead of the toolkit's
// abort; empty when one can. ready() is called before the line is made, so
// that it comes in the user's language.
QString unreachableDisplay(const std::vector<char *> &args, const std::function<void()> &ready)
{
    const QByteArray platform = chosenPlatform(args);
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return QString();
    QByteArray display = toolkitOption(args, "-display");
    if (display.isEmpty())
        display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        ready();
        return QCoreApplication::translate("Stderr", "X ディスプレイに接続できません: DISPLAY が設定されていません");
    }
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (reachable)
        return QString();
    ready();
    return QCoreApplication::translate("Stderr", "DISPLAY=%1 の X ディスプレイに接続できません")
        .arg(QString::fromLocal8Bit(display));
}

// On Wayland, which the user chose, the window's place and the on-top
// setting are the compositor's: say so once.
void noteWayland()
{
    if (TApplication::platformName().startsWith(QLatin1String("wayland")))
        SayOnStderr(QCoreApplication::translate(
            "Stderr",
            "Wayland では、ウィンドウの位置と常に前面に表示するかどうかはコンポジタが決めます。"
            "QT_QPA_PLATFORM=xcb で XWayland を通して動かすと、どちらも pelmoru が決めます"));
}

// Texts said before the window's application exists come in the user's
// language too: an application of the core alone carries the translations
// for them, made only when there is something to say.
class EarlyWords
{
public:
    EarlyWords(int argc, char **argv)
        : m_argc(argc)
        , m_argv(argv)
    {
    }

    void Ready()
    {
        if (m_app != nullptr)
            return;
        m_app = std::make_unique<QCoreApplication>(m_argc, m_argv);
        InstallTranslators(*m_app);
    }

    // The window's application takes over.
    void Done() { m_app.reset(); }

private:
    int m_argc;
    char **m_argv;
    std::unique_ptr<QCoreApplication> m_app;
};

void say(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

int main(int argc, char **argv)
{
    EarlyWords words(argc, argv);
    const std::vector<std::string> arguments(argv, argv + argc);
    CommandLine line = ParseCommandLine(arguments, QStringLiteral(PELMORU_VERSION));
    if (line.outcome != CommandLine::Outcome::Run) {
        words.Ready();
        line = ParseCommandLine(arguments, QStringLiteral(PELMORU_VERSION));
    }
    switch (line.outcome) {
    case CommandLine::Outcome::Help:
    case CommandLine::Outcome::Version:
        say(stdout, line.text);
        return 0;
    case CommandLine::Outcome::Error:
        say(stderr, QStringLiteral("pelmoru: ") + line.text + QLatin1Char('\n'));
        return 2;
    case CommandLine::Outcome::Run:
        break;
    }

    // The toolkit and the display check read the options only: the names
    // after "--" are names, whatever they look like.
    std::vector<char *> args(argv, argv + line.toolkitArguments);
    args.push_back(nullptr);
    preferX11(args);

    // The names act as a drop of them would: they travel as a text/uri-list.
    InstanceRequest request{line.page, std::string(), line.hold};
    try {
        request.uriList = UriListFromNames(line.names, CurrentStartDir());
    } catch (const UserError &) {
        words.Ready();
        try {
            UriListFromNames(line.names, CurrentStartDir());
        } catch (const UserError &error) {
            say(stderr,
                QStringLiteral("pelmoru: ") + error.text() + QLatin1String("; ") + CommandLineUsage()
                    + QLatin1Char('\n'));
        }
        return 2;
    }

    // The table: the start folder's, or with --user-table the user's own,
    // whose folder is made when it is missing. Everything else then runs as
    // if pelmoru had been started in the table's folder.
    TableFolder table;
    try {
        table = ChooseTableFolder(line.userTable, CurrentStartDir());
    } catch (const UserError &) {
        words.Ready();
        try {
            ChooseTableFolder(line.userTable, CurrentStartDir());
        } catch (const UserError &error) {
            say(stderr, QStringLiteral("pelmoru: ") + error.text() + QLatin1Char('\n'));
        }
        return 1;
    }

    // One pelmoru per settings file: a start in a folder whose pelmoru runs
    // hands its request over and ends. The one that runs listens from here
    // on; the requests of later starts wait until its window is up.
    InstanceStart instance = InstanceStart::ForStartDir(table.Dir, request);
    if (!instance.Line().isEmpty()) {
        words.Ready();
        say(stderr, instance.Line());
    }
    if (const std::optional<int> status = instance.ExitStatus())
        return *status;

    if (const QString problem = unreachableDisplay(args, [&words] { words.Ready(); }); !problem.isEmpty()) {
        SayOnStderr(problem);
        return 1;
    }
    words.Done();

    keepOwnLook(args);
    int count = int(args.size()) - 1;
    // One font for every window, box and tooltip: the toolkit's default
    // font is never loaded.
    QApplication::setFont(AppFont());
    TApplication app(count, args.data());
    InstallTranslators(app);
    TApplication::setApplicationName(QStringLiteral("pelmoru"));
    TApplication::setApplicationVersion(QStringLiteral(PELMORU_VERSION));
    TApplication::setDesktopFileName(QStringLiteral("io.github.pelmoru.Pelmoru"));
    noteWayland();
    // The desktop's light or dark preference last heard shows from the
    // first paint; the desktop is asked after it.
    DesktopLook look(PreferencesPath());

    // A later start is answered at once, even while a start-up report is
    // up; its request is held until the window shows.
    TForm1 *window = nullptr;
    std::vector<InstanceRequest> held;
    // One box at a time: while one is up, the request waits for it.
    const auto takeLater = [&window](const InstanceRequest &later) {
        WhenNoBox([window, later] {
            RunHandler([window, &later] {
                window->BringToFront();
                if (later.hold)
                    window->HoldNames(QByteArray::fromStdString(later.uriList));
                else
                    window->DropOnPage(later.page, QByteArray::fromStdString(later.uriList));
            });
        });
    };
    instance.Serve([&window, &held, &takeLater](const InstanceRequest &later) {
        if (window == nullptr)
            held.push_back(later);
        else
            takeLater(later);
    });

    SpawnStarter starter;
    QtClipboard clipboard;
    TForm1 form(starter, clipboard, table);
    SessionEnd sessionEnd(&form);
    // A closed window takes no more requests: a later start then waits for
    // this run to end, and becomes the next one.
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &form, [&instance] { instance.StopServing(); });

    // The page asked for shows from the start; the names drop once the
    // window is up.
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
    window = &form;
    QMetaObject::invokeMethod(
        &form,
        [&held, &takeLater] {
            for (const InstanceRequest &later : std::exchange(held, {}))
                takeLater(later);
        },
        Qt::QueuedConnection);
    const int status = TApplication::exec();
    instance.StopServing();
    return status;
}
