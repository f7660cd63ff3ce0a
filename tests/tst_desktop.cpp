/*
 * Works the main window by its menu actions, buttons and keys, and compares what its dialogs,
 * tooltips and login entry show with values worked out here. A test that opens a dialog does so
 * through whileModal(), since the trigger does not return until the dialog is closed. makeFormOn()
 * chooses between two tables and notes the choice, and tablePath() then names the file the dialogs
 * have to show, so the form must be made before the path is asked for. The fixture's setup and
 * teardown run around each row.
 */
#include "tests/filebytes.h"
#include "tests/windowtest.h"
#include "settings/autostart.h"
#include "ui/aboutdialog.h"
#include "ui/associationsdialog.h"
#include "ui/help.h"
#include "ui/loginitem.h"
#include "ui/preferencesmenu.h"
#include "ui/pelmoru.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

// What makes pelmoru at home on a desktop: About, F1, the tooltips, the
// table's path where the user looks for it, and the start at login.
class TestDesktop : public WindowTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aboutShowsVersionLicenceTableAndHomePage_data();
    void aboutShowsVersionLicenceTableAndHomePage();
    void f1OpensTheHelp();
    void everyTabAndButtonSaysWhatItDoes();
    void associationListShowsTheTablePath_data();
    void associationListShowsTheTablePath();
    void loginItemWritesAndRemovesTheEntry_data();
    void loginItemWritesAndRemovesTheEntry();
    void loginItemShowsTheEntryFoundAtStart();
    void loginEntryThatCannotBeWrittenIsReportedAndStaysUnchecked();

private:
    // The window on its start folder's table, or on the user's own.
    TForm1 *makeFormOn(bool userTable);
    // What the modal dialog a trigger opens shows, read while it is up;
    // then it is closed.
    template <class Dialog>
    bool whileModal(const std::function<void()> &trigger, const std::function<void(Dialog *)> &read);

    QString tablePath() const;
    // Written by makeFormOn() and not reset between rows, so tablePath() answers for the form made
    // last through it. A test that calls makeForm() directly leaves the former value in place.
    bool m_userTable = false;
};

void TestDesktop::init()
{
    setUpWindowTest();
    // A fixed number that the About test can compare with; it is set before a form is made.
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
}

void TestDesktop::cleanup()
{
    tearDownWindowTest();
}

TForm1 *TestDesktop::makeFormOn(bool userTable)
{
    m_userTable = userTable;
    if (!userTable)
        return makeForm();
    // The form is stored in the fixture's m_form, as whileModal() uses that as the context of its
    // timer.
    m_form = std::make_unique<TForm1>(*m_starter, *m_clipboard, ChooseTableFolder(true, "/"));
    m_form->show();
    return m_form.get();
}

QString TestDesktop::tablePath() const
{
    // The user's own table lies under the test's configuration folder, the other one in the
    // current folder at the time of the call.
    return m_userTable ? m_config->filePath(QStringLiteral("pelmoru/pelmoru.dat"))
                       : QDir(QDir::currentPath()).filePath(QStringLiteral("pelmoru.dat"));
}

template <class Dialog>
bool TestDesktop::whileModal(const std::function<void()> &trigger, const std::function<void(Dialog *)> &read)
{
    bool seen = false;
    // Queued before the trigger runs: the timer fires inside the event loop of the modal dialog,
    // which is the one moment when the dialog can be read.
    QTimer::singleShot(0, m_form.get(), [&] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            // A modal dialog of another type is closed too, or trigger() would never return. seen
            // stays false, so the caller's QVERIFY fails instead of the test hanging.
            if (QApplication::activeModalWidget() != nullptr)
                static_cast<QDialog *>(QApplication::activeModalWidget())->reject();
            return;
        }
        // Set before the reading, because a failed QCOMPARE leaves just the reader: the dialog is
        // still accepted below, and the failure is already recorded by the test framework.
        seen = true;
        read(dialog);
        dialog->accept();
    });
    trigger();
    return seen;
}

void TestDesktop::aboutShowsVersionLicenceTableAndHomePage_data()
{
    QTest::addColumn<bool>("userTable");
    QTest::newRow("start folder's table") << false;
    QTest::newRow("user's own table") << true;
}

