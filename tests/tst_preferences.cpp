/*
 * Works the preference items inside the whole main window and checks what follows from a choice:
 * the check marks, the Preferences value, the bytes of pelmoru.conf and what a later drop does.
 * The base class supplies the folders, the form and the recorders for started programs and
 * clipboard texts. A test prepares its files first, makes the form with makeForm(), and then
 * triggers menu actions as a click would. Preferences are written as soon as they are chosen,
 * while pelmoru.dat is written at the close, so the two files are compared separately.
 */
#include "tests/filebytes.h"
#include "actions/clipboardsink.h"
#include "actions/processstarter.h"
#include "ui/errorreport.h"
#include "ui/loginitem.h"
#include "tests/windowtest.h"
#include "ui/pelmoru.h"
#include "ui/preferencesmenu.h"

#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

// Each test runs in a fresh working directory, with a configuration folder
// of its own.
class TestPreferences : public WindowTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuEndsWithThePreferences();
    void defaultsWithoutAFile();
    void choicesAreCheckedAndWritten_data();
    void choicesAreCheckedAndWritten();
    void choicesAreKeptAcrossARestart();
    void brokenFileGivesTheDefaultsAndNeverHoldsUpTheClose_data();
    void brokenFileGivesTheDefaultsAndNeverHoldsUpTheClose();
    void dropFollowsTheChoices();

private:
    // Only names the file; neither it nor the pelmoru folder around it need exist.
    // defaultsWithoutAFile() checks that the form arrives at the same path by itself.
    QString preferencesPath() const { return m_config->filePath(QStringLiteral("pelmoru/pelmoru.conf")); }
};

// Qt Test calls this before each test and, where a test has data, before each of its rows. A file
// written by one row is therefore gone when the next one starts.
void TestPreferences::init()
{
    setUpWindowTest();
}

void TestPreferences::cleanup()
{
    tearDownWindowTest();
}

// The always-on-top items are looked for at the front and the preferences by their distance from
// the end, so other items may stand in between without upsetting the test.
void TestPreferences::menuEndsWithThePreferences()
{
    TForm1 *form = makeForm();
    // The menu is made when it first opens, so it is opened before its actions are read.
    form->Menu();
    const QList<QAction *> items = form->K1->actions();
    QVERIFY(items.size() >= 6);
    QCOMPARE(items[0], form->K3);
    QCOMPARE(items[1], form->K4);
    QVERIFY(items[items.size() - 7]->isSeparator());
    QCOMPARE(items[items.size() - 6], form->PreferenceItems().EveryName1);
    QCOMPARE(items[items.size() - 5], form->PreferenceItems().ClipForm1->menuAction());
    QCOMPARE(items[items.size() - 4], form->PreferenceItems().Terminal1->menuAction());
    QCOMPARE(items[items.size() - 3], form->PreferenceItems().Gather1);
    QCOMPARE(items[items.size() - 2], form->PreferenceItems().ClearAfterDrag1);
    // The start at login follows the preferences.
    QCOMPARE(items[items.size() - 1], form->LoginStart().StartAtLogin1);

    QCOMPARE(form->PreferenceItems().EveryName1->text(), QStringLiteral("ドロップしたすべてのファイルを処理する"));
    QVERIFY(form->PreferenceItems().EveryName1->isCheckable());
    QCOMPARE(form->PreferenceItems().ClipForm1->title(), QStringLiteral("クリップボードの形式"));
    QCOMPARE(form->PreferenceItems().Terminal1->title(), QStringLiteral("端末"));
    QCOMPARE(form->PreferenceItems().Gather1->text(), QStringLiteral("ドロップを集める"));
    QCOMPARE(form->PreferenceItems().ClearAfterDrag1->text(), QStringLiteral("ドラッグしたら空にする"));
    QVERIFY(form->PreferenceItems().Gather1->isCheckable());
    QVERIFY(form->PreferenceItems().ClearAfterDrag1->isCheckable());
    const QList<QAction *> forms = form->PreferenceItems().ClipForm1->actions();
    // Compares the actions themselves, in order, so an extra or a misplaced form fails. The
    // parentheses around the list keep the macro from splitting it at its commas.
    QCOMPARE(forms,
             (QList<QAction *>{form->PreferenceItems().ClipFormCrLf1, form->PreferenceItems().ClipFormPath1,
                               form->PreferenceItems().ClipFormShell1}));
    QCOMPARE(form->PreferenceItems().ClipFormCrLf1->text(), QStringLiteral("パスと改行 (CR LF)"));
    QCOMPARE(form->PreferenceItems().ClipFormPath1->text(), QStringLiteral("パスのみ"));
    QCOMPARE(form->PreferenceItems().ClipFormShell1->text(), QStringLiteral("シェル用に引用"));
    // One common group that is exclusive is what makes Qt uncheck the old form when another is
    // chosen.
    for (QAction *item : forms) {
        QVERIFY(item->isCheckable());
        QCOMPARE(item->actionGroup(), form->PreferenceItems().ClipForms);
    }
    QVERIFY(form->PreferenceItems().ClipForms->isExclusive());
}

