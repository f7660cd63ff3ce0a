/*
 * Runs the program's main window through start-up, menus, the settings panel, drops and close, and
 * checks what comes out of it. A test usually writes the settings file, calls makeForm(), acts on
 * the window's widgets, then compares the table in memory and, after close(), the file on disk.
 * Programs started, clipboard text and error boxes are read from m_starter, m_clipboard and
 * m_reports. A drop is answered at once but acts later from the event loop, so tests that send raw
 * drag events must let posted events run before they look at those records.
 */
#include "tests/filebytes.h"
#include "tests/windowtest.h"
#include "ui/errorreport.h"
#include "ui/help.h"
#include "ui/dropmargin.h"
#include "settings/associations.h"
#include "ui/pelmoru.h"
#include "ui/plaintext.h"
#include "ui/preferencesmenu.h"
#include "ui/windowdrags.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTabBar>
#include <QTest>
#include <QToolTip>
#include <QTimer>
#include <QWindow>

#include <sys/stat.h>

namespace {

// A large table: its head, three thousand pairs, then .prf associated with
// /opt/viewer.
QByteArray largeTable(const QByteArray &head)
{
    QByteArray table = head;
    for (int i = 0; i < 3000; ++i) {
        // The key is the last three digits of a four-digit number: i = 7 gives 1007 and so "007",
        // and i = 1007 gives "007" again. Each of the thousand keys therefore occurs three times,
        // and none can match prf.
        const QByteArray ext = QByteArray::number(1000 + i % 1000).mid(1);
        table += ext + "\r\n/usr/bin/program-" + ext + "\r\n";
    }
    // With a head of three lines the table has 3 + 6000 + 4 + 1 = 6008 lines. The prf pair stands
    // last, so finding it needs the whole table.
    return table + "PRF\r\n/opt/viewer\r\nprf\r\n/opt/viewer\r\nDATA END\r\n";
}

// An executable file of that name in the folder: a program to register.
QString executableIn(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // QVERIFY returns without a value and so cannot be used in a function that returns a path.
    // qFatal() ends the run instead, before a missing program can make a later check fail for the
    // wrong reason.
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n") < 0)
        qFatal("cannot write %s", qPrintable(path));
    // The execute bit is what makes the file count as a program; the same kind of file without it
    // is refused by the panel.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

// Each test runs in a fresh working directory, as a user starting pelmoru
// in a folder of their own.
class TestWindow : public WindowTest
{
    Q_OBJECT

private slots:
    // Qt Test finds these two by name and runs them around each data row, not once per test
    // function, so no row sees the window or the records of the row before.
    void init();
    void cleanup();

    // A slot named like a test with _data added fills its table. Qt Test then runs the test once
    // per row, and QFETCH reads the columns by the names given there, so the names and types on
    // both sides must agree.
    void startUp_data();
    void startUp();
    void unreadableFileIsReportedAndNeverOverwritten();
    void largeTableIsWholeBeforeTheWindowShows_data();
    void largeTableIsWholeBeforeTheWindowShows();

    void onTopMenuSwitchesStyleAndCheckMarks();

    void panelOpensEmptyAndFocused();
    void extensionFieldForcesLowerCaseAndThreeCharacters();
    void fieldSaysWhatItKeeps_data();
    void fieldSaysWhatItKeeps();
    void registration_data();
    void registration();
    void programNameWithLineBreakIsRefusedAndPanelCloses();
    void backButtonRegistersNothing();
    void panelRegistersOnlyTheLastName_data();
    void panelRegistersOnlyTheLastName();
    void whatCannotStartIsRefusedWithABox_data();
    void whatCannotStartIsRefusedWithABox();

    void dropInEachMode_data();
    void dropInEachMode();
    void dropWithoutLocalNameDoesNothing();
    void dropIsTakenAsCopy();
    void moveOnlyDragIsAnsweredCopyOnItsWayOut();
    void dragAnnouncedByNoEnterActsOnItsOwnData_data();
    void dragAnnouncedByNoEnterActsOnItsOwnData();
    void buttonsStartTheirPrograms();
    void dropAnswerShowsInTheMargin_data();
    void dropAnswerShowsInTheMargin();

    void tooltipsShowOnAnInactiveWindow_data();
    void tooltipsShowOnAnInactiveWindow();
    void helpItemShowsTheDialogModally();
    void closeSavesTopAndLeft();
    void closeIsRefusedWhenTheFileCannotBeWritten();
    void closeRequestedWhileTheReportIsUpSaves_data();
    void closeRequestedWhileTheReportIsUpSaves();
    void dropReturnsToTheSourceBeforeItActs();
    void dropActsOnWhatTheDragCarriedWhenItEntered_data();
    void dropActsOnWhatTheDragCarriedWhenItEntered();
    void picturesAreThoseOfTheIconFiles_data();
    void picturesAreThoseOfTheIconFiles();
    void closeSavesTheNormalPlaceOfAMaximizedOrFullScreenWindow_data();
    void closeSavesTheNormalPlaceOfAMaximizedOrFullScreenWindow();

    void popupMenuOpensOnlyOverThePages_data();
    void popupMenuOpensOnlyOverThePages();
};

void TestWindow::init()
{
    setUpWindowTest();
}

void TestWindow::cleanup()
{
    tearDownWindowTest();
}

void TestWindow::startUp_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("onTop");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QString>("report");

    QTest::newRow("normal window at its stored place")
        << QByteArray("nomal\r\n40\r\n60\r\nDATA END\r\n") << false << QPoint(60, 40) << QString();
    QTest::newRow("ontop keeps the window above others")
        << QByteArray("ontop\r\n40\r\n60\r\nDATA END\r\n") << true << QPoint(60, 40) << QString();
    // The word is matched exactly as the program writes it, nomal. The usual spelling does not
    // match, and the window goes on top.
    QTest::newRow("the correctly spelt normal still means on top")
        << QByteArray("normal\r\n40\r\n60\r\nDATA END\r\n") << true << QPoint(60, 40) << QString();
    // The top of -4 is kept as read, since 82 of the window's 86 rows still lie on the screen.
    // This row also ends its lines with a bare LF, which the reader must accept as well as CRLF.
    QTest::newRow("negative and blank-led positions are taken")
        << QByteArray("nomal\n-4\n 100\nDATA END\n") << false << QPoint(100, -4) << QString();
    // The top is read before the left. As abc fails, the 60 after it is not applied either, and
    // the window stays at left 322 and top 177. The nomal line has taken effect by then.
    QTest::newRow("a bad top applies neither top nor left")
        << QByteArray("nomal\r\nabc\r\n60\r\nDATA END\r\n") << false << QPoint(322, 177)
        << QStringLiteral("'abc' は整数ではありません.");
    // A blank after the number makes it invalid, although the blank before 100 two rows up is
    // accepted. The top of 40 is already in place when the left fails, so only the left stays at
    // 322.
    QTest::newRow("a bad left keeps the top already applied")
        << QByteArray("ontop\r\n40\r\n60 \r\nDATA END\r\n") << true << QPoint(322, 40)
        << QStringLiteral("'60 ' は整数ではありません.");
    // The offscreen screen is 800 x 800; the window 108 x 86.
    QTest::newRow("a place beyond the right edge comes wholly onto the screen")
        << QByteArray("nomal\r\n40\r\n5000\r\nDATA END\r\n") << false << QPoint(692, 40) << QString();
    // As in the row above, 800 - 108 = 692 is the largest left at which the whole window fits; the
    // top of 40 already fits and is not touched.
    QTest::newRow("a left beyond X's 16 bits comes wholly onto the screen")
        << QByteArray("nomal\r\n40\r\n70000\r\nDATA END\r\n") << false << QPoint(692, 40) << QString();
    // The $ marks a hexadecimal number. $80000000 is -2147483648 in 32 signed bits, a place above
    // the screen, so the top becomes 0 and not the lowest place.
    QTest::newRow("a place above and left of the screen comes to its corner")
        << QByteArray("nomal\r\n$80000000\r\n-90\r\nDATA END\r\n") << false << QPoint(0, 0) << QString();
    // The top of 9000 becomes 800 - 86 = 714 even though the left that follows is no number; the
    // left keeps its 322.
    QTest::newRow("a top below the screen and a bad left: the top comes onto the screen")
        << QByteArray("ontop\r\n9000\r\nx\r\nDATA END\r\n") << true << QPoint(322, 714)
        << QStringLiteral("'x' は整数ではありません.");
}

// The file has to be written before makeForm(), because the window takes its style and place from
// it while it is being made.
void TestWindow::startUp()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, onTop);
    QFETCH(QPoint, position);
    QFETCH(QString, report);

    writeFile(settingsPath(), file);
    TForm1 *form = makeForm();

    QCOMPARE(m_reports, report.isEmpty() ? QStringList() : QStringList{report});
    QCOMPARE(form->K3->isChecked(), onTop);
    QCOMPARE(form->K4->isChecked(), !onTop);
    QCOMPARE(bool(form->windowFlags() & Qt::WindowStaysOnTopHint), onTop);
    QCOMPARE(form->pos(), position);
    QCOMPARE(form->PageControl1->currentWidget(), form->TabSheet1);
    // The settings panel is made when 設定 first opens it, the pop-up menu
    // when it first opens; its items are there, up to date, from the start.
    QVERIFY(form->panel == nullptr);
    // Both pointers stay null until first use, so code that reaches for the panel or the pop-up
    // menu must open it first or test for null.
    QVERIFY(form->PopupMenu1 == nullptr);
    QCOMPARE(form->Menu()->actions().indexOf(form->K1->menuAction()), 0);
    QCOMPARE(form->K1->actions().indexOf(form->K4), 1);
    QCOMPARE(form->K4->isChecked(), !onTop);
}