void TestDesktop::aboutShowsVersionLicenceTableAndHomePage()
{
    QFETCH(bool, userTable);
    TForm1 *form = makeFormOn(userTable);
    const QList<QAction *> items = form->Menu()->actions();
    QCOMPARE(items.indexOf(form->About1), items.indexOf(form->K2) + 1);
    QCOMPARE(form->About1->text(), QStringLiteral("pelmoru について"));

    QFile metainfo(QStringLiteral(PELMORU_METAINFO));
    QVERIFY(metainfo.open(QIODevice::ReadOnly));
    // The expected address is taken from the text between the url tags of the metainfo file, so
    // the dialog and the desktop's software catalogue cannot come to name different home pages.
    const QRegularExpression homePage(QStringLiteral("<url type=\"homepage\">([^<]*)</url>"));
    const QString metainfoHome = homePage.match(QString::fromUtf8(metainfo.readAll())).captured(1);
    // Without this check a metainfo file that does not match would give an empty text, and the
    // comparison below would say little about the cause.
    QVERIFY(!metainfoHome.isEmpty());

    QVERIFY(whileModal<AboutDialog>([form] { form->About1->trigger(); },
                                    [&](AboutDialog *about) {
                                        QCOMPARE(about->windowTitle(), QStringLiteral("pelmoru について"));
                                        QCOMPARE(about->Version->text(), QStringLiteral("pelmoru 9.8.7"));
                                        QVERIFY(about->Licence->text().contains(QLatin1String("MIT")));
                                        QCOMPARE(about->Copyright->text(),
                                                 QStringLiteral("Copyright (c) 2026 The pelmoru developers"));
                                        QCOMPARE(about->TablePath->text(), tablePath());
                                        QVERIFY(about->TablePath->isReadOnly());
                                        QCOMPARE(about->Report->text(), metainfoHome);
                                        // Names are shown as they are, never as markup.
                                        QCOMPARE(about->Report->textFormat(), Qt::PlainText);
                                    }));
    QVERIFY(m_reports.isEmpty());
}

void TestDesktop::f1OpensTheHelp()
{
    TForm1 *form = makeForm();
    // A push button and the tab widget handle keys differently, so F1 is tried with the focus on
    // either of them.
    for (QWidget *focus : std::initializer_list<QWidget *>{form->BitBtn1, form->PageControl1}) {
        // Back from the help, the window is active again before the key.
        form->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(form));
        focus->setFocus();
        QVERIFY(whileModal<Tdlg2>([focus] { QTest::keyClick(focus, Qt::Key_F1); }, [](Tdlg2 *) {}));
    }
    // The help was opened twice, yet one dialog is found: the second F1 has to use the first one
    // again, or leave none behind.
    QCOMPARE(form->findChildren<Tdlg2 *>().size(), qsizetype(1));
}

void TestDesktop::everyTabAndButtonSaysWhatItDoes()
{
    TForm1 *form = makeForm();
    // The settings panel's button is made when the panel first opens.
    form->BitBtn3->click();
    QStringList tips;
    for (int i = 0; i < form->PageControl1->count(); ++i)
        tips << form->PageControl1->tabToolTip(i);
    QCOMPARE(tips.size(), 3);
    const QList<QPushButton *> buttons = form->findChildren<QPushButton *>();
    // Three of the six buttons share one text, which leaves 1 + 3 = 4 different ones. With the
    // three tabs that makes 7 different texts among the 9 collected, the number the set below must
    // have.
    QCOMPARE(buttons.size(), 6);
    for (QPushButton *button : buttons) {
        QVERIFY2(!button->toolTip().isEmpty(), qPrintable(button->objectName()));
        tips << button->toolTip();
    }
    for (const QString &tip : std::as_const(tips))
        QVERIFY2(!tip.isEmpty(), "a tab without a tooltip");
    // Each does its own thing; the three Explorer buttons do the same.
    QCOMPARE(QSet<QString>(tips.begin(), tips.end()).size(), 3 + 4);
    QCOMPARE(form->BitBtn4->toolTip(), form->BitBtn1->toolTip());
    QVERIFY(form->PageControl1->tabToolTip(0).contains(QStringLiteral("関連付けたプログラムで開きます")));
    QVERIFY(form->PageControl1->tabToolTip(1).contains(QStringLiteral("クリップボードにコピーします")));
    QVERIFY(form->PageControl1->tabToolTip(2).contains(QStringLiteral("端末を開きます")));
}

void TestDesktop::associationListShowsTheTablePath_data()
{
    // The same two rows serve here: the start folder's table and the user's own.
    aboutShowsVersionLicenceTableAndHomePage_data();
}