void TestPreferences::defaultsWithoutAFile()
{
    TForm1 *form = makeForm();
    QVERIFY(!form->PreferenceItems().EveryName1->isChecked());
    QVERIFY(form->PreferenceItems().ClipFormCrLf1->isChecked());
    QVERIFY(!form->PreferenceItems().ClipFormPath1->isChecked());
    QVERIFY(!form->PreferenceItems().ClipFormShell1->isChecked());
    // Empty braces give the default set, the same that the check marks above show: not every name,
    // and the path with CR LF.
    QCOMPARE(form->PreferenceItems().Preferences(), Preferences{});
    QCOMPARE(form->PreferenceItems().File().Path(), preferencesPath());

    // Nothing is written until the user chooses, and a close leaves no file.
    QVERIFY(form->close());
    QVERIFY(!QFile::exists(preferencesPath()));
    // The close does write pelmoru.dat, and nothing of the preferences goes into it.
    QCOMPARE(readFile(m_dir->filePath(QStringLiteral("pelmoru.dat"))),
             QByteArray("nomal\r\n177\r\n322\r\nDATA END\r\n"));
}

// The rows start without a preferences file, so the last column is everything that one choice may
// write: a single section with a single key. Switching on every name, for example, leaves the form
// at its default, and no form key appears.
void TestPreferences::choicesAreCheckedAndWritten_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("everyName");
    QTest::addColumn<int>("form");
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("every name switched on")
        << "EveryName1" << true << int(ClipboardForm::PathAndCrLf) << QByteArray("[drop]\neveryName=true\n");
    QTest::newRow("the path alone") << "ClipFormPath1" << false << int(ClipboardForm::PathOnly)
                                    << QByteArray("[clipboard]\nform=path\n");
    QTest::newRow("quoted for a shell") << "ClipFormShell1" << false << int(ClipboardForm::ShellQuoted)
                                        << QByteArray("[clipboard]\nform=shell\n");
}

void TestPreferences::choicesAreCheckedAndWritten()
{
    QFETCH(QString, item);
    QFETCH(bool, everyName);
    QFETCH(int, form);
    QFETCH(QByteArray, file);

    TForm1 *window = makeForm();
    window->Menu();
    // Found by object name, at whatever depth below the window, so the same line reaches items of
    // the menu and of its submenu.
    window->findChild<QAction *>(item)->trigger();

    // The items that were not chosen are checked as well, since choosing one form has to take the
    // mark from the default one.
    QCOMPARE(window->PreferenceItems().EveryName1->isChecked(), everyName);
    QCOMPARE(window->PreferenceItems().ClipFormCrLf1->isChecked(), form == int(ClipboardForm::PathAndCrLf));
    QCOMPARE(window->PreferenceItems().ClipFormPath1->isChecked(), form == int(ClipboardForm::PathOnly));
    QCOMPARE(window->PreferenceItems().ClipFormShell1->isChecked(), form == int(ClipboardForm::ShellQuoted));
    QCOMPARE(window->PreferenceItems().Preferences(), (Preferences{everyName, ClipboardForm(form)}));
    // Written at once, not at the close, and only the key that changed.
    QCOMPARE(readFile(preferencesPath()), file);
    // pelmoru.dat is not touched by it.
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("pelmoru.dat"))));
}

// Makes the form three times over the same folders, which init() sets up once for the whole test.
// Each new form can know the earlier choices only from the files.
void TestPreferences::choicesAreKeptAcrossARestart()
{
    TForm1 *form = makeForm();
    form->PreferenceItems().EveryName1->trigger();
    form->PreferenceItems().ClipFormShell1->trigger();
    QVERIFY(form->close());
    // Destroying the form stands for the end of a run. The pointer in form dangles from here until
    // makeForm() gives a new one.
    m_form.reset();

    form = makeForm();
    QVERIFY(form->PreferenceItems().EveryName1->isChecked());
    QVERIFY(form->PreferenceItems().ClipFormShell1->isChecked());
    QVERIFY(!form->PreferenceItems().ClipFormCrLf1->isChecked());
    QCOMPARE(form->PreferenceItems().Preferences(), (Preferences{true, ClipboardForm::ShellQuoted}));

    // Switched back, and kept so too.
    form->PreferenceItems().EveryName1->trigger();
    // Going back to the default form has to reach the file too, or the shell form written earlier
    // would return at the next start.
    form->PreferenceItems().ClipFormCrLf1->trigger();
    QVERIFY(form->close());
    m_form.reset();
    form = makeForm();
    QVERIFY(!form->PreferenceItems().EveryName1->isChecked());
    QVERIFY(form->PreferenceItems().ClipFormCrLf1->isChecked());
    // Neither the closes nor the restarts reported an error.
    QCOMPARE(m_reports, QStringList());
}

