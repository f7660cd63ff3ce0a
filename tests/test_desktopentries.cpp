/*
 * Checks the reading of desktop entries in three steps: the keys of one file, the programs an
 * entry needs, and the list of applications from the XDG data folders. The lower two answer with 0
 * or an errno value, while ReadDesktopEntry gives no value for whatever should not be offered.
 * Entries are written to temporary folders, but programs such as sh are looked for on the machine
 * that runs the tests. FIFOs named like entries make sure that reading a folder cannot hang.
 */
#include "tests/testbytes.h"
#include "tests/testrows.h"
#include "actions/desktopentries.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Opening a file makes no folders, so everything before the last "/" is made first.
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// ReadDesktopEntryFile: the one reader of every entry --------------------------

struct KeysRow
{
    const char *name;
    std::string text;
    // 0 or an errno value: ENOEXEC for text that is no desktop entry, EFBIG for a file over the
    // limit.
    int error;
    std::string type;
    bool hidden;
    std::string exec;
    bool dbusActivatable;
};

void PrintTo(const KeysRow &row, std::ostream *os)
{
    *os << escaped(row.text);
}

class EntryKeys : public testing::TestWithParam<KeysRow>
{
};

TEST_P(EntryKeys, OfTheMainGroupOnly)
{
    const KeysRow &row = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("e.desktop"));
    ASSERT_TRUE(writeFile(path, QByteArray::fromStdString(row.text)));
    ::DesktopEntry keys;
    // The keys are compared after a failure too: a refused file has to leave type and exec empty,
    // even when its beginning could be read.
    EXPECT_EQ(ReadDesktopEntryFile(QFile::encodeName(path).toStdString(), QString(), keys), row.error);
    EXPECT_EQ(keys.type, row.type);
    EXPECT_EQ(keys.hidden, row.hidden);
    EXPECT_EQ(keys.exec, row.exec);
    EXPECT_EQ(keys.dbusActivatable, row.dbusActivatable);
}

// In the file the escapes row has two backslashes and "s", then "\s": the pair gives one backslash
// and "\s" a blank, while "%%" stays doubled because it belongs to the reading of Exec. A hidden
// entry is read without an error, so leaving it out is up to the caller. The binary row gives its
// length, as the text would otherwise end at the first zero byte, and "\x7f" is a literal of its
// own because the "E" after it would count as a hexadecimal digit.
INSTANTIATE_TEST_SUITE_P(desktopentries, EntryKeys,
    testing::Values(
        KeysRow{"AnApplication", "[Desktop Entry]\nType=Application\nName=Edit\nExec=edit %F\n", 0, "Application",
                false, "edit %F", false},
        KeysRow{"BlanksAroundTheSignAndCrLf", "# made by hand\r\n[Desktop Entry]\r\nType = Application\r\nExec = e\r\n",
                0, "Application", false, "e", false},
        KeysRow{"HiddenMeansDeleted", "[Desktop Entry]\nType=Application\nExec=e\nHidden=true\n", 0, "Application",
                true, "e", false},
        KeysRow{"EscapesAreResolved", "[Desktop Entry]\nType=Application\nExec=e \\\\s\\s%%f\n", 0, "Application",
                false, "e \\s %%f", false},
        KeysRow{"KeysOfAnotherGroupAreNotRead",
                "[Desktop Entry]\nType=Application\nDBusActivatable=true\n[Desktop Action new]\nExec=e --new\n", 0,
                "Application", false, "", true},
        // GIO reads no entry whose first group is another.
        KeysRow{"AnotherGroupFirst", "[Desktop Action new]\nExec=e --new\n[Desktop Entry]\nType=Application\nExec=e\n",
                ENOEXEC, "", false, "", false},
        KeysRow{"KeysBeforeTheGroup", "Type=Application\nExec=e\n[Desktop Entry]\nName=x\n", ENOEXEC, "", false, "",
                false},
        KeysRow{"LocalisedKeysAreOtherKeys", "[Desktop Entry]\nType[de]=Application\nExec[ja]=e\n", 0, "", false, "",
                false},
        KeysRow{"NotAnEntryAtAll", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), ENOEXEC, "", false, "", false},
        KeysRow{"TooLarge", "[Desktop Entry]\nType=Application\n" + std::string(MostDesktopEntryBytes, '#'), EFBIG, "",
                false, "", false}),
    rowName<KeysRow>);