// A table that could not be read must not be saved over whatever is there. The window still opens,
// at its designed place and with neither item checked, and close() succeeds without writing. The
// count of reports stays at one, so leaving out the save is silent.
void TestWindow::unreadableFileIsReportedAndNeverOverwritten()
{
    // A folder in the file's place cannot be read, even by root.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("pelmoru.dat")));
    TForm1 *form = makeForm();
    QCOMPARE(m_reports, QStringList{QStringLiteral("ﾌｧｲﾙ %1 は開けません.").arg(settingsPath())});
    QVERIFY(!form->K3->isChecked());
    QVERIFY(!form->K4->isChecked());
    QCOMPARE(form->pos(), QPoint(322, 177));

    QVERIFY(form->close());
    QVERIFY(QFileInfo(settingsPath()).isDir());
    QCOMPARE(m_reports.size(), 1);
}

// Each row uses the window in one way and gives the whole file expected after the close. Where the
// use changes nothing, the bytes must equal those read, so a save that lost or reordered a line of
// the large table would show.
void TestWindow::largeTableIsWholeBeforeTheWindowShows_data()
{
    QTest::addColumn<QString>("use");
    QTest::addColumn<QByteArray>("saved");
    const QByteArray table = largeTable("ontop\r\n40\r\n60\r\n");
    const QByteArray tail("DATA END\r\n");
    // A new record goes directly above the end marker, the upper-case key first. The tail is 10
    // bytes long, DATA END and its CRLF, so the insertion point is the start of the marker's line.
    QByteArray registered = table;
    // The program must start: the shell every system has.
    registered.insert(table.size() - tail.size(), "ZZZ\r\n/bin/sh\r\nzzz\r\n/bin/sh\r\n");
    QTest::newRow("left alone") << "alone" << table;
    QTest::newRow("a drop") << "drop" << table;
    QTest::newRow("a registration") << "register" << registered;
    // Both nomal and ontop have five letters, so mid(5) cuts off the old word and leaves
    // everything after it unchanged.
    QTest::newRow("the on-top switch") << "on top" << QByteArray("nomal" + table.mid(5));
    QTest::newRow("a close") << "close" << table;
}

void TestWindow::largeTableIsWholeBeforeTheWindowShows()
{
    QFETCH(QString, use);
    QFETCH(QByteArray, saved);
    writeFile(settingsPath(), largeTable("ontop\r\n40\r\n60\r\n"));
    TForm1 *form = makeForm();
    // The whole table is read, and its head applied, before the window shows.
    QCOMPARE(form->pos(), QPoint(60, 40));
    QVERIFY(form->K3->isChecked());
    // Checked before any use of the window: a table still being read at this point would give a
    // smaller count, and a save made then would cut the file short.
    QCOMPARE(form->Settings.Lines().Count(), 6008);
    QCOMPARE(form->Settings.Lines().Get(6007), std::string_view("DATA END"));

    // No such file is created. The drop is judged by the arguments handed to m_starter, which need
    // only the name and its extension.
    const QString file = m_dir->filePath(QStringLiteral("a.prf"));
    if (use == QLatin1String("drop")) {
        drop({file});
        QCOMPARE(m_starter->starts.size(), std::size_t(1));
        QCOMPARE(m_starter->starts[0].argv, (std::vector<std::string>{"/opt/viewer", file.toStdString()}));
    } else if (use == QLatin1String("register")) {
        // An open panel turns the next drop into a registration: the dropped program is recorded
        // for the extension typed in the field.
        form->BitBtn3->click();
        QTest::keyClicks(form->Edit2, QStringLiteral("zzz"));
        dropUriList(QByteArrayLiteral("file:///bin/sh\r\n"));
    } else if (use == QLatin1String("on top")) {
        form->K4->trigger();
    }
    // The window has not moved from 60, 40, so the close writes the same top and left back and
    // only the chosen use can change the bytes.
    QVERIFY(form->close());
    QCOMPARE(m_reports, QStringList());
    QCOMPARE(readFile(settingsPath()), saved);
}

