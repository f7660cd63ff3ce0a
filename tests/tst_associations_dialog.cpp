/*
 * Checks the association list dialog by the exact text it leaves in the settings. Tests build
 * SettingsLines from bytes, let the dialog add, change or remove by keys, clicks or a made-up
 * drag, and mostly compare the whole text, so a stray edit elsewhere shows too. Where a program is
 * to be chosen they replace ChooseProgram, so that no chooser opens. init() makes a temporary
 * folder the current one and collects error reports in place of boxes. The last test goes through
 * the main form's menu to the file saved at close.
 */
#include "tests/testbytes.h"
#include "settings/associations.h"
#include "settings/settingslines.h"
#include "tests/fakes.h"
#include "ui/appfont.h"
#include "ui/associationsdialog.h"
#include "ui/errorreport.h"
#include "ui/pelmoru.h"
#include "ui/plaintext.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The lines ahead of the records. The second and third hold the form's y and x, which the save at
// close writes anew.
const QByteArray Head = "nomal\r\n177\r\n322\r\n";
// The line that ends the table. Records below it are not listed, so the tests expect new ones
// above it.
const QByteArray Marker = QByteArray::fromStdString(std::string(DataEnd) + "\r\n");

// One association takes two pairs of lines, the key in upper case and in lower case, with the
// program after each: TXT, /usr/bin/vi, txt, /usr/bin/vi. A key without letters, such as 123,
// simply appears twice.
QByteArray record(const QByteArray &upper, const QByteArray &program, const QByteArray &lower)
{
    return upper + "\r\n" + program + "\r\n" + lower + "\r\n" + program + "\r\n";
}

QByteArray textOf(const SettingsLines &lines)
{
    return QByteArray::fromStdString(lines.Text());
}

// Gives a row as "extension=program", from the two columns, in the order shown.
QStringList rowsOf(const AssociationsDialog &dialog)
{
    QStringList rows;
    const QAbstractItemModel *model = dialog.List->model();
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString() + QLatin1Char('=') + model->index(row, 1).data().toString();
    return rows;
}

// A drag of the names enters the widget at the point and drops there; the
// change follows from the event loop.
bool dropOn(QWidget *widget, const QPoint &at, const QStringList &paths, Qt::DropActions offered = Qt::CopyAction)
{
    // A uri-list has one encoded URL to a line. The encoding turns a line break within a file name
    // into %0A, so such a name still arrives as one path.
    QByteArray list;
    for (const QString &path : paths)
        list += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    // The events keep a pointer to this and no copy; it has to live until the drop has been
    // handled.
    QMimeData mime;
    mime.setData(QStringLiteral("text/uri-list"), list);
    // Enter, move and drop are sent in the order of a real drag, because Qt passes the later two
    // on to the widget that accepted the enter.
    QDragEnterEvent enter(at, offered, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QDragMoveEvent move(at, offered, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QDropEvent drop(at, offered, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    // Runs what the drop has queued, so that the caller can compare the text as soon as this
    // returns.
    QCoreApplication::sendPostedEvents();
    // Tells whether the dialog took the drop, not whether it recorded anything: a missing file
    // dropped on a row is accepted here and then refused with a report.
    return drop.isAccepted();
}

} // namespace

class TestAssociationsDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuItemFollowsTheOnTopItems();
    void controlsAndTheirStartingState();
    void rowsShowWhatADropStartsSortedByExtension();
    void keyboardReachesEveryControl();
    void enterAsksForTheProgramOnce();
    void removalTakesOlderRecordsWithIt_data();
    void removalTakesOlderRecordsWithIt();
    void changeByDropOnARow();
    void changeByChoosingAProgram();
    void addWritesWhatThePanelWrites_data();
    void addWritesWhatThePanelWrites();
    void addTakesAnyExtension_data();
    void addTakesAnyExtension();
    void aPeriodAloneAddsNothing();
    void aKeyReadAsTheMarkerIsRefusedWithABox();
    void whatCannotStartIsRefusedWithABox_data();
    void whatCannotStartIsRefusedWithABox();
    void programWithLineBreakIsReportedAndChangesNothing();
    void editsThroughTheMenuAreSavedAtClose();

private:
    // An executable file of that name in the test's folder: a program the
    // list registers. Its path, and the path as the table holds it.
    QString program(const QString &name);
    QByteArray bytes(const QString &path) { return QFile::encodeName(path); }

    std::unique_ptr<QTemporaryDir> m_dir;
    // The current folder from before init(), which cleanup() goes back to.
    QString m_oldDir;
    QStringList m_reports;
};

void TestAssociationsDialog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_oldDir = QDir::currentPath();
    // The form reads and saves pelmoru.dat in the current folder, so the file of the save test
    // stays inside the temporary one.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    m_reports.clear();
    SetErrorReporter([this](const QString &text) { m_reports << text; });
}