// What GIO checks of an entry's programs, and how many names one start takes.
struct ProgramRow
{
    const char *name;
    std::string exec;
    std::string tryExec;
    int error;
    // The program that was not found, as the entry writes it. It stays empty for other errors,
    // such as an unbalanced quote.
    std::string missing;
    // False as soon as the command has "%F" or "%U", which take all names in one start. With "%f",
    // "%u" or no field code there is one start for each name.
    bool oncePerName;
};

class EntryPrograms : public testing::TestWithParam<ProgramRow>
{
};

TEST_P(EntryPrograms, AsGioChecksThem)
{
    const ProgramRow &row = GetParam();
    ::DesktopEntry entry;
    // The entry is filled in by hand, so these rows depend on no file being read.
    entry.exec = row.exec;
    entry.tryExec = row.tryExec;
    std::string missing;
    EXPECT_EQ(EntryProgramError(entry, &missing), row.error);
    EXPECT_EQ(missing, row.missing);
    EXPECT_EQ(StartsOncePerName(entry), row.oncePerName);
}

// TryExec is checked even when the program of Exec is there, and it is then the one reported. In
// "100%%F" the pair is a percent sign and the "F" plain text, so only the "%f" that follows counts
// and the answer is true.
INSTANTIATE_TEST_SUITE_P(desktopentries, EntryPrograms,
    testing::Values(
        ProgramRow{"OnPath", "sh -c 'exit 0' %F", "", 0, "", false},
        ProgramRow{"AbsolutePath", "/bin/sh %U", "/bin/sh", 0, "", false},
        ProgramRow{"ExecProgramMissing", "no-such-program-here %f", "", ENOENT, "no-such-program-here", true},
        ProgramRow{"AbsoluteExecMissing", "/nonexistent/editor", "", ENOENT, "/nonexistent/editor", true},
        ProgramRow{"TryExecMissing", "sh %f", "no-such-program-here", ENOENT, "no-such-program-here", true},
        // A TryExec with a "/" is that file, as GIO checks it.
        ProgramRow{"AbsoluteTryExecFound", "sh %u", "/bin/sh", 0, "", true},
        ProgramRow{"AbsoluteTryExecMissing", "sh", "/nonexistent/caja", ENOENT, "/nonexistent/caja", true},
        ProgramRow{"UnbalancedQuote", "sh -c 'exit 0 %F", "", ENOEXEC, "", false},
        ProgramRow{"NoExecIsNoProgram", "", "", 0, "", true},
        ProgramRow{"APercentSignIsNoFieldCode", "sh -c 'echo 100%%F' %f", "", 0, "", true},
        ProgramRow{"AListAfterOneName", "sh %f %F", "", 0, "", false}),
    rowName<ProgramRow>);

struct EntryRow
{
    const char *name;
    QByteArray text;
    const char *language;
    // The name offered; nullptr when the entry is not offered.
    const char *shown;
};

// This fixture hides the global DesktopEntry from here on in this namespace; the struct can still
// be reached as ::DesktopEntry.
class DesktopEntry : public testing::TestWithParam<EntryRow>
{
};

