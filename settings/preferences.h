#pragma once

#include <QString>

#include <utility>
#include <vector>

// How the CLIP page writes the dropped names on the clipboard.
enum class ClipboardForm {
    // Each name followed by CR LF.
    PathAndCrLf,
    // The names one a line, with no line end after the last.
    PathOnly,
    // Each name quoted for a POSIX shell, blanks between.
    ShellQuoted,
};

// The desktop's light or dark preference, as the portal names it
// (org.freedesktop.appearance color-scheme: 0, 1, 2).
enum class ColorScheme {
    None = 0,
    Dark = 1,
    Light = 2,
};

// The user's own choices, kept apart from pelmoru.dat: they follow the user
// from folder to folder.
struct Preferences
{
    // Every dropped name acts, not only the last one.
    bool EveryName = false;
    ClipboardForm Form = ClipboardForm::PathAndCrLf;
    // Each drop, paste and hand-over adds to what is held instead of
    // replacing it.
    bool Gather = false;
    // What a drag out hands to a target that takes it is no longer held.
    bool ClearAfterDrag = false;
    // The terminal the DOS page opens before any other, a program name as
    // the user gave it; empty for the automatic choice.
    QString Terminal = {};

    bool operator==(const Preferences &) const = default;
};

// ConfigHome()/pelmoru/pelmoru.conf.
QString PreferencesPath();

// The INI file of the preferences.
class PreferencesStore
{
public:
    explicit PreferencesStore(QString path);

    const QString &Path() const { return m_path; }

    // Reads the preferences. A missing file gives the defaults. A file that
    // cannot be read or parsed gives the defaults too, and a value that is
    // not one of ours the default of that value; then problem gets one line
    // to tell.
    Preferences Load(QString *problem = nullptr);

    // Writes the preferences into the file, keeping whatever else it holds,
    // and makes its folder when needed. Only the lines of the keys whose
    // value changed are written; the user's comments, other lines and order
    // stay, and a file where nothing changes is not touched. A file that
    // could not be read or parsed is left alone; one that reads as INI
    // without being one is kept as <file>.bad, with a line on stderr, before
    // a new one replaces it. Returns false, problem telling why, when they
    // could not be written.
    bool Save(const Preferences &preferences, QString *problem = nullptr);

    // A change the user made from before to after: only the keys that
    // changed are written, into the file as it is now, so that a change
    // made meanwhile by another pelmoru to another key stays. Fails as Save.
    bool SaveChange(const Preferences &before, const Preferences &after, QString *problem = nullptr);

    // The desktop's colour scheme last heard, so that the next start shows
    // it from the first paint. A missing, unreadable or unknown value gives
    // None.
    ColorScheme LastColorScheme();

    // Keeps scheme as the last heard, that key alone. Fails as Save.
    bool SaveColorScheme(ColorScheme scheme, QString *problem = nullptr);

private:
    // Writes the keys of preferences, or with before only those whose value
    // differs from it.
    bool write(const Preferences &preferences, const Preferences *before, QString *problem);
    // Writes the keys into the file as it is now, leaving every other key.
    bool writeKeys(const std::vector<std::pair<QString, QString>> &values, QString *problem);

    QString m_path;
};
