#include "ui/loginitem.h"

#include "settings/autostart.h"
#include "ui/errorreport.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>

#include <utility>

LoginItem::LoginItem(QMenu *menu, TableFolder table)
    : QObject(menu)
    , m_table(std::move(table))
    , m_entryPath(AutostartPath(m_table.Dir))
{
    StartAtLogin1 = menu->addAction(tr("ログイン時に起動する"));
    StartAtLogin1->setObjectName(QStringLiteral("StartAtLogin1"));
    StartAtLogin1->setCheckable(true);
    connect(StartAtLogin1, &QAction::triggered, this, [this](bool checked) { set(checked); });
    // The entry may have been removed or made meanwhile, by the desktop's
    // own settings or by hand.
    connect(menu, &QMenu::aboutToShow, this, &LoginItem::Refresh);
    Refresh();
}

void LoginItem::Refresh()
{
    StartAtLogin1->setChecked(AutostartOn(m_entryPath));
}

void LoginItem::set(bool on)
{
    RunHandler([this, on] {
        if (on) {
            // This very program, wherever it was installed.
            const std::string program = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
            WriteAutostart(m_entryPath, AutostartEntry(program, m_table));
        } else {
            RemoveAutostart(m_entryPath);
        }
    });
    Refresh();
}