void TestAssociationsDialog::cleanup()
{
    SetErrorReporter({});
    // Goes back first, so that the process does not stand in a folder that the next line removes.
    QDir::setCurrent(m_oldDir);
    m_dir.reset();
}

QString TestAssociationsDialog::program(const QString &name)
{
    const QString path = m_dir->filePath(name);
    // The name may bring a folder of its own, as in "My Editor/edit".
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n") < 0)
        qFatal("cannot write %s", qPrintable(path));
    // The execute permission is what lets the list register the file; a plain document without it
    // is refused.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

void TestAssociationsDialog::menuItemFollowsTheOnTopItems()
{
    // These stand in for the form's real program starter and clipboard, so the test touches
    // neither.
    RecordingStarter starter;
    RecordingClipboard clipboard;
    TForm1 form(starter, clipboard);
    form.Menu();
    const QList<QAction *> items = form.K1->actions();
    // The size is checked first, since the indexes below would otherwise run past the end of a
    // short menu.
    QVERIFY(items.size() >= 4);
    QCOMPARE(items[0], form.K3);
    QCOMPARE(items[1], form.K4);
    QVERIFY(items[2]->isSeparator());
    QCOMPARE(items[3], form.AssociationList1);
    QCOMPARE(form.AssociationList1->text(), QStringLiteral("関連付けの一覧..."));
}

void TestAssociationsDialog::controlsAndTheirStartingState()
{
    SettingsLines lines = linesOf(Head + record("TXT", "/usr/bin/vi", "txt") + Marker);
    AssociationsDialog dialog(lines);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(dialog.windowTitle(), QStringLiteral("関連付けの一覧"));
    QVERIFY(dialog.isModal());
    // Equal minimum and maximum sizes mean that the dialog cannot be resized.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.font().families(), AppFont().families());
    QCOMPARE(dialog.List->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("拡張子"));
    QCOMPARE(dialog.List->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("プログラム"));
    QCOMPARE(dialog.AddButton->text(), QStringLiteral("追加(&A)..."));
    QCOMPARE(dialog.ChangeButton->text(), QStringLiteral("変更(&C)..."));
    QCOMPARE(dialog.RemoveButton->text(), QStringLiteral("削除(&D)"));
    QCOMPARE(dialog.CloseButton->text(), QStringLiteral("閉じる"));

    // The first row is selected, so that the keys act on it at once; adding
    // waits for an extension.
    QCOMPARE(dialog.SelectedExtension(), std::string("txt"));
    QVERIFY(dialog.ChangeButton->isEnabled());
    QVERIFY(dialog.RemoveButton->isEnabled());
    // The field is still empty here; the typing that follows turns the button on.
    QVERIFY(!dialog.AddButton->isEnabled());
    QTest::keyClicks(dialog.Extension, QStringLiteral("pdf"));
    QVERIFY(dialog.AddButton->isEnabled());

    // An empty table: nothing to change or remove.
    SettingsLines empty = linesOf(Head + Marker);
    // Never shown, so these states must already be set by the constructor.
    AssociationsDialog none(empty);
    QCOMPARE(none.List->model()->rowCount(), 0);
    QVERIFY(!none.ChangeButton->isEnabled());
    QVERIFY(!none.RemoveButton->isEnabled());
}

void TestAssociationsDialog::rowsShowWhatADropStartsSortedByExtension()
{
    // The later of two txt records counts, so mousepad is listed and vi is not. The "# mine" line
    // does not upset the pairs after it, and zip, below the marker, is left out. Digits sort
    // before letters, which puts 123 first.
    SettingsLines lines = linesOf(Head + record("TXT", "/usr/bin/vi", "txt") + "# mine\r\n"
                                  + record("PDF", "/usr/bin/evince", "pdf") + record("TXT", "/usr/bin/mousepad", "txt")
                                  + record("123", "/bin/x", "123") + Marker + record("ZIP", "/usr/bin/unzip", "zip"));
    AssociationsDialog dialog(lines);
    QCOMPARE(rowsOf(dialog),
             (QStringList{QStringLiteral("123=/bin/x"), QStringLiteral("pdf=/usr/bin/evince"),
                          QStringLiteral("txt=/usr/bin/mousepad")}));
}

void TestAssociationsDialog::keyboardReachesEveryControl()
{
    const QByteArray text
        = Head + record("PDF", "/usr/bin/evince", "pdf") + record("TXT", "/usr/bin/vi", "txt") + Marker;
    SettingsLines lines = linesOf(text);
    AssociationsDialog dialog(lines);
    QStringList asked;
    const QString edit = program(QStringLiteral("md/edit"));
    dialog.ChooseProgram = [&](const QString &caption) {
        asked << caption;
        return edit;
    };
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    // Activation can take a while to arrive, hence the retry. The list has the focus at the start,
    // so the first Tab leads to the extension field.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.List));

    // Tab goes round the controls in their order; adding is reached once an
    // extension is typed.
    const QList<QWidget *> order = {dialog.Extension,    dialog.AddButton,   dialog.ChangeButton,
                                    dialog.RemoveButton, dialog.CloseButton, dialog.List};
    // Typing in the first control on the way turns Add on before the next Tab; a disabled button
    // would be passed over and the order would not hold.
    for (QWidget *next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
        if (next == dialog.Extension)
            QTest::keyClicks(dialog.Extension, QStringLiteral("MD"));
    }

    // Down then Delete removes the second row.
    QTest::keyClick(dialog.List, Qt::Key_Down);
    // The rows are pdf and txt, and the first was selected at the start, so one Down leads to txt.
    QCOMPARE(dialog.SelectedExtension(), std::string("txt"));
    QTest::keyClick(dialog.List, Qt::Key_Delete);
    QCOMPARE(textOf(lines), Head + record("PDF", "/usr/bin/evince", "pdf") + Marker);

    // Alt+E reaches the extension field; Enter there asks for the program.
    QTest::keyClick(&dialog, Qt::Key_E, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.Extension));
    // The field still holds what was typed on the Tab round, shown as "md", so Enter has an
    // extension to ask for.
    QTest::keyClick(dialog.Extension, Qt::Key_Return);
    QCOMPARE(asked, QStringList{QStringLiteral("md に関連付けるプログラム")});
    // The new record goes below the existing one and above the marker, and its row becomes the
    // selected one.
    QCOMPARE(textOf(lines), Head + record("PDF", "/usr/bin/evince", "pdf") + record("MD", bytes(edit), "md") + Marker);
    QCOMPARE(dialog.SelectedExtension(), std::string("md"));

    // Escape closes the list.
    QTest::keyClick(dialog.List, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QVERIFY(m_reports.isEmpty());
}

// The field's Enter is the one answer: the dialog's default button (Add)
// does not take it as well once the chooser is cancelled.
void TestAssociationsDialog::enterAsksForTheProgramOnce()
{
    SettingsLines lines = linesOf(Head + Marker);
    AssociationsDialog dialog(lines);
    int asked = 0;
    dialog.ChooseProgram = [&](const QString &) {
        // An empty path stands for a cancelled chooser. The typed extension is kept then, so the
        // second Enter asks again.
        ++asked;
        return QString();
    };
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    dialog.Extension->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.Extension));
    QTest::keyClicks(dialog.Extension, QStringLiteral("md"));
    QTest::keyClick(dialog.Extension, Qt::Key_Return);
    // If the default button took the same key as well, this would be 2.
    QCOMPARE(asked, 1);
    // The keypad's Enter is a key of its own in Qt and has to behave the same, once and no more.
    QTest::keyClick(dialog.Extension, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(asked, 2);
    QVERIFY(dialog.isVisible());
    QCOMPARE(textOf(lines), Head + Marker);
}