void TestPreferences::brokenFileGivesTheDefaultsAndNeverHoldsUpTheClose_data()
{
    QTest::addColumn<QString>("breakage");
    QTest::newRow("malformed") << "malformed";
    QTest::newRow("a folder in the file's place") << "folder";
    QTest::newRow("a file in the folder's place") << "file";
}

// Breaks the file in one of three ways before the form is made, because the form reads it at
// start: contents that do not parse, a folder where the file should be, or a plain file where the
// folder should be, so that nothing can be created below it.
void TestPreferences::brokenFileGivesTheDefaultsAndNeverHoldsUpTheClose()
{
    QFETCH(QString, breakage);
    if (breakage == QLatin1String("malformed"))
        writeFile(preferencesPath(), "[drop\neveryName=true\n[clipboard]\nform=shell\n");
    else if (breakage == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(preferencesPath()));
    else
        writeFile(m_config->filePath(QStringLiteral("pelmoru")), "not a folder");

    TForm1 *form = makeForm();
    // The malformed file asks for every name and the shell form, and its clipboard section is well
    // formed, yet neither value may get through: one bad line rejects the whole file.
    QVERIFY(!form->PreferenceItems().EveryName1->isChecked());
    QVERIFY(form->PreferenceItems().ClipFormCrLf1->isChecked());
    QCOMPARE(form->PreferenceItems().Preferences(), Preferences{});

    // A choice that cannot be written still holds for this run.
    form->PreferenceItems().ClipFormPath1->trigger();
    QVERIFY(form->PreferenceItems().ClipFormPath1->isChecked());
    QCOMPARE(form->PreferenceItems().Preferences().Form, ClipboardForm::PathOnly);
    QVERIFY(form->close());
    // The failed write may not surface as an error report, and pelmoru.dat is still written as
    // usual.
    QCOMPARE(m_reports, QStringList());
    QCOMPARE(readFile(m_dir->filePath(QStringLiteral("pelmoru.dat"))),
             QByteArray("nomal\r\n177\r\n322\r\nDATA END\r\n"));
    // The user's file stays as it was.
    if (breakage == QLatin1String("malformed"))
        QCOMPARE(readFile(preferencesPath()), QByteArray("[drop\neveryName=true\n[clipboard]\nform=shell\n"));
}

void TestPreferences::dropFollowsTheChoices()
{
    // Written before the form is made, so that it knows a program for the dropped .txt names.
    writeFile(m_dir->filePath(QStringLiteral("pelmoru.dat")),
              "nomal\r\n177\r\n322\r\nTXT\r\n/bin/viewer\r\ntxt\r\n/bin/viewer\r\nDATA END\r\n");
    TForm1 *form = makeForm();
    const QStringList names{QStringLiteral("/srv/a b.txt"), QStringLiteral("/srv/it's.txt")};

    // With every name off, a drop of two names starts the program with the last one only,
    // it's.txt. After the switch, one start gets both names in the order of the drop.
    drop(names);
    form->PreferenceItems().EveryName1->trigger();
    drop(names);
    QCOMPARE(m_starter->starts,
             (std::vector<StartCall>{{{"/bin/viewer", "/srv/it's.txt"}, ""},
                                     {{"/bin/viewer", "/srv/a b.txt", "/srv/it's.txt"}, ""}}));

    // The CLIP page, with every name still on from above. The first drop gives both names in one
    // text, quoted and parted by a blank; after the switch back, the second gives the last name
    // alone.
    form->PageControl1->setCurrentIndex(1);
    form->PreferenceItems().ClipFormShell1->trigger();
    drop(names);
    form->PreferenceItems().EveryName1->trigger();
    drop(names);
    // A single quote cannot stand inside single quotes in a shell, so it's becomes 'it'\''s':
    // close, an escaped quote, open again. The backslash is doubled here only for C++.
    QCOMPARE(m_clipboard->texts,
             (std::vector<std::string>{"'/srv/a b.txt' '/srv/it'\\''s.txt'", "'/srv/it'\\''s.txt'"}));
}

QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