void TestDesktop::associationListShowsTheTablePath()
{
    QFETCH(bool, userTable);
    TForm1 *form = makeFormOn(userTable);
    QVERIFY(whileModal<AssociationsDialog>([form] { form->AssociationList1->trigger(); },
                                           [&](AssociationsDialog *list) {
                                               QCOMPARE(list->TablePath->text(), tablePath());
                                               QVERIFY(list->TablePath->isReadOnly());
                                           }));
}

void TestDesktop::loginItemWritesAndRemovesTheEntry_data()
{
    aboutShowsVersionLicenceTableAndHomePage_data();
}

void TestDesktop::loginItemWritesAndRemovesTheEntry()
{
    QFETCH(bool, userTable);
    TForm1 *form = makeFormOn(userTable);
    QAction *item = form->LoginStart().StartAtLogin1;
    const QList<QAction *> items = form->K1->actions();
    QCOMPARE(items.indexOf(item), items.indexOf(form->PreferenceItems().ClearAfterDrag1) + 1);
    QCOMPARE(item->text(), QStringLiteral("ログイン時に起動する"));
    QVERIFY(item->isCheckable());
    QVERIFY(!item->isChecked());

    const QString folder = QFileInfo(tablePath()).path();
    // The entry's path is worked out from the table's folder. The test gets it from the same
    // function as the program, and so checks the folder and the fixed start of the name
    // separately.
    const QString entry = QString::fromStdString(AutostartPath(folder.toStdString()));
    QVERIFY(entry.startsWith(m_config->filePath(QStringLiteral("autostart/io.github.pelmoru.Pelmoru-"))));
    QCOMPARE(QString::fromStdString(form->LoginStart().EntryPath()), entry);

    item->trigger();
    QVERIFY(item->isChecked());
    QFile written(entry);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    const QString program = QCoreApplication::applicationFilePath();
    if (userTable) {
        // The line breaks on both sides pin the whole line. Without the last one, the search for a
        // plain Exec line in the other branch would also be met by a line that goes on with
        // --user-table.
        QVERIFY2(text.contains(QStringLiteral("\nExec=%1 --user-table\n").arg(program)), qPrintable(text));
        // The user's table does not depend on the folder the program starts in, so no Path line is
        // wanted. The start folder's table is found through the working directory, which the entry
        // must therefore set.
        QVERIFY(!text.contains(QLatin1String("\nPath=")));
    } else {
        QVERIFY2(text.contains(QStringLiteral("\nExec=%1\n").arg(program)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\nPath=%1\n").arg(folder)), qPrintable(text));
    }

    // The second trigger unchecks the item, and the file has to go with it.
    item->trigger();
    QVERIFY(!item->isChecked());
    QVERIFY(!QFile::exists(entry));
    QVERIFY(m_reports.isEmpty());
}

void TestDesktop::loginItemShowsTheEntryFoundAtStart()
{
    const std::string entry = AutostartPath(QDir::currentPath().toStdString());
    // Written before the form is made, so that it is there at the start. It holds nothing but the
    // group's header: that the file exists is enough for the item to be checked.
    WriteAutostart(entry, "[Desktop Entry]\n");
    TForm1 *form = makeForm();
    QAction *item = form->LoginStart().StartAtLogin1;
    QVERIFY(item->isChecked());
    // Removed meanwhile, by the desktop's settings: the menu shows it when
    // it opens.
    RemoveAutostart(entry);
    // Emitting the signal stands for opening the menu, without a popup that would have to be
    // closed again.
    emit form->K1->aboutToShow();
    QVERIFY(!item->isChecked());
}

void TestDesktop::loginEntryThatCannotBeWrittenIsReportedAndStaysUnchecked()
{
    // A plain file takes the place of the folder the entry belongs in. Writing below it fails
    // whatever rights the user has, which taking away permissions would not ensure for root.
    writeFile(m_config->filePath(QStringLiteral("autostart")), "in the way");
    TForm1 *form = makeForm();
    QAction *item = form->LoginStart().StartAtLogin1;
    item->trigger();
    QVERIFY(!item->isChecked());
    // One report for one trigger, and it must name the path that is in the way.
    QCOMPARE(m_reports.size(), 1);
    QVERIFY2(m_reports.constFirst().contains(m_config->filePath(QStringLiteral("autostart"))),
             qPrintable(m_reports.constFirst()));
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
