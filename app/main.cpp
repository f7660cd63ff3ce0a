#include "actions/spawnstarter.h"
#include "ui/errorreport.h"
#include "ui/language.h"
#include "ui/pelmoru.h"
#include "ui/qtclipboard.h"
#include "ui/sessionend.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstring>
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

// Says in one line when no X display can be reached, instead of the
// toolkit's abort.
bool displayReachable(const std::vector<char *> &args)
{
    const QByteArray platform = chosenPlatform(args);
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return true;
    QByteArray display = toolkitOption(args, "-display");
    if (display.isEmpty())
        display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        std::fprintf(stderr, "pelmoru: no X display is reachable: DISPLAY is not set\n");
        return false;
    }
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (!reachable)
        std::fprintf(stderr, "pelmoru: no X display is reachable at DISPLAY=%s\n", display.constData());
    return reachable;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> args(argv, argv + argc);
    args.push_back(nullptr);
    preferX11(args);
    if (!displayReachable(args))
        return 1;

    int count = int(args.size()) - 1;
    TApplication app(count, args.data());
    InstallTranslators(app);
    TApplication::setApplicationName(QStringLiteral("pelmoru"));
    TApplication::setDesktopFileName(QStringLiteral("io.github.pelmoru.Pelmoru"));

    SpawnStarter starter;
    QtClipboard clipboard;
    TForm1 form(starter, clipboard);
    SessionEnd sessionEnd(&form);
    form.show();
    return TApplication::exec();
}
