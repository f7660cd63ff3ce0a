/*
 * Runs the application chooser against a few desktop entries written to a temporary folder, by
 * itself and as opened from the association list. init() points the XDG variables at that folder
 * before a chooser is made, so the rows depend on the test's own files. The list is read away from
 * the user interface, so tests wait for Listed() before they look at rows or type. Those that go
 * through AssociationsDialog queue their steps with onChooser() before the click on Add or Change,
 * because that click returns when the chooser has closed.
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

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The three lines that stand before the association records in a settings text; records or the
// marker follow directly.
const QByteArray Head = "nomal\r\n177\r\n322\r\n";
const QByteArray Marker = QByteArray::fromStdString(std::string(DataEnd) + "\r\n");
// Read as rich text this would lose its tags and show a bare ampersand, so a row equal to it
// proves the name was taken literally. Its "<" also sorts ahead of letters, which puts it in row
// 0.
const QString Hostile = QStringLiteral("<b>Bold</b> &amp; <img src=\"/etc/passwd\">");

// Goes through the view's model, so the rows come filtered and in the order shown.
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
    // A zero timer fires once an event loop runs. The click that follows opens the chooser and
    // stays in its modal loop, where the timer finds it as the active modal widget. Queued after
    // that click, the steps would come too late.
    QTimer::singleShot(0, [act] {
        auto *chooser = qobject_cast<ApplicationChooser *>(QApplication::activeModalWidget());
        // A failed check returns from this lambda alone; the test function that queued it carries
        // on.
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
    void narrowingMakesTheFirstMatchCurrent();
    void rowsOfOneNameTellTheirFiles();
    void closingNeverWaitsForTheRead();
    void choosingRecordsTheEntrysPath_data();
    void choosingRecordsTheEntrysPath();
    void otherProgramOpensWhereProgramsLive();
    void cancelRecordsNothing();

private:
    // Writes a desktop entry into the share folder and returns its full path, the value the
    // chooser should give for it.
    QString entry(const QString &name, const QByteArray &text);

    // Made anew by init() for each test and each data row, so an entry added by one test is not
    // seen by the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_editor;
    QString m_hostile;
    QString m_pad;
    QStringList m_reports;
};

QString TestApplicationChooser::entry(const QString &name, const QByteArray &text)
{
    const QString path = m_dir->filePath(QStringLiteral("share/applications/") + name);
    QFile file(path);
    // qFatal ends the run because QVERIFY returns without a value and cannot stand in a function
    // that returns a string. The file closes as it goes out of scope, so its bytes are written out
    // before a chooser reads them.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestApplicationChooser::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("share/applications")));
    // Stays empty: as XDG_DATA_HOME it keeps the entries of whoever runs the test out of the list.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("home")));
    qputenv("XDG_DATA_HOME", m_dir->filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_DATA_DIRS", m_dir->filePath(QStringLiteral("share")).toUtf8());
    m_editor = entry(QStringLiteral("org.example.Editor.desktop"),
                     "[Desktop Entry]\nType=Application\nName=Text Editor\nName[ja]=テキストエディタ\n"
                     "Exec=sh %F\nIcon=accessories-text-editor\n");
    m_hostile = entry(QStringLiteral("hostile.desktop"),
                      "[Desktop Entry]\nType=Application\nName=" + Hostile.toUtf8() + "\nExec=sh\n");
    // Hidden by NoDisplay, though its name and its file name would both match "helper".
    entry(QStringLiteral("settings-helper.desktop"),
          "[Desktop Entry]\nType=Application\nName=Settings Helper\nExec=sh\nNoDisplay=true\n");
    // Neither "writer" nor "jotter" is in the name or the file name, so a match on them must come
    // from GenericName or Keywords.
    m_pad = entry(QStringLiteral("org.example.Pad.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Mousepad\nGenericName=Simple Writer\n"
                  "Keywords=notes;jotter;\nExec=sh %U\n");
    // Starts with the whole name of the other editor, so a filter can find both while their names
    // still differ.
    entry(QStringLiteral("org.example.Pad.Settings.desktop"),
          "[Desktop Entry]\nType=Application\nName=Text Editor Settings\nExec=sh\n");
    // A broken file among them is passed over.
    entry(QStringLiteral("broken.desktop"), QByteArray("\0\xff[Desktop Entry\n\n=", 19));
    m_reports.clear();
    // The reporter holds this object, so cleanup() has to take it off again.
    SetErrorReporter([this](const QString &text) { m_reports << text; });
}

void TestApplicationChooser::cleanup()
{
    SetErrorReporter({});
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
    m_dir.reset();
}

void TestApplicationChooser::offersShownApplicationsByName_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("rows");

    const QStringList others{QStringLiteral("Mousepad"), QStringLiteral("Text Editor Settings")};
    QTest::newRow("english") << QString() << QStringList{Hostile, others[0], QStringLiteral("Text Editor"), others[1]};
    // In Japanese the editor moves from third place to last, since katakana sort after the Latin
    // names. The other entries have no Name[ja] and keep their plain Name.
    QTest::newRow("japanese") << QStringLiteral("ja_JP")
                              << QStringList{Hostile, others[0], others[1], QStringLiteral("テキストエディタ")};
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
    QVERIFY(chooser.ChooseButton->isEnabled());
}

void TestApplicationChooser::typingNarrowsTheList_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("rows");

    const QString editor = QStringLiteral("Text Editor");
    const QString settings = QStringLiteral("Text Editor Settings");
    const QString pad = QStringLiteral("Mousepad");
    QTest::newRow("part of a name, any case") << QStringLiteral("EDIT") << QStringList{editor, settings};
    // The ids of both Pad entries go on with "P" here, so the letter after the last period
    // decides.
    QTest::newRow("the entry's id") << QStringLiteral("org.example.E") << QStringList{editor};
    QTest::newRow("the generic name") << QStringLiteral("writer") << QStringList{pad};
    QTest::newRow("a keyword") << QStringLiteral("jotter") << QStringList{pad};
    QTest::newRow("markup typed is text") << QStringLiteral("<b>") << QStringList{Hostile};
    // This is also the row where the Choose button must be off, as there is nothing to choose.
    QTest::newRow("a hidden entry stays hidden") << QStringLiteral("helper") << QStringList();
    QTest::newRow("nothing typed") << QString() << QStringList{Hostile, pad, editor, settings};
}

void TestApplicationChooser::typingNarrowsTheList()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, rows);
    ApplicationChooser chooser(QStringLiteral("txt"), QString());
    chooser.show();
    QTRY_VERIFY(chooser.Listed());

    // The keys arrive one at a time, so the filter passes through E, ED and EDI before EDIT. An
    // empty text sends no key and leaves the full list.
    QTest::keyClicks(chooser.Filter, typed);
    QCOMPARE(rowsOf(chooser), rows);
    QCOMPARE(chooser.ChooseButton->isEnabled(), !rows.isEmpty());
}

// After every change of the filter its first match is the row Enter chooses,
// never a row current from before that no longer matches.
void TestApplicationChooser::narrowingMakesTheFirstMatchCurrent()
{
    ApplicationChooser chooser(QStringLiteral("txt"), QString());
    chooser.show();
    QTRY_VERIFY(chooser.Listed());

    QTest::keyClicks(chooser.Filter, QStringLiteral("text"));
    // The key goes to the filter field, yet it moves the list's current row from Text Editor to
    // Text Editor Settings.
    QTest::keyClick(chooser.Filter, Qt::Key_Down);
    QCOMPARE(chooser.List->currentIndex().data().toString(), QStringLiteral("Text Editor Settings"));
    // With the text selected the next key replaces it, so the filter goes from "text" to "p"
    // without being empty in between.
    chooser.Filter->selectAll();
    // "pad" is also part of the id org.example.Pad.Settings, the entry that was current until now.
    // Mousepad must become current all the same, being the first match.
    QTest::keyClicks(chooser.Filter, QStringLiteral("pad"));
    QCOMPARE(chooser.List->currentIndex().data().toString(), QStringLiteral("Mousepad"));
    chooser.Filter->selectAll();
    QTest::keyClicks(chooser.Filter, QStringLiteral("e"));
    QCOMPARE(chooser.List->currentIndex().row(), 0);
    // Extends the filter to "ettings", which fits Text Editor Settings alone; Settings Helper is
    // hidden.
    QTest::keyClicks(chooser.Filter, QStringLiteral("ttings"));
    QCOMPARE(chooser.List->currentIndex().data().toString(), QStringLiteral("Text Editor Settings"));
    chooser.Filter->selectAll();
    QTest::keyClicks(chooser.Filter, QStringLiteral("mouse"));
    QTest::keyClick(chooser.Filter, Qt::Key_Return);
    QCOMPARE(chooser.Program(), m_pad);
}

void TestApplicationChooser::rowsOfOneNameTellTheirFiles()
{
    entry(QStringLiteral("other-editor.desktop"), "[Desktop Entry]\nType=Application\nName=Text Editor\nExec=sh\n");
    ApplicationChooser chooser(QStringLiteral("txt"), QString());
    chooser.show();
    QTRY_VERIFY(chooser.Listed());
    QTest::keyClicks(chooser.Filter, QStringLiteral("editor"));
    const QStringList rows = rowsOf(chooser);
    QCOMPARE(rows.size(), 3);
    // A name shared by two entries is followed by the file name in brackets; a name of its own
    // stays bare, as the third row shows.
    QVERIFY(rows.contains(QStringLiteral("Text Editor (org.example.Editor.desktop)")));
    QVERIFY(rows.contains(QStringLiteral("Text Editor (other-editor.desktop)")));
    QVERIFY(rows.contains(QStringLiteral("Text Editor Settings")));
}

// A folder on a file system that stops answering: the reading is held in
// the open() of a FIFO until the test writes to it. Closing the chooser
// waits for none of it; the reading is told to stop and ends on its own.
void TestApplicationChooser::closingNeverWaitsForTheRead()
{
    const QByteArray fifo = QFile::encodeName(m_dir->filePath(QStringLiteral("held")));
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    // Opening a FIFO for writing waits in turn for a reader, so this meets the reading even if its
    // thread has not reached open() yet. The path is copied because the watchdog may run this on
    // its own thread.
    const auto unblock = [fifo] {
        const int writer = ::open(fifo.constData(), O_WRONLY | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
    };
    std::atomic<bool> closed{false};
    std::promise<void> released;
    // Should the closing wait after all, the test still ends, and fails.
    std::thread watchdog([&released, unblock] {
        // On a timeout the reading goes on while closed is still false, so closedFirst comes out
        // false and the test fails instead of hanging.
        if (released.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::timeout)
            unblock();
    });
    // What the reading thread saw, handed over through the promise so that the test reads it after
    // it is complete.
    struct Read
    {
        bool closedFirst = false;
        bool stopped = false;
        std::size_t listed = 0;
        QThread *thread = nullptr;
    };
    std::promise<Read> ended;
    // On the heap, so that the test picks the moment of its destruction. The reading outlives it
    // and uses the test's locals by reference, which is why the test must wait for the promise
    // before it returns.
    auto *chooser = new ApplicationChooser(QStringLiteral("txt"), [&](const std::atomic<bool> &stop) {
        const int reader = ::open(fifo.constData(), O_RDONLY | O_CLOEXEC);
        if (reader >= 0)
            ::close(reader);
        // Both flags are taken as soon as open() lets go, before the listing can use up time.
        Read read{closed.load(), stop.load(), 0, QThread::currentThread()};
        std::vector<InstalledApplication> applications = InstalledApplications(QString(), &stop);
        read.listed = applications.size();
        ended.set_value(read);
        return applications;
    });
    chooser->show();
    QVERIFY(QTest::qWaitForWindowExposed(chooser));
    QTest::keyClick(chooser, Qt::Key_Escape);
    QVERIFY(!chooser->isVisible());
    delete chooser;
    // Set after the destructor has returned: a destructor that waited for the reading would leave
    // this false when the FIFO opens.
    closed = true;
    unblock();
    released.set_value();
    watchdog.join();

    std::future<Read> done = ended.get_future();
    QCOMPARE(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const Read read = done.get();
    QVERIFY(read.closedFirst);
    QVERIFY(read.stopped);
    // Told to stop, the reading reads no file.
    QCOMPARE(read.listed, std::size_t(0));
    // The thread has to go away without the chooser that started it; waiting here runs the event
    // loop until it is destroyed.
    QSignalSpy gone(read.thread, &QObject::destroyed);
    QTRY_COMPARE(gone.count(), 1);
}

void TestApplicationChooser::choosingRecordsTheEntrysPath_data()
{
    QTest::addColumn<bool>("change");
    QTest::newRow("add") << false;
    QTest::newRow("change") << true;
}

// The association list's Add and Change open the chooser; what is typed
// narrows it, Enter chooses, and the entry's path is the program recorded.
void TestApplicationChooser::choosingRecordsTheEntrysPath()
{
    QFETCH(bool, change);
    SettingsLines lines = linesOf(Head + "TXT\r\n/bin/old\r\ntxt\r\n/bin/old\r\n" + Marker);
    AssociationsDialog dialog(lines);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    onChooser([](ApplicationChooser &chooser) {
        // Part of the id org.example.Editor and of no name, so Enter takes the entry found by its
        // id.
        QTest::keyClicks(chooser.Filter, QStringLiteral("example.edit"));
        QTest::keyClick(chooser.Filter, Qt::Key_Return);
    });
    if (change) {
        dialog.SelectExtension("txt");
        QTest::mouseClick(dialog.ChangeButton, Qt::LeftButton);
    } else {
        QTest::keyClicks(dialog.Extension, QStringLiteral("log"));
        QTest::mouseClick(dialog.AddButton, Qt::LeftButton);
    }

    // The click has returned, so the chooser is closed and the record made. The table holds paths
    // as file system bytes, hence the encoding.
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
        chooser.ChooseFile = [&asked, program](const QString &caption, const QString &folder) {
            // Two strings are noted per call: the size is 2 after the first, which answers with
            // nothing, and 4 after the second, which answers with the program.
            asked << caption << folder;
            // The first time the file dialog is left without a choice.
            return asked.size() > 2 ? program : QString();
        };
        QTest::mouseClick(chooser.OtherButton, Qt::LeftButton);
        // Leaving the file dialog without a choice returns to the chooser, so the button can be
        // pressed again.
        QVERIFY(chooser.isVisible());
        QTest::mouseClick(chooser.OtherButton, Qt::LeftButton);
    });
    QTest::keyClicks(dialog.Extension, QStringLiteral("md"));
    QTest::mouseClick(dialog.AddButton, Qt::LeftButton);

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
    // The typed extension stays in the field after a cancel, so Add can be tried again.
    QCOMPARE(dialog.Extension->text(), QStringLiteral("log"));
}

// Makes the main function with a QApplication, which the widgets need. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestApplicationChooser)
#include "tst_applicationchooser.moc"
