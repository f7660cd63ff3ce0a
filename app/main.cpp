#include "actions/spawnstarter.h"
#include "ui/errorreport.h"
#include "ui/pelmoru.h"
#include "ui/qtclipboard.h"
#include "ui/sessionend.h"

#include <xcb/xcb.h>

#include <cstdio>

namespace {

// Wayland lets no client place its window or keep it on top: run through
// XWayland unless the user chose a platform.
void preferX11()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

// Says in one line when no X display can be reached, instead of the
// toolkit's abort.
bool displayReachable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return true;
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        std::fprintf(stderr, "pelmoru: no X display is reachable: DISPLAY is not set\n");
        return false;
    }
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (!reachable)
        std::fprintf(stderr, "pelmoru: no X display is reachable at DISPLAY=%s\n", display.constData());
    return reachable;
}

// On Wayland, which the user chose, the window's place and the on-top
// setting are the compositor's: say so once.
void noteWayland()
{
    if (TApplication::platformName().startsWith(QLatin1String("wayland")))
        std::fprintf(stderr, "pelmoru: on Wayland the compositor decides where the window goes and whether it "
                             "stays on top; QT_QPA_PLATFORM=xcb runs pelmoru through XWayland, where it does both\n");
}

} // namespace

int main(int argc, char **argv)
{
    preferX11();
    if (!displayReachable())
        return 1;

    TApplication app(argc, argv);
    TApplication::setApplicationName(QStringLiteral("pelmoru"));
    TApplication::setDesktopFileName(QStringLiteral("io.github.pelmoru.Pelmoru"));
    noteWayland();

    SpawnStarter starter;
    QtClipboard clipboard;
    TForm1 form(starter, clipboard);
    SessionEnd sessionEnd(&form);
    form.show();
    return TApplication::exec();
}