void TestAssociationsDialog::removalTakesOlderRecordsWithIt_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("the only record") << Head + record("TXT", "/usr/bin/vi", "txt") + Marker << Head + Marker;
    // Both txt records go, the vi one at the top and the mousepad one further down. Were the older
    // one left, txt would open with vi again after the removal. The exe pair, the pdf record and
    // the line after the marker stay byte for byte.
    QTest::newRow("an older record and a hand edit around another key")
        << Head + record("TXT", "/usr/bin/vi", "txt") + "exe\r\n/opt/wine\r\n" + record("PDF", "/usr/bin/evince", "pdf")
            + record("TXT", "/usr/bin/mousepad", "txt") + Marker + "after\r\n"
        << Head + "exe\r\n/opt/wine\r\n" + record("PDF", "/usr/bin/evince", "pdf") + Marker + "after\r\n";
}

void TestAssociationsDialog::removalTakesOlderRecordsWithIt()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    SettingsLines lines = linesOf(text);
    AssociationsDialog dialog(lines);
    dialog.SelectExtension("txt");
    dialog.RemoveButton->click();
    QCOMPARE(textOf(lines), expected);
    // An empty result means that no record of the key is left to be found.
    QCOMPARE(FindProgram(lines, "txt"), std::string());
    QVERIFY(!rowsOf(dialog).join(QLatin1Char(' ')).contains(QStringLiteral("txt=")));
}

