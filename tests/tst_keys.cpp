/*
 * Drives the main window with key presses, clipboard contents and drops on pages, then compares
 * the focus, the page showing and the recorded actions with what is expected. Before each test a
 * settings file is written to the working directory, and only then is the form made and activated.
 * Keys go to the widget with the focus, and what the form did is read back as one line of text
 * from the recording starter and clipboard. Most cases are table rows: a function ending in _data
 * fills the columns, and its partner fetches them by the same names and types.
 */
#include "tests/filebytes.h"
#include "actions/clipboardsink.h"
#include "actions/processstarter.h"
#include "ui/errorreport.h"
#include "tests/windowtest.h"
#include "ui/pelmoru.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What acted: "start PROGRAM NAME", "clip NAME" or "" for nothing.
QString actionOf(const RecordingStarter &starter, const RecordingClipboard &clipboard)
{
    // Starts are listed before clips, whatever the order in which they happened, so the text shows
    // what was done but not the sequence.
    QStringList acts;
    for (const StartCall &call : starter.starts) {
        QStringList words;
        // Words are joined with plain spaces: the two words "/bin/viewer" and "/srv/a b.txt" read
        // "start /bin/viewer /srv/a b.txt", so a space inside a name looks like one between words.
        for (const std::string &word : call.argv)
            words << QString::fromStdString(word);
        acts << QStringLiteral("start ") + words.join(QLatin1Char(' '));
    }
    // A recorded text ends in two characters after the name, which are cut off here. chopped(2)
    // requires a text of at least two characters.
    for (const std::string &text : clipboard.texts)
        acts << QStringLiteral("clip ") + QString::fromStdString(text).chopped(2);
    return acts.join(QLatin1String("; "));
}

} // namespace

// The keyboard's way to everything the mouse does, and the paste of files.
// Each test runs in a fresh working directory.
class TestKeys : public WindowTest
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test function and, where there is a table,
    // around each of its rows, so no row sees the form of another.
    void init();
    void cleanup();

    void tabReachesEveryControlOfThePage_data();
    void tabReachesEveryControlOfThePage();
    void pageKeys_data();
    void pageKeys();
    void menuKeysOpenThePopupMenu_data();
    void menuKeysOpenThePopupMenu();
    void altF4ClosesAndSaves();
    void controlsAndPicturesHaveNames();

    void pasteActsAsADrop_data();
    void pasteActsAsADrop();
    void pasteWithThePanelOpenRegisters();
    void pasteInTheExtensionFieldPastesText();

    void dropOnPage_data();
    void dropOnPage();

private:
    // Hides the function of the same name in WindowTest, adding activation, because key tests need
    // a window that has the focus.
    TForm1 *makeForm();
    void press(int key, Qt::KeyboardModifiers modifiers);
    QString act() const { return actionOf(*m_starter, *m_clipboard); }
};

