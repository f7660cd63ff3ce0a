/*
 * Drives the program chooser, first alone and then from the association list that opens it. Before
 * each test init builds a temporary XDG data tree of known desktop entries, and cleanup takes it
 * down again. The tests on the chooser alone wait for Listed() and read the rows through the
 * list's model. The tests through AssociationsDialog queue their actions with onChooser first and
 * click Add or Change second, because that click opens the modal chooser; afterwards they look at
 * the SettingsLines the dialog edits.
 */
#include "tests/testbytes.h"
#include "settings/associations.h"
#include "settings/settingslines.h"
#include "ui/applicationchooser.h"
#include "ui/associationsdialog.h"
#include "ui/errorreport.h"
#include "ui/plaintext.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

const QByteArray Head = "nomal\r\n177\r\n322\r\n";
const QByteArray Marker = QByteArray::fromStdString(std::string(DataEnd) + "\r\n");
// Tags, an entity and an image reference, which rich text would interpret; as a name and as typed
// filter text they have to stay plain characters.
const QString Hostile = QStringLiteral("<b>Bold</b> &amp; <img src=\"/etc/passwd\">");

// Reads the view's model, so rows the filter has taken out are missing here too.
QStringList rowsOf(const ApplicationChooser &chooser)
{
    QStringList rows;
    const QAbstractItemModel *model = chooser.List->model();
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString();
    return rows;
}

// Runs act on the chooser the association list opens, once its list is read.
void onChooser(const std::function<void(ApplicationChooser &)> &act)
{
    // The zero timer fires once an event loop runs, which is the modal chooser's after the click.
    // So onChooser is called before the click, and act is captured by value because the parameter
    // is gone by then.
    QTimer::singleShot(0, [act] {
        // The cast gives null when the active modal window is not a chooser; QVERIFY then leaves
        // this lambda, not the test function.
        auto *chooser = qobject_cast<ApplicationChooser *>(QApplication::activeModalWidget());
        QVERIFY(chooser != nullptr);
        QTRY_VERIFY(chooser->Listed());
        act(*chooser);
    });
}

} // namespace

class TestApplicationChooser : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void offersShownApplicationsByName_data();
    void offersShownApplicationsByName();
    void typingNarrowsTheList_data();
    void typingNarrowsTheList();
    void choosingRecordsTheEntrysPath_data();
    void choosingRecordsTheEntrysPath();
    void otherProgramOpensWhereProgramsLive();
    void cancelRecordsNothing();

private:
    QString entry(const QString &name, const QByteArray &text);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_editor;
    QString m_hostile;
    QStringList m_reports;
};

// Needs share/applications to exist, which init sees to before its first call. A failed write ends
// the whole run through qFatal, since QVERIFY cannot be used in a function that returns a value.
QString TestApplicationChooser::entry(const QString &name, const QByteArray &text)
{
    const QString path = m_dir->filePath(QStringLiteral("share/applications/") + name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestApplicationChooser::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("share/applications")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("home")));
    // Both variables point into the temporary folder, so that applications installed on the
    // machine do not get into the rows.
    qputenv("XDG_DATA_HOME", m_dir->filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_DATA_DIRS", m_dir->filePath(QStringLiteral("share")).toUtf8());
    m_editor = entry(QStringLiteral("org.example.Editor.desktop"),
                     "[Desktop Entry]\nType=Application\nName=Text Editor\nName[ja]=テキストエディタ\n"
                     "Exec=editor %F\nIcon=accessories-text-editor\n");
    // '<' sorts before 'T', so this entry is row 0 in the tests below.
    m_hostile = entry(QStringLiteral("hostile.desktop"),
                      "[Desktop Entry]\nType=Application\nName=" + Hostile.toUtf8() + "\nExec=x\n");
    // Its name contains "helper", which typingNarrowsTheList types to show that NoDisplay holds.
    // The entry after it is given its length, 2 + 14 + 3 = 19 bytes, because its leading NUL would
    // otherwise end the string at once.
    entry(QStringLiteral("settings-helper.desktop"),
          "[Desktop Entry]\nType=Application\nName=Settings Helper\nExec=x\nNoDisplay=true\n");
    // A broken file among them is passed over.
    entry(QStringLiteral("broken.desktop"), QByteArray("\0\xff[Desktop Entry\n\n=", 19));
    m_reports.clear();
    SetErrorReporter([this](const QString &text) { m_reports << text; });
}

