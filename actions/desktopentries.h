#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// An installed application, as its desktop entry names it.
struct InstalledApplication
{
    // The name to show, in the language asked for when the entry has it.
    QString name;
    // A theme icon's name, or the path of a picture (a regular file of at
    // most MostIconBytes); empty when the entry has none that may be shown.
    QString icon;
    // The entry's file: what an association records as its program.
    QString path;
    // The desktop file id (applications/sub/x.desktop is "sub-x.desktop").
    QString id;
};

// Reads the [Desktop Entry] group of one entry file: the application it
// names, or nothing when it names none to offer (not an application, hidden,
// not for menus, its TryExec missing, a file too large, unreadable or
// broken). language is a locale name such as "ja_JP"; the name for it
// (Name[ja_JP], then Name[ja]) is taken before the plain Name.
std::optional<InstalledApplication> ReadDesktopEntry(const QString &path, const QString &language);

// The folders applications are installed in, in the order they take
// precedence: $XDG_DATA_HOME/applications (~/.local/share by default), then
// each of $XDG_DATA_DIRS (/usr/local/share:/usr/share by default).
QStringList ApplicationFolders();

// Every installed application to offer, sorted by name. An entry id found in
// an earlier folder hides the same id in the later ones, also when the
// earlier entry is itself hidden. At most MostDesktopEntries files are read.
std::vector<InstalledApplication> InstalledApplications(const QString &language);

inline constexpr int MostDesktopEntries = 5000;
inline constexpr qint64 MostDesktopEntryBytes = 256 * 1024;
inline constexpr qint64 MostIconBytes = 4 * 1024 * 1024;
