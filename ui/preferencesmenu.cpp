#include "ui/preferencesmenu.h"

#include "actions/programlookup.h"
#include "actions/terminals.h"
#include "settings/stderrline.h"
#include "ui/appfont.h"

#include <QActionGroup>
#include <QMenu>
#include <QStringList>

#include <utility>

namespace {

// A checkable item of menu, one of group's, that stands for value.
QAction *addChoice(QMenu *menu, QActionGroup *group, const QString &caption, const QVariant &value,
                   const char *name = "")
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    item->setCheckable(true);
    item->setData(value);
    group->addAction(item);
    return item;
}

} // namespace

PreferencesMenu::PreferencesMenu(QString path, QObject *parent)
    : QObject(parent)
    , m_file(std::move(path))
{
}

void PreferencesMenu::AddItems(QMenu *menu)
{
    if (EveryName1 != nullptr)
        return;
    menu->addSeparator();
    const auto toggle = [this, menu](const char *name, const QString &caption, bool ::Preferences::*value) {
        QAction *item = menu->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, value](bool checked) { change(value, checked); });
        return item;
    };
    EveryName1 = toggle("EveryName1", tr("ドロップしたすべてのファイルを処理する"), &::Preferences::EveryName);
    ClipForm1 = menu->addMenu(tr("クリップボードの形式"));
    ClipForm1->setObjectName(QStringLiteral("ClipForm1"));
    ClipForm1->setFont(AppFont());
    ClipForms = new QActionGroup(ClipForm1);
    const auto form = [this](const char *name, const QString &caption, ClipboardForm value) {
        return addChoice(ClipForm1, ClipForms, caption, int(value), name);
    };
    ClipFormCrLf1 = form("ClipFormCrLf1", tr("パスと改行 (CR LF)"), ClipboardForm::PathAndCrLf);
    ClipFormPath1 = form("ClipFormPath1", tr("パスのみ"), ClipboardForm::PathOnly);
    ClipFormShell1 = form("ClipFormShell1", tr("シェル用に引用"), ClipboardForm::ShellQuoted);
    Terminal1 = menu->addMenu(tr("端末"));
    Terminal1->setObjectName(QStringLiteral("Terminal1"));
    Terminal1->setFont(AppFont());
    Terminals = new QActionGroup(Terminal1);
    // Nothing is looked up before the submenu shows: most runs never open it.
    TerminalAuto1 = addChoice(Terminal1, Terminals, tr("自動"), QVariant(), "TerminalAuto1");
    connect(Terminal1, &QMenu::aboutToShow, this, &PreferencesMenu::findTerminals);
    Gather1 = toggle("Gather1", tr("ドロップを集める"), &::Preferences::Gather);
    ClearAfterDrag1 = toggle("ClearAfterDrag1", tr("ドラッグしたら空にする"), &::Preferences::ClearAfterDrag);

    connect(ClipForms, &QActionGroup::triggered, this,
            [this](QAction *item) { change(&::Preferences::Form, ClipboardForm(item->data().toInt())); });
    connect(Terminals, &QActionGroup::triggered, this,
            [this](QAction *item) { change(&::Preferences::Terminal, item->data().toString()); });
    showPreferences();
}

void PreferencesMenu::findTerminals()
{
    for (QAction *item : Terminals->actions()) {
        if (item != TerminalAuto1)
            delete item;
    }
    const ProgramLookup found = [](const std::string &program) { return !FindOnPath(program).empty(); };
    QStringList programs;
    for (const std::string &program : KnownTerminalsFound(found))
        programs << QString::fromLocal8Bit(program);
    // A name written into the file by hand is offered too, while it is there.
    if (!m_preferences.Terminal.isEmpty() && !programs.contains(m_preferences.Terminal)
        && TerminalFound(found, m_preferences.Terminal.toLocal8Bit().toStdString()))
        programs << m_preferences.Terminal;
    for (const QString &program : programs) {
        // An "&" of a name is shown, not taken for a shortcut.
        addChoice(Terminal1, Terminals, QString(program).replace(u'&', QStringLiteral("&&")), program);
    }
    showPreferences();
}

void PreferencesMenu::Load()
{
    QString problem;
    m_preferences = m_file.Load(&problem);
    if (!problem.isEmpty())
        SayOnStderr(problem);
    showPreferences();
    emit Changed(m_preferences);
}

// Written at once: pelmoru.dat waits for the close, these never hold it up.
// The file read back then holds what another pelmoru chose meanwhile.
void PreferencesMenu::change(auto ::Preferences::*preference, auto value)
{
    ::Preferences preferences = m_preferences;
    preferences.*preference = std::move(value);
    if (preferences != m_preferences) {
        QString problem;
        if (m_file.SaveChange(m_preferences, preferences, &problem)) {
            m_preferences = m_file.Load();
        } else {
            SayOnStderr(problem);
            // A choice that cannot be written still holds for this run.
            m_preferences = preferences;
        }
        emit Changed(m_preferences);
    }
    showPreferences();
}

void PreferencesMenu::showPreferences()
{
    if (EveryName1 == nullptr)
        return;
    EveryName1->setChecked(m_preferences.EveryName);
    Gather1->setChecked(m_preferences.Gather);
    ClearAfterDrag1->setChecked(m_preferences.ClearAfterDrag);
    for (QAction *item : ClipForms->actions())
        item->setChecked(ClipboardForm(item->data().toInt()) == m_preferences.Form);
    // A chosen terminal not found opens the automatic choice, as shown.
    TerminalAuto1->setChecked(true);
    for (QAction *item : Terminals->actions()) {
        if (item != TerminalAuto1 && item->data().toString() == m_preferences.Terminal)
            item->setChecked(true);
    }
}
