#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

// Desktop entries (".desktop" files), read by GLib's key-file reader: the
// one home of their reading for the launchers and the installed
// applications.

// The keys of an entry's main group that pelmoru uses.
struct DesktopEntry
{
    std::string type;
    // Exec and TryExec with their escapes resolved; Exec keeps its field codes.
    std::string exec;
    std::string tryExec;
    bool hidden = false;
    bool noDisplay = false;
    bool dbusActivatable = false;
    // In the language asked for when the entry has it, on one line.
    QString name;
    QString genericName;
    QStringList keywords;
    QString icon;
};

// Reads the entry at path: 0; the file's own error (EACCES for one that is
// no regular file); EFBIG for one larger than MostDesktopEntryBytes; ENOEXEC
// for a file that is no key file or whose first group is not
// "[Desktop Entry]". language is a locale name such as "ja_JP" (Name[ja_JP],
// then Name[ja], then Name), or empty for the plain keys.
int ReadDesktopEntryFile(const std::string &path, const QString &language, DesktopEntry &entry);

// What GIO checks before it offers or starts an entry: its TryExec and the
// program of its Exec are programs found (a name with "/" is that file, any
// other is looked up on PATH), and its Exec is a command line. 0; ENOENT
// with the program in missing when one is not found; ENOEXEC for an Exec
// that does not parse (an unbalanced quote).
int EntryProgramError(const DesktopEntry &entry, std::string *missing = nullptr);

// Whether GIO starts the entry's program once for every name: its Exec has
// no field code for a list (%F, %U), so that it takes one name (%f, %u, or
// no field code, which GIO reads as %f).
bool StartsOncePerName(const DesktopEntry &entry);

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
    // What else finds it: its generic name ("Text Editor") and keywords.
    QString genericName;
    QStringList keywords;
};

// The application one entry file names, or nothing when it names none to
// offer (not an application, hidden, not for menus, a program GIO would not
// find, a file too large, unreadable or broken).
std::optional<InstalledApplication> ReadDesktopEntry(const QString &path, const QString &language);

// The folders applications are installed in, in the order they take
// precedence: $XDG_DATA_HOME/applications (~/.local/share by default), then
// each of $XDG_DATA_DIRS (/usr/local/share:/usr/share by default).
QStringList ApplicationFolders();

// Every installed application to offer, sorted by name. An entry id found in
// an earlier folder hides the same id in the later ones, also when the
// earlier entry is itself hidden. At most MostDesktopEntries files are read,
// for at most MostListingSeconds; the reading ends between two files once
// stop (when given) is set.
std::vector<InstalledApplication> InstalledApplications(const QString &language,
                                                        const std::atomic<bool> *stop = nullptr);

inline constexpr int MostDesktopEntries = 5000;
inline constexpr int MostListingSeconds = 10;
inline constexpr qint64 MostDesktopEntryBytes = 256 * 1024;
inline constexpr qint64 MostIconBytes = 4 * 1024 * 1024;
