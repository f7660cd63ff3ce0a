/*
 * Tests PreferencesMenu without the main window, on a pelmoru.conf in a temporary folder. Load()
 * carries the file into the check marks and emits Changed; triggering an action goes the other
 * way, emitting Changed and writing the file at once. AddItems() puts the actions into a QMenu
 * that the test owns, either before or after Load(). The terminal submenu needs one more step: it
 * is filled on aboutToShow from the programs found at that moment, so a test emits that signal
 * before it looks for a terminal.
 */
#include "ui/preferencesmenu.h"
#include "tests/environment.h"
#include "tests/filebytes.h"

#include <QAction>
#include <QActionGroup>
#include <QDateTime>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

// The menu alone, on a file of its own: what it shows, writes and tells.
class TestPreferencesMenu : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadShowsAndTellsTheFile_data();
    void loadShowsAndTellsTheFile();
    void eachChoiceIsToldOnce_data();
    void eachChoiceIsToldOnce();
    void twoWindowsKeepEachOthersChoices();
    void terminalsFoundWhenTheSubmenuShows_data();
    void terminalsFoundWhenTheSubmenuShows();
    void chosenTerminalIsWritten_data();
    void chosenTerminalIsWritten();

private:
    // Does not call Load(), which is left to the tests. The tests declare the QMenu before the
    // result, so the PreferencesMenu is destroyed first and the menu is there for its whole life.
    std::unique_ptr<PreferencesMenu> makeMenu(QMenu &menu) const
    {
        auto items = std::make_unique<PreferencesMenu>(path());
        items->AddItems(&menu);
        return items;
    }
    // The same path on each call within a test, which lets two menus or a separate
    // PreferencesStore share one file. The file is there only once something writes it.
    QString path() const { return m_dir->filePath(QStringLiteral("pelmoru.conf")); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPreferencesMenu::init()
{
    // A new folder for each test and each data row, so no row sees the file of another.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestPreferencesMenu::cleanup()
{
    m_dir.reset();
}

void TestPreferencesMenu::loadShowsAndTellsTheFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("everyName");
    QTest::addColumn<int>("form");
    // The window reads the file at start and makes the menu when it first
    // opens.
    QTest::addColumn<bool>("menuLater");
    QTest::newRow("no file: the defaults") << QByteArray() << false << int(ClipboardForm::PathAndCrLf) << false;
    QTest::newRow("every name, quoted for a shell") << QByteArray("[clipboard]\nform=shell\n[drop]\neveryName=true\n")
                                                    << true << int(ClipboardForm::ShellQuoted) << false;
    QTest::newRow("the path alone") << QByteArray("[clipboard]\nform=path\n") << false << int(ClipboardForm::PathOnly)
                                    << false;
    QTest::newRow("every name, the path alone; menu made after the load")
        << QByteArray("[clipboard]\nform=path\n[drop]\neveryName=true\n") << true << int(ClipboardForm::PathOnly)
        << true;
}

void TestPreferencesMenu::loadShowsAndTellsTheFile()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, everyName);
    QFETCH(int, form);
    QFETCH(bool, menuLater);
    // An empty column stands for no file at all. The last comparison of this test then expects
    // that reading has not filled one.
    if (!file.isEmpty())
        writeFile(path(), file);
    QMenu menu;
    // An item of the menu's own, so that the test can see the preferences go below it.
    menu.addAction(QStringLiteral("before"));
    PreferencesMenu items(path());
    if (!menuLater)
        items.AddItems(&menu);
    // Connected before Load(), whose signal would otherwise be missed.
    QSignalSpy changed(&items, &PreferencesMenu::Changed);

    items.Load();
    // Here the actions do not exist yet while the file is read, so their check marks have to come
    // from the values that Load() kept.
    if (menuLater) {
        items.AddItems(&menu);
        // Made once.
        items.AddItems(&menu);
    }

    const Preferences expected{everyName, ClipboardForm(form)};
    QCOMPARE(changed.size(), 1);
    // The first index picks the emission, the second its argument: the listener gets the
    // preferences with the signal and need not ask for them.
    QCOMPARE(changed.at(0).at(0).value<Preferences>(), expected);
    QCOMPARE(items.Preferences(), expected);
    QCOMPARE(items.EveryName1->isChecked(), everyName);
    QCOMPARE(items.ClipFormCrLf1->isChecked(), form == int(ClipboardForm::PathAndCrLf));
    QCOMPARE(items.ClipFormPath1->isChecked(), form == int(ClipboardForm::PathOnly));
    QCOMPARE(items.ClipFormShell1->isChecked(), form == int(ClipboardForm::ShellQuoted));
    // Below the menu's other items, after a separator.
    const QList<QAction *> actions = menu.actions();
    // One item from before, the separator and five preference items make seven. Had the second
    // AddItems() added them again, there would be more.
    QCOMPARE(actions.size(), 7);
    QVERIFY(actions[1]->isSeparator());
    QCOMPARE(actions[2], items.EveryName1);
    QCOMPARE(actions[3], items.ClipForm1->menuAction());
    QCOMPARE(actions[4], items.Terminal1->menuAction());
    QCOMPARE(actions[5], items.Gather1);
    QCOMPARE(actions[6], items.ClearAfterDrag1);
    // Reading writes nothing.
    QCOMPARE(readFile(path()), file);
}