void TestApplicationChooser::cleanup()
{
    // The reporter holds a pointer to this object, so it is taken back after each test.
    SetErrorReporter({});
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
    m_dir.reset();
}

void TestApplicationChooser::offersShownApplicationsByName_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("english") << QString() << QStringList{Hostile, QStringLiteral("Text Editor")};
    // The entry has no name for ja_JP itself, so the one for ja is used; the hostile entry has no
    // translation and keeps its only Name.
    QTest::newRow("japanese") << QStringLiteral("ja_JP") << QStringList{Hostile, QStringLiteral("テキストエディタ")};
}

void TestApplicationChooser::offersShownApplicationsByName()
{
    QFETCH(QString, language);
    QFETCH(QStringList, rows);
    ApplicationChooser chooser(QStringLiteral("txt"), language);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    QTRY_VERIFY(chooser.Listed());

    QCOMPARE(rowsOf(chooser), rows);
    // A name is text, whatever it holds; its tooltip is the entry's path.
    const QModelIndex hostile = chooser.List->model()->index(0, 0);
    QCOMPARE(hostile.data(Qt::ToolTipRole).toString(), PlainTip(m_hostile));
    QCOMPARE(chooser.OtherButton->text(), QStringLiteral("その他のプログラム(&O)..."));
    QVERIFY(chooser.Filter->hasFocus());
    // A choice can be made at once, without clicking a row first.
    QVERIFY(chooser.ChooseButton->isEnabled());
}

void TestApplicationChooser::typingNarrowsTheList_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("part of a name, any case") << QStringLiteral("EDIT") << QStringList{QStringLiteral("Text Editor")};
    // Only the file name org.example.Editor.desktop contains this, not the name shown in the row.
    QTest::newRow("the entry's id") << QStringLiteral("org.example") << QStringList{QStringLiteral("Text Editor")};
    QTest::newRow("markup typed is text") << QStringLiteral("<b>") << QStringList{Hostile};
    QTest::newRow("a hidden entry stays hidden") << QStringLiteral("helper") << QStringList();
    QTest::newRow("nothing typed") << QString() << QStringList{Hostile, QStringLiteral("Text Editor")};
}

void TestApplicationChooser::typingNarrowsTheList()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, rows);
    ApplicationChooser chooser(QStringLiteral("txt"), QString());
    chooser.show();
    // Typing waits until the entries are read, so that the rows compared are what the filter left
    // of a full list.
    QTRY_VERIFY(chooser.Listed());

    QTest::keyClicks(chooser.Filter, typed);
    QCOMPARE(rowsOf(chooser), rows);
    // With no row left there is nothing to choose, so the button goes off; the "helper" row checks
    // that case.
    QCOMPARE(chooser.ChooseButton->isEnabled(), !rows.isEmpty());
}

void TestApplicationChooser::choosingRecordsTheEntrysPath_data()
{
    // Add takes its extension from the field, change from the selected row; the rest of the way is
    // the same.
    QTest::addColumn<bool>("change");
    QTest::newRow("add") << false;
    QTest::newRow("change") << true;
}