void TestKeys::init()
{
    setUpWindowTest();
    QFile settings(m_dir->filePath(QStringLiteral("pelmoru.dat")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    // The second and third lines are the window's top and left. After them come pairs of extension
    // and program, each extension once in upper and once in lower case, up to DATA END. The pairs
    // for txt are what let the later rows expect /bin/viewer.
    settings.write("nomal\r\n177\r\n322\r\nTXT\r\n/bin/viewer\r\ntxt\r\n/bin/viewer\r\nDATA END\r\n");
    // Closing writes out the buffer, so a form made after this finds the whole file.
    settings.close();
}

void TestKeys::cleanup()
{
    // The form is destroyed first, while the fixture that tearDownWindowTest() takes down is still
    // there.
    m_form.reset();
    // The clipboard belongs to the application and outlives the form, so files set by one row
    // would still be there for the next.
    QGuiApplication::clipboard()->clear();
    tearDownWindowTest();
}

TForm1 *TestKeys::makeForm()
{
    WindowTest::makeForm();
    m_form->activateWindow();
    // Without an active window QApplication::focusWidget() is null. A timeout only warns, and the
    // test goes on with press() sending its keys to the form itself.
    if (!QTest::qWaitForWindowActive(m_form.get()))
        qWarning("the window did not become active");
    return m_form.get();
}

// A key pressed where the focus is, as the keyboard delivers it.
void TestKeys::press(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget *focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : m_form.get();
    QTest::keyClick(focus, Qt::Key(key), modifiers);
}

// Each list is one full round of the Tab key, starting at the tab bar. "tabs" stands for the tab
// bar, the other entries are object names.
void TestKeys::tabReachesEveryControlOfThePage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("panelOpen");
    QTest::addColumn<QStringList>("controls");

    QTest::newRow("EXE") << 0 << false << QStringList{"tabs", "BitBtn1", "BitBtn3"};
    // With the panel open, BitBtn1 and BitBtn3 must drop out of the round, and the panel's Edit2
    // and BitBtn2 take their place.
    QTest::newRow("EXE with the panel open, past the buttons it covers")
        << 0 << true << QStringList{"tabs", "Edit2", "BitBtn2"};
    QTest::newRow("CLIP") << 1 << false << QStringList{"tabs", "BitBtn4", "BitBtn7"};
    QTest::newRow("DOS") << 2 << false << QStringList{"tabs", "BitBtn5"};
}

void TestKeys::tabReachesEveryControlOfThePage()
{
    QFETCH(int, page);
    QFETCH(bool, panelOpen);
    QFETCH(QStringList, controls);

    TForm1 *form = makeForm();
    if (panelOpen)
        form->BitBtn3->click();
    form->PageControl1->setCurrentIndex(page);
    // Comes after the click and the page change, since opening the panel puts the focus in Edit2
    // and the round has to begin at the tab bar.
    form->PageControl1->tabBar()->setFocus();
    QStringList reached;
    // The focus is noted before each Tab, so the first entry is the starting point. Three controls
    // give six entries, the second three proving that the focus wraps from the last control to the
    // tab bar.
    for (int i = 0; i < controls.size() * 2; ++i) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus != nullptr);
        reached << (focus == form->PageControl1->tabBar() ? QStringLiteral("tabs") : focus->objectName());
        press(Qt::Key_Tab, Qt::NoModifier);
    }
    // Twice round, in order.
    QCOMPARE(reached, controls + controls);
}

// There are three pages, 0 to 2, and the keys wrap at both ends: next from 2 gives 0, previous
// from 0 gives 2. Keys and modifiers are stored as int to match their columns and turned back into
// Qt types when pressed.
void TestKeys::pageKeys_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("to");

    QTest::newRow("Ctrl+Tab: next") << 0 << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 1;
    QTest::newRow("Ctrl+Tab on the last tab: the first") << 2 << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 0;
    QTest::newRow("Ctrl+PgDn: next") << 1 << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 2;
    QTest::newRow("Ctrl+PgUp: previous") << 1 << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << 0;
    QTest::newRow("Ctrl+PgUp on the first tab: the last") << 0 << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << 2;
    // Qt reports Tab with Shift held as Key_Backtab, so the row sends that key and not Key_Tab.
    QTest::newRow("Ctrl+Shift+Tab: previous")
        << 2 << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << 1;
}

void TestKeys::pageKeys()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, to);

    TForm1 *form = makeForm();
    form->PageControl1->setCurrentIndex(from);
    press(key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(form->PageControl1->currentIndex(), to);
    // From the extension field as well.
    form->PageControl1->setCurrentIndex(0);
    // The panel is opened from the EXE page, whose buttons it covers, which is why the page is set
    // to 0 first.
    form->BitBtn3->click();
    QCOMPARE(QApplication::focusWidget(), form->Edit2);
    form->PageControl1->setCurrentIndex(from);
    // Edit2 can have the focus only while the EXE page shows, so just the rows starting at 0 press
    // the key a second time: Ctrl+Tab must reach 1 and Ctrl+PgUp must reach 2 from inside the
    // field.
    if (from == 0) {
        press(key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(form->PageControl1->currentIndex(), to);
    }
}

void TestKeys::menuKeysOpenThePopupMenu_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void TestKeys::menuKeysOpenThePopupMenu()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);

    TForm1 *form = makeForm();
    form->BitBtn1->setFocus();
    press(key, Qt::KeyboardModifiers(modifiers));
    // The menu is made on first opening, hence the check of the pointer. These lines run while it
    // is open, so the form must not open it with a blocking QMenu::exec(), which would keep
    // press() from returning.
    QVERIFY(form->PopupMenu1 != nullptr);
    QVERIFY(form->PopupMenu1->isVisible());
    // Below the control with the focus.
    QCOMPARE(form->PopupMenu1->pos(), form->BitBtn1->mapToGlobal(QPoint(0, form->BitBtn1->height())));
    form->PopupMenu1->hide();
    QVERIFY(m_starter->starts.empty());
}

