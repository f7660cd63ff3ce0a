#pragma once

#include "settings/tablefolder.h"

#include <QObject>

#include <string>

class QAction;
class QMenu;

// The 設定 submenu's item that starts pelmoru at login on this same table:
// checked, it writes the table's entry in the autostart folder; unchecked,
// it removes it. It shows whether the entry is there when it is made and
// each time the menu opens.
class LoginItem : public QObject
{
    Q_OBJECT

public:
    // Adds the item to the end of menu.
    LoginItem(QMenu *menu, TableFolder table);

    // The table's entry in the autostart folder.
    const std::string &EntryPath() const { return m_entryPath; }

    // Shows whether the entry is there.
    void Refresh();

    QAction *StartAtLogin1 = nullptr;

private:
    void set(bool on);

    TableFolder m_table;
    std::string m_entryPath;
};