void TestAssociationsDialog::changeByDropOnARow()
{
    SettingsLines lines
        = linesOf(Head + record("PDF", "/usr/bin/evince", "pdf") + record("TXT", "/usr/bin/vi", "txt") + Marker);
    AssociationsDialog dialog(lines);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Selects the other row, so that the test can tell the row under the pointer from the selected
    // one.
    dialog.SelectExtension("pdf");

    // Onto the second row, txt's, though pdf's is selected; a file manager's
    // Move-only offer is taken as a copy too.
    const QRect txtRow = dialog.List->visualRect(dialog.List->model()->index(1, 1));
    const QString edit = program(QStringLiteral("My Editor/edit"));
    QVERIFY(dropOn(dialog.List->viewport(), txtRow.center(), {edit}, Qt::MoveAction));
    QCOMPARE(textOf(lines),
             Head + record("PDF", "/usr/bin/evince", "pdf") + record("TXT", bytes(edit), "txt") + Marker);
    QCOMPARE(rowsOf(dialog), (QStringList{QStringLiteral("pdf=/usr/bin/evince"), QStringLiteral("txt=") + edit}));

    // Below the rows, with no extension typed, a drop is refused.
    const QByteArray before = textOf(lines);
    // Three pixels above the lower edge, where the two rows do not reach.
    const QPoint below(10, dialog.List->viewport()->height() - 3);
    const QString nano = program(QStringLiteral("nano"));
    QVERIFY(!dropOn(dialog.List->viewport(), below, {nano}));
    QCOMPARE(textOf(lines), before);
    // With one typed, it adds.
    QTest::keyClicks(dialog.Extension, QStringLiteral("md"));
    QVERIFY(dropOn(dialog.List->viewport(), below, {nano}));
    // Cuts the marker off, appends the record and puts the marker back: the place where an added
    // record must land.
    QCOMPARE(textOf(lines), before.chopped(Marker.size()) + record("MD", bytes(nano), "md") + Marker);
    QVERIFY(m_reports.isEmpty());
}

