/*
 * Prepares the toolkit's arguments and checks the X display before the application object exists,
 * and words the messages of that phase. The argument vector from ToolkitArguments is what the
 * other steps search, so a platform added there also counts in UnreachableDisplay. A command line
 * option takes precedence over its environment variable.
 */
#include "app/startup.h"

#include "settings/stderrline.h"
#include "ui/errorreport.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstring>

namespace {

// The value of one of the toolkit's own options (-platform, -display), which
// it also takes with two dashes; empty when it is not given.
QByteArray toolkitOption(const std::vector<char *> &args, const char *name)
{
    // Starts after the program name. An option in last place has the closing null as its value,
    // which QByteArray turns into an empty result, the same as not given.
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

} // namespace

std::vector<char *> ToolkitArguments(char **argv, std::size_t count)
{
    // Static because the returned vector holds pointers to these arrays, and writable because it
    // holds plain char pointers.
    static char platformOption[] = "-platform";
    static char x11[] = "xcb";
    std::vector<char *> args(argv, argv + count);
    args.push_back(nullptr);
    // Inserted right behind the program name: {prog, -x, null} becomes {prog, -platform, xcb, -x,
    // null}. The vector's size includes the null.
    if (chosenPlatform(args).isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        args.insert(args.begin() + 1, {platformOption, x11});
    return args;
}

void KeepOwnLook(const std::vector<char *> &args)
{
    // Qt heeds this setting only if it is made before the application object is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME") && toolkitOption(args, "-platformtheme").isEmpty())
        QGuiApplication::setDesktopSettingsAware(false);
}

std::optional<QByteArray> UnreachableDisplay(const std::vector<char *> &args)
{
    const QByteArray platform = chosenPlatform(args);
    // No chosen platform is treated as X11. The prefix test also accepts xcb followed by
    // parameters.
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return std::nullopt;
    QByteArray display = toolkitOption(args, "-display");
    if (display.isEmpty())
        display = qgetenv("DISPLAY");
    // An optional holding an empty name, which means a failure, unlike nullopt.
    if (display.isEmpty())
        return display;
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    // xcb_connect returns a connection object even on failure, so it is released on both paths.
    xcb_disconnect(connection);
    if (reachable)
        return std::nullopt;
    return display;
}

QString UnreachableDisplayLine(const QByteArray &display)
{
    if (display.isEmpty())
        return QCoreApplication::translate("Stderr", "X ディスプレイに接続できません: DISPLAY が設定されていません");
    return QCoreApplication::translate("Stderr", "DISPLAY=%1 の X ディスプレイに接続できません")
        .arg(QString::fromLocal8Bit(display));
}

void NoteWayland()
{
    if (TApplication::platformName().startsWith(QLatin1String("wayland")))
        SayOnStderr(QCoreApplication::translate(
            "Stderr",
            "Wayland では、ウィンドウの位置と常に前面に表示するかどうかはコンポジタが決めます。"
            "QT_QPA_PLATFORM=xcb で XWayland を通して動かすと、どちらも pelmoru が決めます"));
}

void Say(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}