// The table's first line, both check marks and the window flag have to change together on each
// switch. If one lagged behind, the window would look one way now and open another way next time.
void TestWindow::onTopMenuSwitchesStyleAndCheckMarks()
{
    TForm1 *form = makeForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(!form->K3->isChecked());

    form->K3->trigger();
    QCOMPARE(form->Settings.Lines().Get(0), std::string_view("ontop"));
    QVERIFY(form->K3->isChecked());
    QVERIFY(!form->K4->isChecked());
    QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt hides a top-level widget when its window flags change through setWindowFlags(), so a
    // switch of style has to leave the window shown again and still open to drops.
    QVERIFY(form->isVisible());
    QVERIFY(form->acceptDrops());

    form->K4->trigger();
    QCOMPARE(form->Settings.Lines().Get(0), std::string_view("nomal"));
    QVERIFY(!form->K3->isChecked());
    QVERIFY(form->K4->isChecked());
    QVERIFY(!(form->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(form->isVisible());

    // Choosing the checked item again leaves it checked.
    form->K4->trigger();
    // A checkable action on its own flips at every trigger, which would leave neither item checked
    // after a second choice of the same one.
    QVERIFY(form->K4->isChecked());

    // The table in memory reaches the disk with the close, so the file is read only after it.
    QVERIFY(form->close());
    QVERIFY(readFile(settingsPath()).startsWith("nomal\r\n"));
}

void TestWindow::panelOpensEmptyAndFocused()
{
    TForm1 *form = makeForm();
    form->show();
    // hasFocus() is true only in the active window, so the focus check further down needs this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(form));
    form->BitBtn3->click();
    QVERIFY(!form->panel->isHidden());
    // The text typed here gives the second opening something to clear; without it an empty field
    // would prove nothing.
    QTest::keyClicks(form->Edit2, QStringLiteral("abc"));
    form->BitBtn2->click();
    QVERIFY(form->panel->isHidden());

    form->BitBtn3->click();
    QVERIFY(!form->panel->isHidden());
    QVERIFY(form->Edit2->hasFocus());
    QCOMPARE(form->Edit2->text(), QString());
}

void TestWindow::extensionFieldForcesLowerCaseAndThreeCharacters()
{
    TForm1 *form = makeForm();
    form->BitBtn3->click();
    // Four typed letters keep the first three, put into lower case: HtMl becomes htm, not tml.
    QTest::keyClicks(form->Edit2, QStringLiteral("HtMl"));
    QCOMPARE(form->Edit2->text(), QStringLiteral("htm"));
    form->Edit2->clear();
    // insert() reaches the field without key events, as a paste would. The line break is dropped
    // and not counted as text, so a, LF, B leaves ab; kept, it would split a record of the table
    // in two.
    form->Edit2->insert(QStringLiteral("a\nB"));
    QCOMPARE(form->Edit2->text(), QStringLiteral("ab"));
    // With drops refused by the field itself, a file dropped on it goes on to the window to be
    // registered and is not inserted as text.
    QVERIFY(!form->Edit2->acceptDrops());
}

// The field keeps the panel's rule (three characters, lower case); what it
// keeps instead of what was typed is told at once, in a word beside the
// caption and in full in the field's tooltip. The panel looks as designed
// until then.
void TestWindow::fieldSaysWhatItKeeps_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("tip");
    // This input breaks both rules, a leading dot and a fourth character. The word about the dot
    // wins, and the tooltip names what is left in the field, .tx.
    QTest::newRow("a dot first") << ".txt"
                                 << ".tx"
                                 << "「.」は不要"
                                 << "拡張子は「.」を付けずに入力します。このままでは末尾が .tx の名前に登録します";
    QTest::newRow("a dot, then room left")
        << ".t"
        << ".t"
        << "「.」は不要"
        << "拡張子は「.」を付けずに入力します。このままでは末尾が .t の名前に登録します";
    QTest::newRow("a fourth character") << "html"
                                        << "htm"
                                        << "3 文字まで"
                                        << "拡張子は 3 文字までです。末尾が htm の名前に登録します";
    // Lower-casing alone is no cause for a hint: the field changes TXT to txt and says nothing.
    QTest::newRow("three characters") << "TXT"
                                      << "txt"
                                      << ""
                                      << "";
    // The \b stands for the Backspace key. After it the field holds only the dot, and the hint
    // must follow the shorter text and still be shown.
    QTest::newRow("the dot taken back") << QStringLiteral(".t\b") << "."
                                        << "「.」は不要"
                                        << "拡張子は「.」を付けずに入力します。このままでは末尾が . の名前に登録します";
}

void TestWindow::fieldSaysWhatItKeeps()
{
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QString, word);
    QFETCH(QString, tip);
    TForm1 *form = makeForm();
    form->BitBtn3->click();
    auto *hint = form->panel->findChild<QLabel *>(QStringLiteral("Hint1"));
    QVERIFY(hint != nullptr);
    QVERIFY(hint->isHidden());
    QVERIFY(form->Edit2->toolTip().isEmpty());

    // Keys go in one at a time because the hint is worked out as the field changes, and Backspace
    // has to be sent as a key of its own.
    for (const QChar c : typed) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(form->Edit2, Qt::Key_Backspace);
        else
            QTest::keyClicks(form->Edit2, QString(c));
    }
    QCOMPARE(form->Edit2->text(), field);
    QCOMPARE(hint->isHidden(), word.isEmpty());
    QCOMPARE(hint->text(), word);
    QCOMPARE(form->Edit2->toolTip(), tip.isEmpty() ? QString() : PlainTip(tip));
    // Within the panel and the fixed window.
    QVERIFY(form->panel->rect().contains(hint->geometry()));
    // The hint must fit into the space the panel already has; a layout that grew to hold it would
    // change this size.
    QCOMPARE(form->size(), QSize(108, 86));

    // The panel opens anew as designed.
    form->BitBtn2->click();
    form->BitBtn3->click();
    QVERIFY(hint->isHidden());
    QVERIFY(form->Edit2->toolTip().isEmpty());
}

// The sign is the margin's answer to the drop, held as an int so that the column needs no type of
// its own. The expected table is written out in full, which also pins the order of the two keys.
void TestWindow::registration_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("sign");
    QTest::addColumn<QString>("toolTip");

    // "@" is the program: an executable file in the test's folder.
    const int done = int(DropAnswer::Done);
    QTest::newRow("an extension records both keys above the end marker")
        << QStringLiteral("txt") << QByteArray("nomal\r\n177\r\n322\r\nTXT\r\n@\r\ntxt\r\n@\r\nDATA END\r\n") << done
        << "@ を登録しました: 末尾が txt の名前を開きます";
    // Digits have no upper case, so both keys come out as 123. The second record is still written,
    // and the table grows by four lines as for a word.
    QTest::newRow("digits give two identical keys")
        << QStringLiteral("123") << QByteArray("nomal\r\n177\r\n322\r\n123\r\n@\r\n123\r\n@\r\nDATA END\r\n") << done
        << "@ を登録しました: 末尾が 123 の名前を開きます";
    // The drop counts as failed and the margin says so, but no error box appears and the panel
    // closes as it does after a success.
    QTest::newRow("an empty extension records nothing")
        << QString() << QByteArray("nomal\r\n177\r\n322\r\nDATA END\r\n") << int(DropAnswer::Failed)
        << "拡張子が空なので登録していません";
}