void TestAssociationsDialog::changeByChoosingAProgram()
{
    // Two records of one key, to see which of them a change touches.
    SettingsLines lines
        = linesOf(Head + record("TXT", "/usr/bin/vi", "txt") + record("TXT", "/usr/bin/ed", "txt") + Marker);
    AssociationsDialog dialog(lines);
    QString answer;
    // Holds answer by reference, so the same function stands for a cancel while it is empty and
    // for a choice once it is set.
    dialog.ChooseProgram = [&](const QString &) { return answer; };
    dialog.SelectExtension("txt");

    // Cancelled: nothing changes.
    dialog.ChangeButton->click();
    QCOMPARE(textOf(lines), Head + record("TXT", "/usr/bin/vi", "txt") + record("TXT", "/usr/bin/ed", "txt") + Marker);

    // The newest record takes the program; the older one stays as it was.
    answer = program(QStringLiteral("mousepad"));
    dialog.ChangeButton->click();
    QCOMPARE(textOf(lines), Head + record("TXT", "/usr/bin/vi", "txt") + record("TXT", bytes(answer), "txt") + Marker);
    // The key is asked for in upper case here; the changed pair is the one found.
    QCOMPARE(FindProgram(lines, "TXT"), bytes(answer).toStdString());
}

void TestAssociationsDialog::addWritesWhatThePanelWrites_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("a fresh table") << Head + Marker << QByteArray();
    // The expected text comes from RecordAssociation itself, so this row holds the list to
    // whatever the panel does with a key it already has.
    QTest::newRow("a key already recorded") << Head + record("TXT", "/usr/bin/vi", "txt") + Marker << QByteArray();
    // Where the panel's record would be out of reach, the list's goes above
    // the marker.
    QTest::newRow("lines after the marker") << Head + Marker << QByteArray("\r\nafter\r\n");
}

void TestAssociationsDialog::addWritesWhatThePanelWrites()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, after);
    const QString edit = program(QStringLiteral("My Editor/edit"));

    SettingsLines panel = linesOf(text);
    // Run on a text without the lines after the marker, to get the text the list should write.
    QVERIFY(RecordAssociation(panel, QStringLiteral("txt"), bytes(edit).toStdString()));

    SettingsLines lines = linesOf(text + after);
    AssociationsDialog dialog(lines);
    dialog.ChooseProgram = [&](const QString &) { return edit; };
    QTest::keyClicks(dialog.Extension, QStringLiteral("txt"));
    dialog.AddButton->click();
    // The record ends up ahead of the marker and the lines after it follow unchanged.
    QCOMPARE(textOf(lines), textOf(panel) + after);
    // A successful add empties the field and selects the new row, unlike a cancelled or refused
    // one, which leaves the text.
    QVERIFY(dialog.Extension->text().isEmpty());
    QCOMPARE(dialog.SelectedExtension(), std::string("txt"));
}

