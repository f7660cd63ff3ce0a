#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

class QCoreApplication;

// The steps of a start before the window's application exists, and the
// texts said before it.

// The arguments the toolkit reads: the first count of argv (those before
// the "--" that ends the options), ended by a null pointer. Wayland lets no
// client place its window or keep it on top, so unless the user chose a
// platform, -platform xcb is added to run through XWayland: an option of
// this process alone, so that the programs it starts get the user's own
// environment.
std::vector<char *> ToolkitArguments(char **argv, std::size_t count);

// pelmoru's look is its own font, pictures and layout. A desktop's platform
// theme would change only its colours, its dialogs' button order and its
// start-up cost (GNOME's loads GTK 3 into the process), so it is used only
// when the user asks for one, with QT_QPA_PLATFORMTHEME or -platformtheme.
void KeepOwnLook(const std::vector<char *> &args);

// The X display that cannot be reached (empty: DISPLAY is not set), instead
// of the toolkit's abort; none when one can, or the platform is not X11.
std::optional<QByteArray> UnreachableDisplay(const std::vector<char *> &args);
// The line that says so.
QString UnreachableDisplayLine(const QByteArray &display);

// On Wayland, which the user chose, the window's place and the on-top
// setting are the compositor's: say so once.
void NoteWayland();

// Texts said before the window's application exists come in the user's
// language too: an application of the core alone carries the translations
// for them, made only while there may be something to say.
class EarlyWords
{
public:
    EarlyWords(int argc, char **argv);
    ~EarlyWords();

    void Ready();
    // Until Ready again: the session bus is reached, and the window's
    // application made, with no application object.
    void Done();

private:
    int m_argc;
    char **m_argv;
    std::unique_ptr<QCoreApplication> m_app;
};

void Say(FILE *stream, const QString &text);