// The association list's Add and Change open the chooser; what is typed
// narrows it, Enter chooses, and the entry's path is the program recorded.
void TestApplicationChooser::choosingRecordsTheEntrysPath()
{
    QFETCH(bool, change);
    // A record is four lines: upper-case key, program, lower-case key, program. This one gives the
    // change case a row; the add case records log next to it.
    SettingsLines lines = linesOf(Head + "TXT\r\n/bin/old\r\ntxt\r\n/bin/old\r\n" + Marker);
    AssociationsDialog dialog(lines);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    onChooser([](ApplicationChooser &chooser) {
        QTest::keyClicks(chooser.Filter, QStringLiteral("edit"));
        // "edit" has left one row, Text Editor, and Enter in the filter field chooses it without
        // moving the focus to the list.
        QTest::keyClick(chooser.Filter, Qt::Key_Return);
    });
    if (change) {
        dialog.SelectExtension("txt");
        QTest::mouseClick(dialog.ChangeButton, Qt::LeftButton);
    } else {
        QTest::keyClicks(dialog.Extension, QStringLiteral("log"));
        QTest::mouseClick(dialog.AddButton, Qt::LeftButton);
    }

    // The table holds names as the bytes used on disk, so the QString path is encoded before it is
    // compared.
    const std::string program = QFile::encodeName(m_editor).toStdString();
    QCOMPARE(FindProgram(lines, change ? "txt" : "log"), program);
    QVERIFY(m_reports.isEmpty());
}

void TestApplicationChooser::otherProgramOpensWhereProgramsLive()
{
    SettingsLines lines = linesOf(Head + Marker);
    AssociationsDialog dialog(lines);
    dialog.show();
    // A program that can start: registration takes nothing else.
    const QString program = m_dir->filePath(QStringLiteral("my editor"));
    QFile programFile(program);
    QVERIFY(programFile.open(QIODevice::WriteOnly) && programFile.write("#!/bin/sh\n") > 0);
    programFile.close();
    QVERIFY(programFile.setPermissions(programFile.permissions() | QFile::ExeOwner));
    QStringList asked;
    onChooser([&asked, program](ApplicationChooser &chooser) {
        // Stands in for the file dialog. Each call appends two strings, so asked.size() is 2 in
        // the first call, which returns nothing, and 4 in the second, which returns the program.
        chooser.ChooseFile = [&asked, program](const QString &caption, const QString &folder) {
            asked << caption << folder;
            // The first time the file dialog is left without a choice.
            return asked.size() > 2 ? program : QString();
        };
        // Leaving the file dialog without a choice has to keep the chooser open; the second click
        // then records the program.
        QTest::mouseClick(chooser.OtherButton, Qt::LeftButton);
        QVERIFY(chooser.isVisible());
        QTest::mouseClick(chooser.OtherButton, Qt::LeftButton);
    });
    QTest::keyClicks(dialog.Extension, QStringLiteral("md"));
    QTest::mouseClick(dialog.AddButton, Qt::LeftButton);

    // Only the first call's caption and folder are compared.
    QCOMPARE(asked.mid(0, 2), (QStringList{QStringLiteral("md に関連付けるプログラム"), QStringLiteral("/usr/bin")}));
    QCOMPARE(FindProgram(lines, "md"), QFile::encodeName(program).toStdString());
}

void TestApplicationChooser::cancelRecordsNothing()
{
    SettingsLines lines = linesOf(Head + Marker);
    const std::string before = lines.Text();
    AssociationsDialog dialog(lines);
    dialog.show();
    onChooser([](ApplicationChooser &chooser) { QTest::mouseClick(chooser.CancelButton, Qt::LeftButton); });
    QTest::keyClicks(dialog.Extension, QStringLiteral("log"));
    QTest::mouseClick(dialog.AddButton, Qt::LeftButton);
    QCOMPARE(lines.Text(), before);
    // The typed extension survives the cancel, so the user can try again without retyping it.
    QCOMPARE(dialog.Extension->text(), QStringLiteral("log"));
}

// Makes the QApplication the widgets need. The moc file is included below because the Q_OBJECT
// class is defined in a source file, not in a header.
QTEST_MAIN(TestApplicationChooser)
#include "tst_applicationchooser.moc"