void TestAssociationsDialog::addTakesAnyExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QByteArray>("upper");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("matches");

    // Three characters are matched against the end of a name, with no period needed; other lengths
    // are matched as the extension after a period, and the three-character records go first. The
    // hint text in the last column says so.
    QTest::newRow("three letters, lower case as the panel's")
        << QStringLiteral("TxT") << QStringLiteral("txt") << QByteArray("TXT") << QByteArray("txt")
        << QStringLiteral("末尾が txt か TXT の名前を開きます");
    QTest::newRow("a leading period is not recorded")
        << QStringLiteral(".md") << QStringLiteral(".md") << QByteArray("MD") << QByteArray("md")
        << QStringLiteral("拡張子が .md か .MD の名前を開きます（末尾 3 文字の関連付けが優先）");
    QTest::newRow("four letters") << QStringLiteral("JPEG") << QStringLiteral("jpeg") << QByteArray("JPEG")
                                  << QByteArray("jpeg")
                                  << QStringLiteral(
                                         "拡張子が .jpeg か .JPEG の名前を開きます（末尾 3 文字の関連付けが優先）");
    QTest::newRow("one letter") << QStringLiteral("c") << QStringLiteral("c") << QByteArray("C") << QByteArray("c")
                                << QStringLiteral("拡張子が .c か .C の名前を開きます（末尾 3 文字の関連付けが優先）");
    // Digits have no upper case, so the hint names one form where the others name two.
    QTest::newRow("three digits") << QStringLiteral("123") << QStringLiteral("123") << QByteArray("123")
                                  << QByteArray("123") << QStringLiteral("末尾が 123 の名前を開きます");
    // Seventeen letters are typed, a to q, and the q is not taken.
    QTest::newRow("sixteen characters and no more")
        << QStringLiteral("abcdefghijklmnopq") << QStringLiteral("abcdefghijklmnop") << QByteArray("ABCDEFGHIJKLMNOP")
        << QByteArray("abcdefghijklmnop")
        << QStringLiteral(
               "拡張子が .abcdefghijklmnop か .ABCDEFGHIJKLMNOP の名前を開きます（末尾 3 文字の関連付けが優先）");
    // The leading period is not counted towards the sixteen, so the field holds seventeen
    // characters while the key has sixteen.
    QTest::newRow("sixteen after a period")
        << QStringLiteral(".abcdefghijklmnopq") << QStringLiteral(".abcdefghijklmnop") << QByteArray("ABCDEFGHIJKLMNOP")
        << QByteArray("abcdefghijklmnop")
        << QStringLiteral(
               "拡張子が .abcdefghijklmnop か .ABCDEFGHIJKLMNOP の名前を開きます（末尾 3 文字の関連付けが優先）");
    // Seven characters are typed; the tab, the slash and the inner period are dropped and four
    // letters remain.
    QTest::newRow("no control, slash or inner period")
        << QStringLiteral("J\tP/E.G") << QStringLiteral("jpeg") << QByteArray("JPEG") << QByteArray("jpeg")
        << QStringLiteral("拡張子が .jpeg か .JPEG の名前を開きます（末尾 3 文字の関連付けが優先）");
}

void TestAssociationsDialog::addTakesAnyExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QByteArray, upper);
    QFETCH(QByteArray, key);
    QFETCH(QString, matches);
    const QString tool = program(QStringLiteral("tool"));

    SettingsLines lines = linesOf(Head + Marker);
    AssociationsDialog dialog(lines);
    dialog.ChooseProgram = [&](const QString &) { return tool; };
    QTest::keyClicks(dialog.Extension, typed);
    QCOMPARE(dialog.Extension->text(), field);
    // The list says what the key opens before it is added, and on its row.
    QCOMPARE(dialog.Matches->text(), matches);
    dialog.AddButton->click();
    QCOMPARE(textOf(lines), Head + record(upper, bytes(tool), key) + Marker);
    QCOMPARE(dialog.SelectedExtension(), key.toStdString());
    // The add has emptied the field, so the hint now speaks for the selected row and must read the
    // same as before.
    QCOMPARE(dialog.Matches->text(), matches);
    QCOMPARE(dialog.List->model()->index(0, 0).data(Qt::ToolTipRole).toString(), PlainTip(matches));
}

void TestAssociationsDialog::aPeriodAloneAddsNothing()
{
    SettingsLines lines = linesOf(Head + Marker);
    AssociationsDialog dialog(lines);
    QTest::keyClicks(dialog.Extension, QStringLiteral("."));
    QCOMPARE(dialog.Extension->text(), QStringLiteral("."));
    // Without its leading period nothing is left to record. The field still keeps the period,
    // since ".md" begins that way.
    QVERIFY(!dialog.AddButton->isEnabled());
    QVERIFY(dialog.Matches->text().isEmpty());
}