void TestKeys::altF4ClosesAndSaves()
{
    TForm1 *form = makeForm();
    form->move(40, 60);
    // The key goes straight to the widget and no window manager sees it, so the form has to handle
    // Alt+F4 by itself.
    press(Qt::Key_F4, Qt::AltModifier);
    QVERIFY(!form->isVisible());
    // The top is saved before the left: move(40, 60) gives 60 and then 40, in place of the 177 and
    // 322 written by init().
    QVERIFY(readFile(m_dir->filePath(QStringLiteral("pelmoru.dat"))).startsWith("nomal\r\n60\r\n40\r\nTXT"));
}

void TestKeys::controlsAndPicturesHaveNames()
{
    TForm1 *form = makeForm();
    // The settings panel and the pop-up menu are made when they first open.
    form->BitBtn3->click();
    form->Menu();
    QStringList unnamed;
    const QList<QWidget *> named{form->PageControl1, form->TabSheet1, form->TabSheet2, form->TabSheet3,
                                 form->Image1,       form->Image2,    form->Image3,    form->BitBtn1,
                                 form->BitBtn2,      form->BitBtn3,   form->BitBtn4,   form->BitBtn5,
                                 form->BitBtn7,      form->panel,     form->Edit2,     form->PopupMenu1};
    // Nameless widgets are collected and compared once, so a failure shows the object name of the
    // first one instead of a bare false.
    for (QWidget *widget : named) {
        if (widget->accessibleName().isEmpty())
            unnamed << widget->objectName();
    }
    QCOMPARE(unnamed, QStringList());
    QCOMPARE(form->Edit2->accessibleName(), QStringLiteral("拡張子"));
    // A screen reader hears the pictures as graphics, with their names.
    for (QWidget *picture : {form->Image1, form->Image2, form->Image3}) {
        // Qt keeps the returned interface in its own cache, so it must not be deleted here.
        QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(picture);
        QVERIFY(heard != nullptr);
        QCOMPARE(heard->role(), QAccessible::Graphic);
        QCOMPARE(heard->text(QAccessible::Name), picture->accessibleName());
    }
}

void TestKeys::pasteActsAsADrop_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("acts");

    const int ctrlV = Qt::Key_V, shiftInsert = Qt::Key_Insert;
    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    const QString uriList = QStringLiteral("text/uri-list");
    const QString gnome = QStringLiteral("x-special/gnome-copied-files");
    const QString text = QStringLiteral("text/plain");
    // Two names, the first with an escaped space. Only the last one is acted on, so the rows that
    // use this expect /srv/c.txt.
    const QByteArray two = "file:///srv/a%20b.txt\r\nfile:///srv/c.txt\r\n";

    QTest::newRow("EXE, uri-list, Ctrl+V: the last name opens")
        << 0 << uriList << two << ctrlV << ctrl << "start /bin/viewer /srv/c.txt";
    QTest::newRow("CLIP, uri-list, Shift+Insert: the last name is copied")
        << 1 << uriList << two << shiftInsert << shift << "clip /srv/c.txt";
    // Only the program's words appear in the expected text, so this row checks that a terminal
    // starts, not which folder it gets.
    QTest::newRow("DOS, uri-list: a terminal in the folder")
        << 2 << uriList << two << ctrlV << ctrl << "start x-terminal-emulator";
    // The first line of this format is the operation, copy or cut, and not a name. The %20 has to
    // come out as a space.
    QTest::newRow("EXE, copied files") << 0 << gnome << QByteArray("copy\nfile:///srv/a%20b.txt") << ctrlV << ctrl
                                       << "start /bin/viewer /srv/a b.txt";
    QTest::newRow("CLIP, cut files, Shift+Insert")
        << 1 << gnome << QByteArray("cut\nfile:///srv/a%20b.txt") << shiftInsert << shift << "clip /srv/a b.txt";
    // Plain text counts as a name only if the path exists. The line break at its end must not
    // reach the copied name.
    QTest::newRow("CLIP, a text of a folder that exists")
        << 1 << text << QByteArray("/tmp\n") << ctrlV << ctrl << "clip /tmp";
    QTest::newRow("remote URIs only: nothing")
        << 1 << uriList << QByteArray("sftp://host/a.txt\r\n") << ctrlV << ctrl << "";
    QTest::newRow("prose: nothing") << 1 << text << QByteArray("hello") << ctrlV << ctrl << "";
    // The extension txt has a program in the settings, so it is the missing path alone that keeps
    // this row from starting the viewer.
    QTest::newRow("a path that does not exist: nothing")
        << 0 << text << QByteArray("/nonexistent/x.txt") << ctrlV << ctrl << "";
}