void TestWindow::registration()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, expected);
    QFETCH(int, sign);
    QFETCH(QString, toolTip);

    // The blank in the program's name checks that the path is kept whole, both in its line of the
    // table and later as a single argument.
    const QString program = executableIn(*m_dir, QStringLiteral("ed it"));
    TForm1 *form = makeForm();
    form->BitBtn3->click();
    QTest::keyClicks(form->Edit2, typed);
    drop({program});
    // The margin says what the drop recorded.
    QCOMPARE(int(form->Margin().sign()), sign);
    QCOMPARE(form->toolTip(), PlainTip(QString(toolTip).replace(QLatin1Char('@'), program)));

    QVERIFY(form->panel->isHidden());
    QVERIFY(m_starter->starts.empty());
    QVERIFY(m_reports.isEmpty());
    // The comparison is made in bytes, with the path put in through QFile::encodeName(), because
    // the table holds file names in the system's encoding.
    QCOMPARE(QByteArray::fromStdString(form->Settings.Lines().Text()),
             QByteArray(expected).replace('@', QFile::encodeName(program)));

    // With the panel closed, the next drop opens the file: with the program,
    // or, without an association, as the desktop opens a document.
    drop({QStringLiteral("/doc/memo.txt")});
    QCOMPARE(m_starter->starts.size(), std::size_t(1));
    // Only the first row leaves a program for txt. After 123 or the empty extension, memo.txt has
    // no association and goes to xdg-open.
    const std::vector<std::string> argv = typed == QStringLiteral("txt")
        ? std::vector<std::string>{QFile::encodeName(program).toStdString(), "/doc/memo.txt"}
        : std::vector<std::string>{"xdg-open", "/doc/memo.txt"};
    QCOMPARE(m_starter->starts[0].argv, argv);
}

void TestWindow::whatCannotStartIsRefusedWithABox_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<bool>("refused");

    const QByteArray application = "[Desktop Entry]\nType=Application\nName=Edit\nExec=sh %F\n";
    QTest::newRow("a document") << QStringLiteral("notes.md") << QByteArray("# notes\n") << false << true;
    // This entry has its execute bit set and is refused all the same: a .desktop file is judged by
    // its Type, and a link starts no program.
    QTest::newRow("a link entry") << QStringLiteral("site.desktop")
                                  << QByteArray("[Desktop Entry]\nType=Link\nURL=https://example.org/\n") << true
                                  << true;
    QTest::newRow("a missing file") << QString() << QByteArray() << false << true;
    // The reverse of the link: an application entry is accepted without an execute bit.
    QTest::newRow("an application entry") << QStringLiteral("edit.desktop") << application << false << false;
}

void TestWindow::whatCannotStartIsRefusedWithABox()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, text);
    QFETCH(bool, executable);
    QFETCH(bool, refused);
    // An empty file name in the row means that nothing is created, and the drop then names a path
    // that does not exist.
    const QString path = m_dir->filePath(file.isEmpty() ? QStringLiteral("missing") : file);
    if (!file.isEmpty()) {
        // The QFile ends with this block, which flushes and closes it, so its text is on disk when
        // the drop looks at it.
        QFile entry(path);
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write(text);
        if (executable)
            entry.setPermissions(entry.permissions() | QFile::ExeOwner);
    }

    TForm1 *form = makeForm();
    form->BitBtn3->click();
    QTest::keyClicks(form->Edit2, QStringLiteral("txt"));
    drop({path});

    QVERIFY(form->panel->isHidden());
    QVERIFY(m_starter->starts.empty());
    if (refused) {
        QCOMPARE(m_reports,
                 QStringList{QStringLiteral("%1 は実行できるファイルでもアプリケーションの起動ファイル "
                                            "(.desktop) でもないので、登録しませんでした.")
                                 .arg(path)});
        // A refusal leaves the table at its four starting lines; neither of the two keys may have
        // been added.
        QCOMPARE(form->Settings.Lines().Text(), std::string("nomal\r\n177\r\n322\r\nDATA END\r\n"));
    } else {
        QVERIFY(m_reports.isEmpty());
        // What is recorded is the path of the .desktop file itself, not the command in its Exec
        // line.
        QCOMPARE(FindProgram(form->Settings.Lines(), "txt"), QFile::encodeName(path).toStdString());
    }
    // The margin answers too: red for a program refused.
    QCOMPARE(form->Margin().sign(), refused ? DropAnswer::Failed : DropAnswer::Done);
}

void TestWindow::programNameWithLineBreakIsRefusedAndPanelCloses()
{
    TForm1 *form = makeForm();
    form->BitBtn3->click();
    QTest::keyClicks(form->Edit2, QStringLiteral("txt"));
    // %0A and %20 decode to a line feed and a blank, giving the name "/tmp/evil", a line break,
    // "DATA END". The table keeps one value per line, so this name would write an end marker of
    // its own and cut off the records after it.
    dropUriList("file:///tmp/evil%0ADATA%20END\r\n");

    QVERIFY(form->panel->isHidden());
    QCOMPARE(m_reports, QStringList{QStringLiteral("改行を含むファイル名は登録できません.")});
    QCOMPARE(form->Settings.Lines().Text(), std::string("nomal\r\n177\r\n322\r\nDATA END\r\n"));
}

// Leaving by the back button must also end the panel's hold on drops: the next file is opened and
// not recorded, although txt had been typed.
void TestWindow::backButtonRegistersNothing()
{
    TForm1 *form = makeForm();
    form->BitBtn3->click();
    QTest::keyClicks(form->Edit2, QStringLiteral("txt"));
    form->BitBtn2->click();
    QVERIFY(form->panel->isHidden());
    drop({QStringLiteral("/doc/memo.txt")});
    // The four lines are the style word, the top, the left and the end marker, which is also the
    // table of a window started without a settings file.
    QCOMPARE(form->Settings.Lines().Count(), 4);
    QCOMPARE(m_starter->starts.size(), std::size_t(1));
    QCOMPARE(m_starter->starts[0].argv, (std::vector<std::string>{"xdg-open", "/doc/memo.txt"}));
}

void TestWindow::panelRegistersOnlyTheLastName_data()
{
    QTest::addColumn<int>("names");
    QTest::addColumn<bool>("everyName");

    QTest::newRow("one name") << 1 << false;
    QTest::newRow("the last of three") << 3 << false;
    QTest::newRow("the last of three when every name acts") << 3 << true;
}

void TestWindow::panelRegistersOnlyTheLastName()
{
    QFETCH(int, names);
    QFETCH(bool, everyName);
    QStringList programs;
    for (int i = 0; i < names; ++i)
        programs << executableIn(*m_dir, QStringLiteral("tool %1").arg(i));
    TForm1 *form = makeForm();
    // The preference makes each dropped name act on the pages. The panel has to ignore it, since
    // one extension can have only one program.
    if (everyName)
        form->PreferenceItems().EveryName1->trigger();
    form->BitBtn3->click();
    QTest::keyClicks(form->Edit2, QStringLiteral("txt"));
    drop(programs);

    // One record, of the last name; nothing started, the drop done.
    QVERIFY(form->panel->isHidden());
    QVERIFY(m_starter->starts.empty());
    QVERIFY(m_reports.isEmpty());
    // One registration adds two keys with a program each: 4 + 4 = 8 lines. Recording all three
    // names would give 16.
    QCOMPARE(form->Settings.Lines().Count(), 8);
    QCOMPARE(FindProgram(form->Settings.Lines(), "txt"), QFile::encodeName(programs.last()).toStdString());
    QCOMPARE(form->Margin().sign(), DropAnswer::Done);
}

