#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <optional>
#include <vector>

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

void Say(FILE *stream, const QString &text);
