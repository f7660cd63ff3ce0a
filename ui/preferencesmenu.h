#pragma once

#include "settings/preferences.h"

#include <QObject>

class QAction;
class QActionGroup;
class QMenu;

// The user's preferences at the end of the 設定 submenu: whether every
// dropped name acts, the clipboard's form, the DOS page's terminal, whether
// drops gather on the shelf of held names and whether a drag out empties
// it. It reads them from their file, writes each change at once (only what
// changed, into the file as it is then), shows them checked, and tells
// every change.
class PreferencesMenu : public QObject
{
    Q_OBJECT

public:
    explicit PreferencesMenu(QString path, QObject *parent = nullptr);

    // Adds the items to the end of menu, once, showing the preferences in
    // force.
    void AddItems(QMenu *menu);

    // Reads the file; a file that cannot be used leaves the defaults, and a
    // line on stderr. Tells the preferences read.
    void Load();

    const ::Preferences &Preferences() const { return m_preferences; }
    const PreferencesStore &File() const { return m_file; }

    QAction *EveryName1 = nullptr;
    QMenu *ClipForm1 = nullptr;
    QActionGroup *ClipForms = nullptr;
    QAction *ClipFormCrLf1 = nullptr;
    QAction *ClipFormPath1 = nullptr;
    QAction *ClipFormShell1 = nullptr;
    // The terminals, looked up on PATH each time the submenu is about to
    // show: 自動 first, then those found.
    QMenu *Terminal1 = nullptr;
    QActionGroup *Terminals = nullptr;
    QAction *TerminalAuto1 = nullptr;

    QAction *Gather1 = nullptr;
    QAction *ClearAfterDrag1 = nullptr;

signals:
    // The preferences in force now: at the load, and after each change.
    void Changed(const ::Preferences &preferences);

private:
    // Fills the terminal submenu with the terminals found now; the one
    // chosen checked.
    void findTerminals();
    // Gives one preference its new value.
    void change(auto ::Preferences::*preference, auto value);
    void showPreferences();

    PreferencesStore m_file;
    ::Preferences m_preferences;
};