void TestWindow::dropInEachMode_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("starts");
    QTest::addColumn<QString>("clipboard");

    const QString a = QStringLiteral("/srv/a b.txt");
    const QString c = QStringLiteral("/srv/c.txt");
    QTest::newRow("EXE opens the one name") << 0 << QStringList{a} << 1 << QString();
    // The repeated first name and the different last one show that the choice goes by position and
    // that the names before it are passed over.
    QTest::newRow("EXE opens the last of three") << 0 << QStringList{a, a, c} << 1 << QString();
    QTest::newRow("CLIP copies the one name") << 1 << QStringList{a} << 0 << a;
    QTest::newRow("CLIP copies the last of three") << 1 << QStringList{c, c, a} << 0 << a;
    QTest::newRow("DOS opens a terminal in the folder")
        << 2 << QStringList{QStringLiteral("/tmp/x.txt")} << 1 << QString();
}

// The table gives txt a program, so the EXE page has something to start. The CLIP page must start
// nothing, and the EXE and DOS pages must leave the clipboard untouched.
void TestWindow::dropInEachMode()
{
    QFETCH(int, page);
    QFETCH(QStringList, names);
    QFETCH(int, starts);
    QFETCH(QString, clipboard);

    writeFile(settingsPath(), "nomal\r\n177\r\n322\r\nTXT\r\n/bin/viewer\r\ntxt\r\n/bin/viewer\r\nDATA END\r\n");
    TForm1 *form = makeForm();
    form->PageControl1->setCurrentIndex(page);
    drop(names);

    QCOMPARE(int(m_starter->starts.size()), starts);
    if (page == 0) {
        QCOMPARE(m_starter->starts[0].argv, (std::vector<std::string>{"/bin/viewer", names.last().toStdString()}));
        QCOMPARE(m_starter->starts[0].workingDir, std::string());
    }
    if (page == 2) {
        QCOMPARE(m_starter->starts[0].argv, std::vector<std::string>{"x-terminal-emulator"});
        // The folder is handed over as the working directory, with its closing slash, and not as
        // an argument; the terminal then opens in it.
        QCOMPARE(m_starter->starts[0].workingDir, std::string("/tmp/"));
    }
    // A copied name ends with CRLF. A null or empty column stands for no copy at all, which is not
    // the same as copying an empty text.
    if (clipboard.isEmpty())
        QVERIFY(m_clipboard->texts.empty());
    else
        QCOMPARE(m_clipboard->texts, std::vector<std::string>{clipboard.toStdString() + "\r\n"});
}

void TestWindow::dropWithoutLocalNameDoesNothing()
{
    TForm1 *form = makeForm();
    form->BitBtn3->click();
    QTest::keyClicks(form->Edit2, QStringLiteral("txt"));
    // None of the three names a file on this machine: two have other schemes, and the file URI
    // names another host. The drop is then no registration either, so the panel stays open and
    // keeps waiting for a program.
    dropUriList("sftp://host/a.txt\r\nhttp://example.org/b.txt\r\nfile://otherhost/c.txt\r\n");
    QVERIFY(!form->panel->isHidden());
    QVERIFY(m_starter->starts.empty());
    QCOMPARE(form->Settings.Lines().Count(), 4);
}