void TestAssociationsDialog::aKeyReadAsTheMarkerIsRefusedWithABox()
{
    const QString tool = program(QStringLiteral("tool"));
    const QByteArray before = Head + record("TXT", "/usr/bin/vi", "txt") + Marker;
    SettingsLines lines = linesOf(before);
    AssociationsDialog dialog(lines);
    dialog.ChooseProgram = [&](const QString &) { return tool; };
    // In upper case this is the marker's own text. Recorded as a key it would end the table at
    // that line, and the records below it would no longer be read.
    QTest::keyClicks(dialog.Extension, QStringLiteral("Data End"));
    QCOMPARE(dialog.Extension->text(), QStringLiteral("data end"));
    dialog.AddButton->click();
    QCOMPARE(m_reports,
             QStringList{QStringLiteral("「DATA END」は表の終わりを示す行なので、拡張子として登録できません.")});
    QCOMPARE(textOf(lines), before);
    // A refusal leaves the typed text where it was, so it can be corrected.
    QCOMPARE(dialog.Extension->text(), QStringLiteral("data end"));
}

void TestAssociationsDialog::whatCannotStartIsRefusedWithABox_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("refused");

    // A desktop entry that names a URL and no program, so nothing in it can be started with a
    // file.
    const QByteArray link = "[Desktop Entry]\nType=Link\nURL=https://example.org/\n";
    const QByteArray application = "[Desktop Entry]\nType=Application\nName=Edit\nExec=sh %F\n";
    QTest::newRow("a document added") << QStringLiteral("add") << QStringLiteral("notes.md") << QByteArray("x") << true;
    QTest::newRow("a document dropped below the rows")
        << QStringLiteral("drop below") << QStringLiteral("photo.jpeg") << QByteArray("x") << true;
    QTest::newRow("a link entry chosen for a row")
        << QStringLiteral("change") << QStringLiteral("site.desktop") << link << true;
    // The empty file name tells the test to create nothing and use a path that does not exist.
    QTest::newRow("a missing file dropped on a row")
        << QStringLiteral("drop on row") << QString() << QByteArray() << true;
    // The file gets no execute permission, so it is accepted for being an application entry.
    QTest::newRow("an application entry added")
        << QStringLiteral("add") << QStringLiteral("edit.desktop") << application << false;
    QTest::newRow("an application entry dropped on a row")
        << QStringLiteral("drop on row") << QStringLiteral("edit.desktop") << application << false;
}

void TestAssociationsDialog::whatCannotStartIsRefusedWithABox()
{
    QFETCH(QString, how);
    QFETCH(QString, file);
    QFETCH(QByteArray, text);
    QFETCH(bool, refused);
    const QString path = m_dir->filePath(file.isEmpty() ? QStringLiteral("missing") : file);
    if (!file.isEmpty()) {
        // Closes at the end of this block, so the text is on disk before the dialog looks at the
        // file.
        QFile made(path);
        QVERIFY(made.open(QIODevice::WriteOnly));
        made.write(text);
    }

    const QByteArray before = Head + record("TXT", "/usr/bin/vi", "txt") + Marker;
    SettingsLines lines = linesOf(before);
    AssociationsDialog dialog(lines);
    dialog.ChooseProgram = [&](const QString &) { return path; };
    // The rows need a layout before visualRect and the drops below can work with positions.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect row = dialog.List->visualRect(dialog.List->model()->index(0, 1));
    const QPoint below(10, dialog.List->viewport()->height() - 3);
    if (how == QStringLiteral("add")) {
        QTest::keyClicks(dialog.Extension, QStringLiteral("md"));
        dialog.AddButton->click();
    } else if (how == QStringLiteral("change")) {
        // No row is selected by hand: the dialog starts with its first row, txt, selected.
        dialog.ChangeButton->click();
    } else if (how == QStringLiteral("drop on row")) {
        // The drop itself is accepted in the refused cases too; the refusal shows in the report
        // and the unchanged text.
        QVERIFY(dropOn(dialog.List->viewport(), row.center(), {path}));
    } else {
        QTest::keyClicks(dialog.Extension, QStringLiteral("md"));
        QVERIFY(dropOn(dialog.List->viewport(), below, {path}));
    }

    if (refused) {
        QCOMPARE(m_reports,
                 QStringList{QStringLiteral("%1 は実行できるファイルでもアプリケーションの起動ファイル "
                                            "(.desktop) でもないので、登録しませんでした.")
                                 .arg(path)});
        QCOMPARE(textOf(lines), before);
    } else {
        QVERIFY(m_reports.isEmpty());
        // Adding records the typed md, while a drop on the row changes txt.
        QCOMPARE(FindProgram(lines, how == QStringLiteral("add") ? "md" : "txt"), bytes(path).toStdString());
    }
}

