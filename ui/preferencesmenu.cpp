#include "ui/preferencesmenu.h"

#include "settings/stderrline.h"
#include "ui/appfont.h"

#include <QActionGroup>
#include <QMenu>

#include <utility>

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
    EveryName1 = menu->addAction(tr("ドロップしたすべてのファイルを処理する"));
    EveryName1->setObjectName(QStringLiteral("EveryName1"));
    EveryName1->setCheckable(true);
    ClipForm1 = menu->addMenu(tr("クリップボードの形式"));
    ClipForm1->setObjectName(QStringLiteral("ClipForm1"));
    ClipForm1->setFont(AppFont());
    ClipForms = new QActionGroup(ClipForm1);
    ClipForms->setExclusive(true);
    const auto form = [this](const char *name, const QString &caption, ClipboardForm value) {
        QAction *item = ClipForm1->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        item->setCheckable(true);
        item->setData(int(value));
        ClipForms->addAction(item);
        return item;
    };
    ClipFormCrLf1 = form("ClipFormCrLf1", tr("パスと改行 (CR LF)"), ClipboardForm::PathAndCrLf);
    ClipFormPath1 = form("ClipFormPath1", tr("パスのみ"), ClipboardForm::PathOnly);
    ClipFormShell1 = form("ClipFormShell1", tr("シェル用に引用"), ClipboardForm::ShellQuoted);
    const auto toggle = [this, menu](const char *name, const QString &caption, bool ::Preferences::*value) {
        QAction *item = menu->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, value](bool checked) {
            ::Preferences preferences = m_preferences;
            preferences.*value = checked;
            change(preferences);
        });
        return item;
    };
    Gather1 = toggle("Gather1", tr("ドロップを集める"), &::Preferences::Gather);
    ClearAfterDrag1 = toggle("ClearAfterDrag1", tr("ドラッグしたら空にする"), &::Preferences::ClearAfterDrag);

    connect(EveryName1, &QAction::triggered, this, [this](bool checked) {
        ::Preferences preferences = m_preferences;
        preferences.EveryName = checked;
        change(preferences);
    });
    connect(ClipForms, &QActionGroup::triggered, this, [this](QAction *item) {
        ::Preferences preferences = m_preferences;
        preferences.Form = ClipboardForm(item->data().toInt());
        change(preferences);
    });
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
void PreferencesMenu::change(const ::Preferences &preferences)
{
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
}