TEST_P(DesktopEntry, OfferedWithItsName)
{
    const EntryRow &row = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("entry.desktop"));
    ASSERT_TRUE(writeFile(path, row.text));

    const std::optional<InstalledApplication> application = ReadDesktopEntry(path, QString::fromLatin1(row.language));
    if (row.shown == nullptr) {
        // The name is read only if this check fails, and in that case there is an application to
        // read it from.
        EXPECT_FALSE(application.has_value()) << application->name.toStdString();
        return;
    }
    ASSERT_TRUE(application.has_value());
    EXPECT_EQ(application->name.toStdString(), row.shown);
    EXPECT_EQ(application->path, path);
}

// The base of many rows. It has a single group and ends in a line break, so keys added to it fall
// into the main group. Its program is sh, so that a row is not refused for a missing one.
const QByteArray Editor = "[Desktop Entry]\nType=Application\nName=Text Editor\nName[ja]=テキストエディタ\n"
                          "Name[de]=Texteditor\nExec=sh %F\nIcon=accessories-text-editor\n";

// For "ja_JP.UTF-8" the encoding is ignored and Name[ja_JP] is taken before Name[ja], then the
// plain Name; "fr_FR" finds neither of its own and gets the plain one. A line break, a tab and the
// byte 0x01 each become a blank, so a name fits on one line of a list. Markup is kept letter for
// letter.
INSTANTIATE_TEST_SUITE_P(
    Rows, DesktopEntry,
    testing::Values(
        EntryRow{"plain_name_without_a_language", Editor, "", "Text Editor"},
        EntryRow{"japanese_name_for_japanese", Editor, "ja_JP", "テキストエディタ"},
        EntryRow{"country_name_before_the_languages", Editor + "Name[ja_JP]=エディタ (日本)\n", "ja_JP.UTF-8",
                 "エディタ (日本)"},
        EntryRow{"plain_name_when_the_language_has_none", Editor, "fr_FR", "Text Editor"},
        EntryRow{"comments_blanks_and_spaces_around_the_equals",
                 "# made by hand\n\n[Desktop Entry]\n  Type = Application\nName = Spaced  \n", "", "Spaced"},
        EntryRow{"escapes_and_control_characters_on_one_line",
                 "[Desktop Entry]\nType=Application\nName=Two\\nLines\\sand\\ttab\x01!\n", "", "Two Lines and tab !"},
        EntryRow{"markup_stays_text", "[Desktop Entry]\nType=Application\nName=<b>Bold</b> &amp; <img src=x>\n", "",
                 "<b>Bold</b> &amp; <img src=x>"},
        EntryRow{"keys_of_a_later_group_are_not_the_entrys",
                 Editor + "[Desktop Action new]\nName=New Window\nNoDisplay=true\nHidden=true\n", "", "Text Editor"},
        EntryRow{"no_display", Editor + "NoDisplay=true\n", "", nullptr},
        EntryRow{"hidden", Editor + "Hidden=true\n", "", nullptr},
        EntryRow{"a_link_is_no_application", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n", "",
                 nullptr},
        EntryRow{"no_type", "[Desktop Entry]\nName=Typeless\n", "", nullptr},
        EntryRow{"no_name", "[Desktop Entry]\nType=Application\nExec=x\n", "", nullptr},
        EntryRow{"try_exec_missing", Editor + "TryExec=/nonexistent/editor\n", "", nullptr},
        EntryRow{"try_exec_found", Editor + "TryExec=sh\n", "", "Text Editor"},
        // A TryExec with a "/" is that file (Debian's own entries have such).
        EntryRow{"try_exec_an_absolute_path", Editor + "TryExec=/bin/sh\n", "", "Text Editor"},
        EntryRow{"exec_program_missing", "[Desktop Entry]\nType=Application\nName=Gone\nExec=no-such-program-here\n",
                 "", nullptr},
        EntryRow{"exec_with_an_unbalanced_quote", "[Desktop Entry]\nType=Application\nName=Q\nExec=sh -c 'x %f\n", "",
                 nullptr},
        EntryRow{"another_group_first", "[Other]\nType=Application\nName=X\n", "", nullptr},
        EntryRow{"keys_before_any_group", "Type=Application\nName=X\n[Desktop Entry]\nType=Application\nName=Y\n", "",
                 nullptr},
        EntryRow{"binary_bytes", QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0[Desktop Entry\xff\xfe\n=\n", 29), "", nullptr},
        // GLib's reader takes no name that is not UTF-8.
        EntryRow{"invalid_utf8_in_the_name", "[Desktop Entry]\nType=Application\nName=Caf\xe9\n", "", nullptr},
        EntryRow{"empty_file", "", "", nullptr},
        EntryRow{"too_large", Editor + QByteArray(MostDesktopEntryBytes, '#'), "", nullptr}),
    rowName<EntryRow>);

TEST(DesktopEntry, MissingFileIsNoEntry)
{
    EXPECT_FALSE(ReadDesktopEntry(QStringLiteral("/nonexistent/x.desktop"), QString()).has_value());
}

// A FIFO is never opened for reading: as an entry it is passed over, as an
// icon left out, and neither waits for a writer.
TEST(DesktopEntry, FifoIsNeitherEntryNorIcon)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.desktop"));
    // Nothing ever writes to this FIFO, so an ordinary open for reading would block the test for
    // good.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(ReadDesktopEntry(fifo, QString()).has_value());

    const QString picture = dir.filePath(QStringLiteral("icon.png"));
    // The content does not matter: a regular file is accepted as an icon without being decoded.
    ASSERT_TRUE(writeFile(picture, "not really a picture"));
    const QString path = dir.filePath(QStringLiteral("entry.desktop"));
    // An absolute path is kept only for a regular file, and a bare name is kept as the name of an
    // icon. A relative path with ".." is dropped. In all four cases the entry itself is still
    // offered.
    for (const auto &[icon, shown] : {std::pair{fifo, QString()}, std::pair{picture, picture},
                                      std::pair{QStringLiteral("../../../tmp/x"), QString()},
                                      std::pair{QStringLiteral("text-editor"), QStringLiteral("text-editor")}}) {
        // The same file is written anew each time; opening it with WriteOnly empties it first.
        ASSERT_TRUE(writeFile(path, "[Desktop Entry]\nType=Application\nName=X\nIcon=" + icon.toUtf8() + "\n"));
        const std::optional<InstalledApplication> application = ReadDesktopEntry(path, QString());
        ASSERT_TRUE(application.has_value());
        EXPECT_EQ(application->icon, shown) << icon.toStdString();
    }
}

// The folders of a user and a system, and which entries they offer.
class InstalledApplicationsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("home")).toUtf8());
        // The item "relative" is no absolute path and has to be passed over; the test of the
        // folders' order expects it to be missing.
        qputenv("XDG_DATA_DIRS",
                (m_dir.filePath(QStringLiteral("local")) + QStringLiteral(":relative:")
                 + m_dir.filePath(QStringLiteral("system")))
                    .toUtf8());
    }
    // The variables hold for the whole process, and the folder they name goes with the fixture.
    void TearDown() override
    {
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_DATA_DIRS");
    }

    QString write(const QString &relative, const QByteArray &name, const QByteArray &extra = QByteArray())
    {
        const QString path = m_dir.filePath(relative);
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return nothing.
        EXPECT_TRUE(writeFile(path, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=sh\n" + extra));
        return path;
    }

    QTemporaryDir m_dir;
};

// Joins name and id, so one comparison covers the order, the names and the ids.
std::vector<std::string> namesOf(const std::vector<InstalledApplication> &applications)
{
    std::vector<std::string> names;
    for (const InstalledApplication &application : applications)
        names.push_back(application.name.toStdString() + " " + application.id.toStdString());
    return names;
}

TEST_F(InstalledApplicationsTest, EarlierFolderTakesPrecedenceAndListIsSorted)
{
    write(QStringLiteral("system/applications/editor.desktop"), "System Editor");
    write(QStringLiteral("system/applications/viewer.desktop"), "Viewer");
    // An entry in a subfolder gets an id with "-" in place of the slash: kde/paint.desktop becomes
    // kde-paint.desktop.
    write(QStringLiteral("system/applications/kde/paint.desktop"), "Paint");
    write(QStringLiteral("system/applications/gone.desktop"), "Gone");
    write(QStringLiteral("system/applications/notes.txt"), "Not An Entry");
    // The user's copy of an entry replaces the system's; a hidden one hides it.
    const QString mine = write(QStringLiteral("home/applications/editor.desktop"), "My Editor");
    // "local" comes before "system", so this hidden entry is the one that counts for its id, and
    // the visible copy in "system" must not show up in its place.
    write(QStringLiteral("local/applications/gone.desktop"), "Gone", "Hidden=true\n");
    // A file that cannot be read as an entry is left out and does not end the reading of the
    // others.
    writeFile(m_dir.filePath(QStringLiteral("system/applications/broken.desktop")), QByteArray("\0\0\xff[", 4));

    const std::vector<InstalledApplication> applications = InstalledApplications(QString());
    EXPECT_EQ(
        namesOf(applications),
        (std::vector<std::string>{"My Editor editor.desktop", "Paint kde-paint.desktop", "Viewer viewer.desktop"}));
    EXPECT_EQ(applications.front().path, mine);
}

// A FIFO named like an entry is passed over without waiting for a writer, and
// a reading told to stop reads no further file.
TEST_F(InstalledApplicationsTest, NeitherAFifoNorAStoppedReadingWaits)
{
    write(QStringLiteral("system/applications/viewer.desktop"), "Viewer");
    // mkfifo makes no folders, so the one for the FIFO has to be there first.
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("local/applications"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("local/applications/held.desktop"))).constData(),
                       0600),
              0);
    EXPECT_EQ(namesOf(InstalledApplications(QString())), (std::vector<std::string>{"Viewer viewer.desktop"}));
    // Set before the call, so the list stays empty although viewer.desktop could be read.
    const std::atomic<bool> stop{true};
    EXPECT_TRUE(InstalledApplications(QString(), &stop).empty());
}