void TestAssociationsDialog::programWithLineBreakIsReportedAndChangesNothing()
{
    const QByteArray text = Head + record("TXT", "/usr/bin/vi", "txt") + Marker;
    SettingsLines lines = linesOf(text);
    AssociationsDialog dialog(lines);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect row = dialog.List->visualRect(dialog.List->model()->index(0, 1));
    // Written as it is, the second half of this name would be a marker line in the middle of the
    // table. No such file exists, yet the report is about the line break, so that check comes
    // before the one for a program that can start.
    QVERIFY(dropOn(dialog.List->viewport(), row.center(), {QStringLiteral("/tmp/evil\nDATA END")}));
    QCOMPARE(m_reports, QStringList{QStringLiteral("改行を含むファイル名は登録できません.")});
    QCOMPARE(textOf(lines), text);
}

void TestAssociationsDialog::editsThroughTheMenuAreSavedAtClose()
{
    QFile file(m_dir->filePath(QStringLiteral("pelmoru.dat")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Head + record("TXT", "/usr/bin/vi", "txt") + record("PDF", "/usr/bin/evince", "pdf") + Marker);
    // The text must be on disk before the form is made, and the same QFile is opened again for
    // reading at the end.
    file.close();

    RecordingStarter starter;
    RecordingClipboard clipboard;
    TForm1 form(starter, clipboard);
    form.show();
    QStringList shown;
    // Queued before the trigger, which stays in the dialog's modal loop until the last click here
    // closes it.
    QTimer::singleShot(0, &form, [&] {
        auto *dialog = qobject_cast<AssociationsDialog *>(QApplication::activeModalWidget());
        // With no dialog found, shown stays empty and the comparison after the trigger fails.
        if (dialog == nullptr)
            return;
        shown = rowsOf(*dialog);
        dialog->SelectExtension("txt");
        dialog->RemoveButton->click();
        dialog->CloseButton->click();
    });
    form.AssociationList1->trigger();
    // Taken before the removal, so txt is still among the rows.
    QCOMPARE(shown, (QStringList{QStringLiteral("pdf=/usr/bin/evince"), QStringLiteral("txt=/usr/bin/vi")}));

    // Closing the form writes the file. The edit was made in the dialog's lines, so this shows
    // that the form and the list work on the same settings.
    QVERIFY(form.close());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The two numbers of Head are replaced by the form's position, y before x, and the txt record
    // is gone.
    QCOMPARE(file.readAll(),
             QByteArray("nomal\r\n") + QByteArray::number(form.y()) + "\r\n" + QByteArray::number(form.x()) + "\r\n"
                 + record("PDF", "/usr/bin/evince", "pdf") + Marker);
    QVERIFY(m_reports.isEmpty());
}

// The widgets need a QApplication, which this main function provides.
QTEST_MAIN(TestAssociationsDialog)
#include "tst_associations_dialog.moc"