void TestPreferencesMenu::eachChoiceIsToldOnce_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("told");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("every name switched on") << "EveryName1" << 1 << QByteArray("[drop]\neveryName=true\n");
    QTest::newRow("the path alone") << "ClipFormPath1" << 1 << QByteArray("[clipboard]\nform=path\n");
    QTest::newRow("gather switched on") << "Gather1" << 1 << QByteArray("[hold]\ngather=true\n");
    QTest::newRow("clear after dragging switched on")
        << "ClearAfterDrag1" << 1 << QByteArray("[hold]\nclearAfterDrag=true\n");
    // The path with CR LF is the default and already checked. Triggering it changes nothing, so no
    // signal comes and no file appears.
    QTest::newRow("the form already chosen: nothing to tell or write") << "ClipFormCrLf1" << 0 << QByteArray();
}

void TestPreferencesMenu::eachChoiceIsToldOnce()
{
    QFETCH(QString, item);
    QFETCH(int, told);
    QFETCH(QByteArray, file);
    QMenu menu;
    auto items = makeMenu(menu);
    items->Load();
    // Attached after Load(), so that the signal Load() itself emits is not counted and told stands
    // for the choice alone.
    QSignalSpy changed(items.get(), &PreferencesMenu::Changed);

    // The search goes down into submenus too, which is how ClipFormPath1 is found from the top
    // menu.
    menu.findChild<QAction *>(item)->trigger();

    QCOMPARE(changed.size(), told);
    // Without an emission there is no argument to look at, hence the condition.
    if (told > 0)
        QCOMPARE(changed.at(0).at(0).value<Preferences>(), items->Preferences());
    QCOMPARE(readFile(path()), file);
}

// Window B's choice of the path alone does not undo window A's every name:
// each writes its own key, and B then shows A's choice too.
void TestPreferencesMenu::twoWindowsKeepEachOthersChoices()
{
    QMenu menuA;
    QMenu menuB;
    auto windowA = makeMenu(menuA);
    auto windowB = makeMenu(menuB);
    windowA->Load();
    // Both load before either one chooses, so B still holds every name as off when it writes. If B
    // wrote its whole set, A's choice would be switched off again.
    windowB->Load();

    windowA->EveryName1->trigger();
    windowB->ClipFormPath1->trigger();

    const Preferences both{true, ClipboardForm::PathOnly};
    QCOMPARE(windowB->Preferences(), both);
    QVERIFY(windowB->EveryName1->isChecked());
    // A new store reads the file afresh, so this checks what is on disk and not what window B
    // holds in memory.
    PreferencesStore file(path());
    QCOMPARE(file.Load(), both);
}

namespace {

// The captions of the terminal submenu after 自動, and the one checked.
QStringList terminalCaptions(const PreferencesMenu &items)
{
    QStringList captions;
    // The automatic item is told apart by its pointer, not by its caption, which is a translated
    // text.
    for (QAction *item : items.Terminal1->actions()) {
        if (item != items.TerminalAuto1)
            captions << item->text();
    }
    return captions;
}

// Joins the captions of all checked items, so a wrong number of marks shows as well: none gives an
// empty text, and 自動 together with kitty gives "自動kitty", which matches no row.
QString checkedTerminal(const PreferencesMenu &items)
{
    QString checked;
    for (QAction *item : items.Terminal1->actions()) {
        if (item->isChecked())
            checked += item->text();
    }
    return checked;
}

} // namespace

void TestPreferencesMenu::terminalsFoundWhenTheSubmenuShows_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("checked");
    // On PATH: kitty, xfce4-terminal, foot (no Wayland display here),
    // xterm, and two programs of no list.
    QTest::newRow("automatic; the list's terminals found, in its order")
        << QByteArray() << QStringList{"xfce4-terminal", "kitty", "xterm"} << QStringLiteral("自動");
    QTest::newRow("the one chosen checked")
        << QByteArray("[dos]\nterminal=kitty\n") << QStringList{"xfce4-terminal", "kitty", "xterm"}
        << QStringLiteral("kitty");
    QTest::newRow("a name written by hand, offered as it is")
        << QByteArray("[dos]\nterminal=my term\n") << QStringList{"xfce4-terminal", "kitty", "xterm", "my term"}
        << QStringLiteral("my term");
    // The difference from the row before is whether the program can be found: "my term" is among
    // the programs set up for the test and is offered after the known ones, while konsole is not,
    // so it is left out and the mark falls to 自動.
    QTest::newRow("the one chosen gone: automatic")
        << QByteArray("[dos]\nterminal=konsole\n") << QStringList{"xfce4-terminal", "kitty", "xterm"}
        << QStringLiteral("自動");
}