TEST_F(InstalledApplicationsTest, HundredsOfEntriesAreAllRead)
{
    // The numbers are padded to three digits so that sorting by text agrees with counting;
    // unpadded, "App 99" would come last instead of "App 599".
    for (int i = 0; i < 600; ++i)
        write(QStringLiteral("system/applications/app%1.desktop").arg(i, 3, 10, QLatin1Char('0')),
              "App " + QByteArray::number(i).rightJustified(3, '0'));
    const std::vector<InstalledApplication> applications = InstalledApplications(QString());
    // Stops here on a wrong count, as front and back of an empty vector must not be read.
    ASSERT_EQ(applications.size(), 600u);
    EXPECT_EQ(applications.front().name, QStringLiteral("App 000"));
    EXPECT_EQ(applications.back().name, QStringLiteral("App 599"));
}

TEST_F(InstalledApplicationsTest, FoldersInOrderAndDefaults)
{
    const QString base = m_dir.path();
    // The user's folder comes first, then the others in the order of the variable, which is the
    // precedence the list of applications follows.
    EXPECT_EQ(ApplicationFolders(),
              (QStringList{base + QStringLiteral("/home/applications"), base + QStringLiteral("/local/applications"),
                           base + QStringLiteral("/system/applications")}));
    // Without the variables the defaults of the XDG base directories apply. TearDown unsets them
    // once more, which does nothing to a variable already gone.
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
    EXPECT_EQ(
        ApplicationFolders(),
        (QStringList{QDir::homePath() + QStringLiteral("/.local/share/applications"),
                     QStringLiteral("/usr/local/share/applications"), QStringLiteral("/usr/share/applications")}));
}

} // namespace