void TestWindow::dropIsTakenAsCopy()
{
    TForm1 *form = makeForm();
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("text/uri-list"), uriList({QStringLiteral("/tmp/a.txt")}));
    // The source allows both actions and proposes Move. Taking the proposal would let it delete
    // the file after the drop, so the answer must be Copy.
    QDragEnterEvent enter(QPoint(50, 40), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    enter.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(form, &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(enter.dropAction(), Qt::CopyAction);

    // A drag that offers only Move is answered Copy all the same: file
    // managers then keep the file.
    QDragEnterEvent onlyMove(QPoint(50, 40), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    // Clearing the accepted flag first makes sure that the acceptance checked below is the
    // window's own answer.
    onlyMove.ignore();
    QApplication::sendEvent(form, &onlyMove);
    QVERIFY(onlyMove.isAccepted());
    QCOMPARE(onlyMove.dropAction(), Qt::CopyAction);

    // Link is the one action here that is not turned into Copy, as a source that links leaves its
    // file in place.
    QDragEnterEvent onlyLink(QPoint(50, 40), Qt::LinkAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form, &onlyLink);
    QVERIFY(onlyLink.isAccepted());
    QCOMPARE(onlyLink.dropAction(), Qt::LinkAction);
    // The events only point at the mime data and do not own it, so it has to outlive all three of
    // them and is freed here.
    delete mime;
}

// What the window answers a drag is what the toolkit tells the source, in
// XdndStatus and XdndFinished: the answer to the window's own window.
void TestWindow::moveOnlyDragIsAnsweredCopyOnItsWayOut()
{
    TForm1 *form = makeForm();
    // The events below go to the native window, which must exist first. Qt passes them on to the
    // widget and carries its answer back to the event.
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QWindow *window = form->windowHandle();
    QMimeData mime;
    mime.setData(QStringLiteral("text/uri-list"), uriList({QStringLiteral("/tmp/a.txt")}));
    QDragEnterEvent enter(QPoint(50, 40), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(window, &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    // The source is answered again at every move, so Copy has to be given here too and not just at
    // the enter.
    QDragMoveEvent move(QPoint(50, 40), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(window, &move);
    QVERIFY(move.isAccepted());
    QCOMPARE(move.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(50, 40), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(window, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    // The drop's work was put off until after its answer. This runs it now; without it the list of
    // starts would still be empty.
    QCoreApplication::sendPostedEvents(form);
    QCOMPARE(m_starter->starts.size(), std::size_t(1));
}

void TestWindow::dragAnnouncedByNoEnterActsOnItsOwnData_data()
{
    QTest::addColumn<QByteArray>("dead");
    QTest::addColumn<bool>("movesFirst");
    QTest::newRow("after a dead drag of a local name, dropped at once")
        << uriList({QStringLiteral("/tmp/dead.txt")}) << false;
    QTest::newRow("after a dead drag of a local name, moved then dropped")
        << uriList({QStringLiteral("/tmp/dead.txt")}) << true;
    // The dead drag held nothing usable and was refused. That refusal must not carry over to the
    // live drag, which has a local name.
    QTest::newRow("after a dead drag that was refused") << QByteArray("sftp://host/dead.txt\r\n") << true;
}

// A drag source dies over the window without XdndLeave; the next drag, from
// another source, reaches the window with no enter: only its XdndEnter tells.
void TestWindow::dragAnnouncedByNoEnterActsOnItsOwnData()
{
    QFETCH(QByteArray, dead);
    QFETCH(bool, movesFirst);
    writeFile(settingsPath(), "nomal\r\n177\r\n322\r\nTXT\r\n/bin/viewer\r\ntxt\r\n/bin/viewer\r\nDATA END\r\n");
    TForm1 *form = makeForm();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QWindow *window = form->windowHandle();
    const QPoint at(50, 40);
    QMimeData deadMime;
    deadMime.setData(QStringLiteral("text/uri-list"), dead);
    // Called by hand in place of the XdndEnter of a real drag, for both drags. The second gets no
    // enter event after it, so this call is the sole sign that the names held are out of date.
    NoteDragBegun();
    QDragEnterEvent enter(at, Qt::CopyAction, &deadMime, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(window, &enter);

    NoteDragBegun();
    QMimeData live;
    live.setData(QStringLiteral("text/uri-list"), uriList({QStringLiteral("/tmp/live.txt")}));
    // The live drag may show itself first by a move or at once by its drop, and either one must
    // make the window read the new data.
    if (movesFirst) {
        QDragMoveEvent move(at, Qt::CopyAction, &live, Qt::LeftButton, Qt::NoModifier);
        QGuiApplication::sendEvent(window, &move);
        QVERIFY(move.isAccepted());
        QVERIFY(form->Margin().welcome());
    }
    QDropEvent drop(at, Qt::CopyAction, &live, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(window, &drop);
    QVERIFY(drop.isAccepted());
    QCoreApplication::sendPostedEvents(form);
    // There must be exactly one start, with the live file. A start with /tmp/dead.txt would mean
    // that names from the first drag were still held; the empty string is the working directory.
    QCOMPARE(m_starter->starts, (std::vector<StartCall>{{{"/bin/viewer", "/tmp/live.txt"}, ""}}));
}

void TestWindow::dropAnswerShowsInTheMargin_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<int>("sign");
    QTest::addColumn<QString>("toolTip");

    const int done = int(DropAnswer::Done);
    const int failed = int(DropAnswer::Failed);
    QTest::newRow("a program that starts") << 0 << "@/tool"
                                           << "@/a.txt" << done << "";
    // In these rows @ stands for the test's folder, and it is replaced in the program, the dropped
    // name and the tooltip alike.
    QTest::newRow("a program that is missing")
        << 0 << "@/missing"
        << "@/a.txt" << failed << "@/missing を起動できません: No such file or directory";
    // The dropped b.txt is never created; the program a.txt exists but has no execute bit, so the
    // error is about permission and not about a missing file.
    QTest::newRow("a program that is not executable")
        << 0 << "@/a.txt"
        << "@/b.txt" << failed << "@/a.txt を起動できません: Permission denied";
    QTest::newRow("a name copied") << 1 << ""
                                   << "@/a.txt" << done << "";
    QTest::newRow("a folder that is gone")
        << 2 << ""
        << "@/gone/a.txt" << failed << "フォルダ @/gone/ で端末を開けません: No such file or directory";
}

void TestWindow::dropAnswerShowsInTheMargin()
{
    QFETCH(int, page);
    QFETCH(QString, program);
    QFETCH(QString, dropped);
    QFETCH(int, sign);
    QFETCH(QString, toolTip);
    const QString root = m_dir->path();
    writeFile(m_dir->filePath(QStringLiteral("tool")), "#!/bin/sh\n");
    QVERIFY(QFile::setPermissions(m_dir->filePath(QStringLiteral("tool")), QFile::ReadOwner | QFile::ExeOwner));
    writeFile(m_dir->filePath(QStringLiteral("a.txt")), "memo");
    QByteArray table = "nomal\r\n40\r\n60\r\n";
    if (!program.isEmpty()) {
        // The association is written only when the row names a program, since the CLIP and DOS
        // pages do not need one.
        const QByteArray path = QFile::encodeName(QString(program).replace(QLatin1Char('@'), root));
        table += "TXT\r\n" + path + "\r\ntxt\r\n" + path + "\r\n";
    }
    writeFile(settingsPath(), table + "DATA END\r\n");
    TForm1 *form = makeForm();
    form->PageControl1->setCurrentIndex(page);
    QCOMPARE(form->Margin().sign(), DropAnswer::None);

    drop({QString(dropped).replace(QLatin1Char('@'), root)});

    QCOMPARE(int(form->Margin().sign()), sign);
    QCOMPARE(form->toolTip(), PlainTip(QString(toolTip).replace(QLatin1Char('@'), root)));
    // No box, and the focus stays where it was.
    QVERIFY(m_reports.isEmpty());
    // The user is still in the file manager when a drop fails, so the failure is told in the
    // margin and must not take the focus with a box.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // The sign goes after a moment, and its tooltip with it.
    QTRY_COMPARE_WITH_TIMEOUT(form->Margin().sign(), DropAnswer::None, 10000);
    // An old message left in the tooltip would be taken for the answer to a later drop, so it has
    // to go together with the sign.
    QVERIFY(form->toolTip().isEmpty());
}

// The user drags from the file manager, which stays the active window:
// what pelmoru's tooltips say shows all the same.
void TestWindow::tooltipsShowOnAnInactiveWindow_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("tip");
    QTest::newRow("a button") << "BitBtn1"
                              << "pelmoru.dat のあるフォルダをファイルマネージャで開きます";
    QTest::newRow("a tab") << "tab"
                           << "ドロップしたファイルを関連付けたプログラムで開きます";
    QTest::newRow("the names held") << "Image3"
                                    << "/doc/memo.txt";
    QTest::newRow("a failed drop's sign") << "margin"
                                          << "/gone/tool を起動できません: No such file or directory";
}

void TestWindow::tooltipsShowOnAnInactiveWindow()
{
    QFETCH(QString, control);
    QFETCH(QString, tip);
    // The window stands at 0, 0 and is 108 by 86, clear of the other window at 300, 300, so
    // neither covers the other. The missing program is there for the row about the failed sign.
    writeFile(settingsPath(), "nomal\r\n0\r\n0\r\nTXT\r\n/gone/tool\r\ntxt\r\n/gone/tool\r\nDATA END\r\n");
    TForm1 *form = makeForm();
    QWidget other;
    other.setGeometry(300, 300, 100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!form->isActiveWindow());
    // By default Qt shows tooltips only in the active window; this attribute lifts that limit.
    QVERIFY(form->testAttribute(Qt::WA_AlwaysShowToolTips));

    // Fills in the names that the tooltip of Image3 lists; the other rows do not depend on them.
    form->HoldNames(uriList({QStringLiteral("/doc/memo.txt")}));
    QWidget *widget = form;
    // The point for the margin row: three pixels from the left edge, outside the pages.
    QPoint at(3, 40);
    if (control == QStringLiteral("tab")) {
        widget = form->PageControl1->tabBar();
        at = form->PageControl1->tabBar()->tabRect(0).center();
    } else if (control == QStringLiteral("margin")) {
        // The failed drop must come directly before the mouse move, because the sign and its
        // tooltip go away again after a moment.
        drop({QStringLiteral("/doc/memo.txt")});
        QCOMPARE(form->Margin().sign(), DropAnswer::Failed);
    } else {
        widget = form->findChild<QWidget *>(control);
        at = widget->rect().center();
    }
    // A tooltip still up from elsewhere would satisfy the wait below at once.
    QToolTip::hideText();
    QTest::mouseMove(widget, at);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY(QToolTip::text().contains(PlainTip(tip)) || QToolTip::text().contains(tip));
    QToolTip::hideText();
}

// The first four clicks open the folder the program was started in, where the settings file lies,
// and the fifth starts xclipboard. The starts are compared in the order of the clicks.
void TestWindow::buttonsStartTheirPrograms()
{
    TForm1 *form = makeForm();
    const std::string startDir = QDir::currentPath().toStdString();
    const std::vector<std::string> explorer{"xdg-open", startDir};
    form->BitBtn1->click();
    form->BitBtn4->click();
    form->BitBtn5->click();
    QTest::mouseClick(form->Image1, Qt::LeftButton);
    form->BitBtn7->click();
    QCOMPARE(m_starter->starts.size(), std::size_t(5));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(m_starter->starts[std::size_t(i)].argv, explorer);
    QCOMPARE(m_starter->starts[4].argv, std::vector<std::string>{"xclipboard"});
}

void TestWindow::helpItemShowsTheDialogModally()
{
    TForm1 *form = makeForm();
    // Made on first use, and the same one every time after.
    QTest::qWait(20);
    QCOMPARE(form->findChild<Tdlg2 *>(), nullptr);
    // The second round must find the dialog made by the first, which the count after the loop
    // confirms.
    for (int showing = 0; showing < 2; ++showing) {
        QWidget *modal = nullptr;
        // The trigger further down does not return while the dialog is up, so the step that closes
        // it has to be queued beforehand; it then runs inside the dialog's own event loop.
        QTimer::singleShot(0, form, [&] {
            modal = QApplication::activeModalWidget();
            if (modal != nullptr)
                static_cast<QDialog *>(modal)->accept();
        });
        form->K2->trigger();
        Tdlg2 *dlg2 = form->findChild<Tdlg2 *>();
        QVERIFY(dlg2 != nullptr);
        QCOMPARE(modal, static_cast<QWidget *>(dlg2));
        QVERIFY(!dlg2->isVisible());
        QVERIFY(form->isVisible());
    }
    QCOMPARE(form->findChildren<Tdlg2 *>().size(), qsizetype(1));
}

void TestWindow::closeSavesTopAndLeft()
{
    writeFile(settingsPath(), "ontop\nkept line\n\nDATA END");
    TForm1 *form = makeForm();
    QCOMPARE(m_reports.size(), 1); // the empty left line
    form->move(-30, 45);
    QVERIFY(form->close());
    // The second and third lines are replaced by the top of 45 and the left of -30. Line ends
    // become CRLF, but the last line had none and still gets none.
    QCOMPARE(readFile(settingsPath()), QByteArray("ontop\r\n45\r\n-30\r\nDATA END"));
}

void TestWindow::closeIsRefusedWhenTheFileCannotBeWritten()
{
    const QByteArray original("nomal\r\n177\r\n322\r\nDATA END\r\n");
    writeFile(settingsPath(), original);
    TForm1 *form = makeForm();
    form->show();
    QVERIFY(::chmod(QFile::encodeName(settingsPath()).constData(), 0444) == 0);

    // Closing here would lose the place and style without a word, so the window refuses, stays up
    // and reports.
    QVERIFY(!form->close());
    QVERIFY(form->isVisible());
    // The wait allows for a report that is shown only after close() has returned.
    QTRY_COMPARE(m_reports, QStringList{QStringLiteral("ﾌｧｲﾙ %1 を作成できません.").arg(settingsPath())});
    // A failed save must leave the old file whole, neither emptied nor half written.
    QCOMPARE(readFile(settingsPath()), original);

    // Once the file is writable again, the close goes through.
    QVERIFY(::chmod(QFile::encodeName(settingsPath()).constData(), 0644) == 0);
    QVERIFY(form->close());
}

void TestWindow::closeRequestedWhileTheReportIsUpSaves_data()
{
    QTest::addColumn<bool>("writableBeforeRequest");
    // In this row the second request fails as well, so closedDuringReport stays false. The file
    // becomes writable just after it, and the window has to close by itself once the report is
    // done.
    QTest::newRow("still read-only: tried again after the report") << false;
    QTest::newRow("writable again: saved at once") << true;
}

void TestWindow::closeRequestedWhileTheReportIsUpSaves()
{
    QFETCH(bool, writableBeforeRequest);
    writeFile(settingsPath(), "nomal\r\n177\r\n322\r\nDATA END\r\n");
    TForm1 *form = makeForm();
    form->K3->trigger();
    const QByteArray path = QFile::encodeName(settingsPath());
    QVERIFY(::chmod(path.constData(), 0444) == 0);

    // While the first report is up, another request to close comes (a
    // signal, the session ending), and the user makes the file writable.
    int reports = 0;
    bool closedDuringReport = false;
    // Takes the place of the reporter set for the tests, so it must add to m_reports itself. The
    // counter lets only the first report act; a second one would otherwise call close() again from
    // within itself.
    SetErrorReporter([&](const QString &text) {
        m_reports << text;
        if (reports++ > 0)
            return;
        if (writableBeforeRequest)
            ::chmod(path.constData(), 0644);
        closedDuringReport = form->close();
        ::chmod(path.constData(), 0644);
    });

    QVERIFY(!form->close());
    // The window is closed either from within the report or shortly after it, so the test waits
    // for that state and does not call close() again.
    QTRY_VERIFY(form->Closed());
    QCOMPARE(closedDuringReport, writableBeforeRequest);
    QCOMPARE(m_reports, QStringList{QStringLiteral("ﾌｧｲﾙ %1 を作成できません.").arg(settingsPath())});
    // The save that succeeds in the end carries the switch to on top made before the first
    // attempt, so the refused close lost nothing.
    QCOMPARE(readFile(settingsPath()), QByteArray("ontop\r\n177\r\n322\r\nDATA END\r\n"));
    QVERIFY(!form->isVisible());
}

void TestWindow::dropReturnsToTheSourceBeforeItActs()
{
    TForm1 *form = makeForm();
    form->BitBtn3->click();
    QTest::keyClicks(form->Edit2, QStringLiteral("txt"));
    QMimeData mime;
    // A name with a line break makes the registration fail with a report, which gives a visible
    // mark of the moment at which the drop acts.
    mime.setData(QStringLiteral("text/uri-list"), QByteArrayLiteral("file:///tmp/evil%0Aname\r\n"));
    QDragEnterEvent enter(QPoint(50, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form, &enter);
    QDropEvent event(QPoint(50, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() returns once the window has answered, as a real drop returns to its source. A
    // box opened in here would keep the source waiting until the user closed it.
    QApplication::sendEvent(form, &event);

    // The drop was taken, and nothing was done or reported inside it.
    QVERIFY(event.isAccepted());
    QCOMPARE(event.dropAction(), Qt::CopyAction);
    QVERIFY(m_reports.isEmpty());
    QVERIFY(!form->panel->isHidden());
    // The page and panel of the moment of the drop decide what it does.
    form->PageControl1->setCurrentIndex(1);
    // The page was switched to CLIP in between, yet the report is that of a registration: the drop
    // remembered that the panel was open when it arrived.
    QTRY_COMPARE(m_reports, QStringList{QStringLiteral("改行を含むファイル名は登録できません.")});
    QVERIFY(form->panel->isHidden());
    QVERIFY(m_starter->starts.empty());
    QVERIFY(m_clipboard->texts.empty());
}

// Mime data that counts how often the window asks for the uri-list, as each
// request is a round trip to the drag's source.
class CountingMime : public QMimeData
{
public:
    // Mutable because Qt asks for the data through a const method, in which the count still has to
    // go up.
    mutable int uriListFetches = 0;

protected:
    // QMimeData's own readers, such as data() and urls(), pass through this virtual method, so a
    // request is counted whichever of them the window uses.
    QVariant retrieveData(const QString &type, QMetaType preferred) const override
    {
        if (type == QLatin1String("text/uri-list"))
            ++uriListFetches;
        return QMimeData::retrieveData(type, preferred);
    }
};

void TestWindow::dropActsOnWhatTheDragCarriedWhenItEntered_data()
{
    QTest::addColumn<bool>("leavesFirst");
    QTest::addColumn<int>("fetches");
    // The single fetch belongs to the enter; the drop has to use the names held since then.
    QTest::newRow("enter, drop: one fetch") << false << 1;
    // The leave discards the names held. The drop that follows is refused without asking the
    // source again, so the count stays at one.
    QTest::newRow("enter, leave, drop without entering again: refused") << true << 1;
}

void TestWindow::dropActsOnWhatTheDragCarriedWhenItEntered()
{
    QFETCH(bool, leavesFirst);
    QFETCH(int, fetches);
    TForm1 *form = makeForm();
    form->PageControl1->setCurrentIndex(1);
    const QString name = m_dir->filePath(QStringLiteral("a.txt"));
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    CountingMime mime;
    mime.setData(QStringLiteral("text/uri-list"), uriList({name}));
    QDragEnterEvent enter(QPoint(50, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form, &enter);
    if (leavesFirst) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(form, &leave);
    }
    QDropEvent event(QPoint(50, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form, &event);
    // Runs the put-off work of the drop, so that an empty clipboard below means a refusal and not
    // merely work still waiting.
    QCoreApplication::sendPostedEvents(form);

    QCOMPARE(mime.uriListFetches, fetches);
    QCOMPARE(event.isAccepted(), !leavesFirst);
    const std::vector<std::string> expected
        = leavesFirst ? std::vector<std::string>{} : std::vector<std::string>{name.toStdString() + "\r\n"};
    QCOMPARE(m_clipboard->texts, expected);
}

void TestWindow::picturesAreThoseOfTheIconFiles_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("file");
    QTest::newRow("window icon") << QString() << QStringLiteral("pelmoru.png");
    QTest::newRow("EXE page") << QStringLiteral("Image3") << QStringLiteral("exe.png");
    QTest::newRow("CLIP page") << QStringLiteral("Image2") << QStringLiteral("clip.png");
    QTest::newRow("DOS page") << QStringLiteral("Image1") << QStringLiteral("dos.png");
}

// The pictures are built into the program from the icon files: every pixel
// must be the file's.
void TestWindow::picturesAreThoseOfTheIconFiles()
{
    QFETCH(QString, picture);
    QFETCH(QString, file);
    TForm1 *form = makeForm();
    // Both pictures are brought to one pixel format before they are compared, since the same
    // picture in two formats would not be equal.
    const QImage expected
        = QImage(QStringLiteral(PELMORU_ICONS_DIR "/") + file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY(!expected.isNull());
    QPixmap shown;
    if (picture.isEmpty()) {
        // Asking for the file's own size avoids scaling, which would change the pixels.
        shown = form->windowIcon().pixmap(expected.size());
    } else {
        const auto *label = form->findChild<Picture *>(picture);
        QVERIFY(label != nullptr);
        shown = label->pixmap();
    }
    QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
}

void TestWindow::closeSavesTheNormalPlaceOfAMaximizedOrFullScreenWindow_data()
{
    QTest::addColumn<Qt::WindowState>("state");
    QTest::newRow("maximized") << Qt::WindowMaximized;
    QTest::newRow("full-screen") << Qt::WindowFullScreen;
}

// The place to save is the one the window returns to, not the one it has while it fills the
// screen, or it would open in the corner next time.
void TestWindow::closeSavesTheNormalPlaceOfAMaximizedOrFullScreenWindow()
{
    QFETCH(Qt::WindowState, state);
    writeFile(settingsPath(), "nomal\r\n177\r\n322\r\nDATA END\r\n");
    TForm1 *form = makeForm();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // This place differs both from the stored 322, 177 and from the 0, 0 of a filled screen, so
    // the saved lines tell which of the three was used.
    form->move(60, 40);
    // The window has kept its place long enough for it to count.
    if (const auto *noted = form->findChild<QTimer *>(QStringLiteral("normalPlaceTimer")))
        QTRY_VERIFY(!noted->isActive());

    form->setWindowState(state);
    QTRY_COMPARE(form->windowState(), state);
    // Waiting for the corner makes sure that the current position is already the wrong one to save
    // when close() is called.
    QTRY_COMPARE(form->pos(), QPoint(0, 0));
    QVERIFY(form->close());
    QCOMPARE(readFile(settingsPath()), QByteArray("nomal\r\n40\r\n60\r\nDATA END\r\n"));
}

void TestWindow::popupMenuOpensOnlyOverThePages_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("opens");

    QTest::newRow("extension field") << QStringLiteral("Edit2") << true;
    QTest::newRow("field's label") << QStringLiteral("Label1") << true;
    QTest::newRow("panel") << QStringLiteral("panel") << true;
    QTest::newRow("button") << QStringLiteral("BitBtn1") << true;
    QTest::newRow("picture") << QStringLiteral("Image3") << true;
    QTest::newRow("tab strip") << QStringLiteral("tabbar") << true;
    // The margin belongs to the window itself and lies outside the pages, so the event meets no
    // widget that opens the menu.
    QTest::newRow("window margin") << QStringLiteral("Form1") << false;
}

void TestWindow::popupMenuOpensOnlyOverThePages()
{
    QFETCH(QString, target);
    QFETCH(bool, opens);

    TForm1 *form = makeForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // The panel is made when it is first opened, so without this click the rows for the field, its
    // label and the panel would find no widget.
    form->BitBtn3->click();
    // Two names are keys of this test and not looked up: tabbar is reached through the page
    // control, and Form1 is the window. The others are object names.
    QWidget *widget = target == QStringLiteral("tabbar") ? static_cast<QWidget *>(form->PageControl1->tabBar())
        : target == QStringLiteral("Form1")              ? static_cast<QWidget *>(form)
                                                         : form->findChild<QWidget *>(target);
    QVERIFY(widget != nullptr);
    const QPoint local(2, 2);
    // The event goes to the widget under the mouse. Where that widget leaves it alone, Qt offers
    // it to the parents in turn, which is how one menu can serve a label, a button and a picture.
    QContextMenuEvent event(QContextMenuEvent::Mouse, local, widget->mapToGlobal(local));
    QApplication::sendEvent(widget, &event);
    // The menu is made when it first opens, so over the margin the pointer is still null and must
    // be tested before isVisible().
    QCOMPARE(form->PopupMenu1 != nullptr && form->PopupMenu1->isVisible(), opens);
    if (opens) {
        QCOMPARE(form->PopupMenu1->pos(), widget->mapToGlobal(local));
        // A pop-up left open would go on taking the mouse and keyboard.
        form->PopupMenu1->hide();
    }
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