void TestPreferencesMenu::terminalsFoundWhenTheSubmenuShows()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, offered);
    QFETCH(QString, checked);
    // A named object, so that it lives to the end of the test. The programs have to be in place
    // whenever the submenu shows, which happens twice.
    const OwnPrograms programs{"kitty", "xfce4-terminal", "foot", "xterm", "my term", "vim"};
    if (!file.isEmpty())
        writeFile(path(), file);
    QMenu menu;
    auto items = makeMenu(menu);
    items->Load();
    QCOMPARE(items->Terminal1->title(), QStringLiteral("端末"));
    QCOMPARE(items->TerminalAuto1->text(), QStringLiteral("自動"));
    // Nothing is looked up before the submenu shows.
    QCOMPARE(items->Terminal1->actions(), QList<QAction *>{items->TerminalAuto1});

    // QMenu emits this just before it pops up. Emitting it by hand fills the submenu without
    // opening anything on screen.
    emit items->Terminal1->aboutToShow();
    QCOMPARE(terminalCaptions(*items), offered);
    QCOMPARE(checkedTerminal(*items), checked);
    // The automatic item is in the group too, so choosing a terminal takes the mark from it and
    // the other way round.
    for (QAction *item : items->Terminal1->actions())
        QCOMPARE(item->actionGroup(), items->Terminals);
    QVERIFY(items->Terminals->isExclusive());
    // Shown again, the list is made anew, not added to.
    emit items->Terminal1->aboutToShow();
    // If the second showing added to the list, the first row would now give six captions where
    // three are expected.
    QCOMPARE(terminalCaptions(*items), offered);
}

// The before and after columns are whole files, so a change to any other key or a lost blank line
// fails too.
void TestPreferencesMenu::chosenTerminalIsWritten_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("terminal");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("a terminal found") << QByteArray() << "kitty"
                                      << "kitty" << QByteArray("[dos]\nterminal=kitty\n");
    QTest::newRow("another, other keys kept")
        << QByteArray("[clipboard]\nform=path\n\n[dos]\nterminal=kitty\n") << "xterm"
        << "xterm" << QByteArray("[clipboard]\nform=path\n\n[dos]\nterminal=xterm\n");
    // Automatic is kept as the absence of the key. The dos section held nothing else and goes with
    // it, while the clipboard section stays as it was.
    QTest::newRow("automatic again: the key goes") << QByteArray("[clipboard]\nform=path\n\n[dos]\nterminal=kitty\n")
                                                   << "自動" << QString() << QByteArray("[clipboard]\nform=path\n");
}

void TestPreferencesMenu::chosenTerminalIsWritten()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, item);
    QFETCH(QString, terminal);
    QFETCH(QByteArray, after);
    const OwnPrograms programs{"kitty", "xterm"};
    if (!before.isEmpty()) {
        writeFile(path(), before);
        // Written a while ago, as a user's file is: the toolkit's settings
        // cache tells a file rewritten at the same size by its time stamp,
        // to the millisecond.
        QFile file(path());
        // Opened for reading and writing, since writing alone would empty the file. It has to be
        // open for its time to be set.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // In the row that goes from kitty to xterm both names have five letters, so the file keeps
        // its size and only the time stamp tells the new contents from the old.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    }
    QMenu menu;
    auto items = makeMenu(menu);
    items->Load();
    // The terminals become items only now; before this the submenu holds just the automatic one.
    emit items->Terminal1->aboutToShow();
    QSignalSpy changed(items.get(), &PreferencesMenu::Changed);

    const QList<QAction *> actions = items->Terminal1->actions();
    // Found by caption, because the terminal items are made while the test runs. The list is a
    // local copy, so both ends of the search belong to the same list.
    const auto chosen = std::find_if(actions.begin(), actions.end(), [&](QAction *a) { return a->text() == item; });
    QVERIFY(chosen != actions.end());
    (*chosen)->trigger();

    QCOMPARE(changed.size(), 1);
    QCOMPARE(items->Preferences().Terminal, terminal);
    // The mark has to have moved to the chosen item, and to that one alone.
    QCOMPARE(checkedTerminal(*items), item);
    QCOMPARE(readFile(path()), after);
    // Read back through a new store, which shows that Load() understands what was written, beyond
    // the bytes being as expected.
    QCOMPARE(PreferencesStore(path()).Load().Terminal, terminal);
}

QTEST_MAIN(TestPreferencesMenu)
#include "tst_preferencesmenu.moc"