void TestKeys::pasteActsAsADrop()
{
    QFETCH(int, page);
    QFETCH(QString, format);
    QFETCH(QByteArray, data);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, acts);

    TForm1 *form = makeForm();
    form->PageControl1->setCurrentIndex(page);
    auto *mime = new QMimeData;
    mime->setData(format, data);
    // The clipboard takes ownership of the mime data, so it is neither deleted nor used again
    // here.
    QGuiApplication::clipboard()->setMimeData(mime);
    press(key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(act(), acts);
    // Even the rows that expect nothing must stay silent: an unusable paste is ignored, not
    // reported.
    QVERIFY(m_reports.isEmpty());
}

void TestKeys::pasteWithThePanelOpenRegisters()
{
    TForm1 *form = makeForm();
    form->BitBtn3->click();
    QTest::keyClicks(form->Edit2, QStringLiteral("md"));
    // The focus has to leave Edit2, because there Ctrl+V pastes text into the field instead of
    // registering a program.
    form->BitBtn2->setFocus();
    auto *mime = new QMimeData;
    // A program that starts: the shell every system has.
    mime->setData(QStringLiteral("text/uri-list"), "file:///bin/sh\r\n");
    QGuiApplication::clipboard()->setMimeData(mime);
    press(Qt::Key_V, Qt::ControlModifier);
    QVERIFY(form->panel->isHidden());
    QVERIFY(m_starter->starts.empty());
    // Typing md adds two pairs, MD and md, just before DATA END. The paste closes the panel and
    // the program is registered, not started.
    QVERIFY(QByteArray::fromStdString(form->Settings.Lines().Text())
                .endsWith("MD\r\n/bin/sh\r\nmd\r\n/bin/sh\r\nDATA END\r\n"));
}

void TestKeys::pasteInTheExtensionFieldPastesText()
{
    TForm1 *form = makeForm();
    form->BitBtn3->click();
    QCOMPARE(QApplication::focusWidget(), form->Edit2);
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("text/uri-list"), "file:///tmp\r\n");
    // Both formats are offered at once: the field must take the text and leave the file name
    // alone. TXT arrives as txt, so the field turns it to lower case.
    mime->setText(QStringLiteral("TXT"));
    QGuiApplication::clipboard()->setMimeData(mime);
    press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form->Edit2->text(), QStringLiteral("txt"));
    QVERIFY(!form->panel->isHidden());
    QCOMPARE(act(), QString());
}

void TestKeys::dropOnPage_data()
{
    // "showing" is the page before the drop and "after" the one expected once it is done. From
    // CLIP (1), a drop on EXE ends on page 0 and starts the viewer.
    QTest::addColumn<int>("showing");
    QTest::addColumn<int>("page"); // -1: the page showing
    QTest::addColumn<QByteArray>("uriList");
    QTest::addColumn<int>("after");
    QTest::addColumn<QString>("acts");

    const QByteArray name = "file:///srv/a%20b.txt\r\n";
    QTest::newRow("on the page showing") << 1 << -1 << name << 1 << "clip /srv/a b.txt";
    QTest::newRow("on EXE from CLIP") << 1 << int(DropPage::Exe) << name << 0 << "start /bin/viewer /srv/a b.txt";
    QTest::newRow("on CLIP from DOS") << 2 << int(DropPage::Clip) << name << 1 << "clip /srv/a b.txt";
    QTest::newRow("on DOS from EXE") << 0 << int(DropPage::Dos) << name << 2 << "start x-terminal-emulator";
    // A page and names are independent: without names the page still changes, but nothing acts.
    QTest::newRow("a page without names only shows it") << 0 << int(DropPage::Clip) << QByteArray() << 1 << "";
    QTest::newRow("neither: nothing changes") << 2 << -1 << QByteArray() << 2 << "";
}

void TestKeys::dropOnPage()
{
    QFETCH(int, showing);
    QFETCH(int, page);
    QFETCH(QByteArray, uriList);
    QFETCH(int, after);
    QFETCH(QString, acts);

    TForm1 *form = makeForm();
    form->PageControl1->setCurrentIndex(showing);
    // The int column cannot hold an empty optional, so -1 is turned into nullopt here, which
    // leaves the page as it is.
    form->DropOnPage(page < 0 ? std::nullopt : std::optional(DropPage(page)), uriList);
    QCOMPARE(form->PageControl1->currentIndex(), after);
    QCOMPARE(act(), acts);
}

QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
