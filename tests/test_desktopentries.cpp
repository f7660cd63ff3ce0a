/*
 * Checks how a single desktop entry is read and how the entries of several folders become one
 * sorted list. A table writes one entry text per row into a fresh temporary folder, hands its path
 * to ReadDesktopEntry and compares the name offered, or expects no application. The tests of the
 * whole list point XDG_DATA_HOME and XDG_DATA_DIRS at a temporary tree before they ask
 * ApplicationFolders or InstalledApplications. Both variables belong to the whole process, so the
 * fixture clears them after each test.
 */
#include "tests/testrows.h"
#include "actions/desktopentries.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Makes the folders above the file first, so a test can name a path in a tree that does not exist
// yet: /a/b/c.desktop is cut to /a/b. The file is closed, and so flushed, on return. A failed open
// or a short write gives false.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct EntryRow
{
    const char *name;
    // Bytes, not a QString, because some rows hold NUL bytes or bytes that are not UTF-8.
    QByteArray text;
    const char *language;
    // The name offered; nullptr when the entry is not offered.
    const char *shown;
};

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
        // The name is streamed only when the expectation fails, which is just when there is a
        // value to dereference.
        EXPECT_FALSE(application.has_value()) << application->name.toStdString();
        return;
    }
    ASSERT_TRUE(application.has_value());
    EXPECT_EQ(application->name.toStdString(), row.shown);
    EXPECT_EQ(application->path, path);
}

// Ends in a line feed within its only group, so a row can append a key to that group or open
// another one.
const QByteArray Editor = "[Desktop Entry]\nType=Application\nName=Text Editor\nName[ja]=テキストエディタ\n"
                          "Name[de]=Texteditor\nExec=editor %F\nIcon=accessories-text-editor\n";

// In the binary row the length 29 is given because the literal holds NUL bytes, which would
// otherwise end it early, and the literal is split after \x7f so that the E is not read as a hex
// digit. The padding of the too large row starts on a line of its own and would be a mere comment,
// so only its size can refuse the entry. Escapes and control bytes each become one blank, so a
// name stays on one line.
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
        EntryRow{"another_group_first", "[Other]\nType=Application\nName=X\n", "", nullptr},
        EntryRow{"keys_before_any_group", "Type=Application\nName=X\n[Desktop Entry]\nType=Application\nName=Y\n", "",
                 nullptr},
        EntryRow{"binary_bytes", QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0[Desktop Entry\xff\xfe\n=\n", 29), "", nullptr},
        EntryRow{"invalid_utf8_in_the_name", "[Desktop Entry]\nType=Application\nName=Caf\xe9\n", "", "Caf\uFFFD"},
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
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a FIFO for reading blocks until a writer comes, so a reader that opened it would
    // hang this test, not fail it.
    EXPECT_FALSE(ReadDesktopEntry(fifo, QString()).has_value());

    // The file exists but holds no image data: an icon path is kept because a regular file stands
    // there, not because it can be decoded.
    const QString picture = dir.filePath(QStringLiteral("icon.png"));
    ASSERT_TRUE(writeFile(picture, "not really a picture"));
    const QString path = dir.filePath(QStringLiteral("entry.desktop"));
    // Each pair is the Icon value and the icon expected: a FIFO and a relative path are left out,
    // a regular file keeps its path and a bare theme name passes unchanged.
    for (const auto &[icon, shown] : {std::pair{fifo, QString()}, std::pair{picture, picture},
                                      std::pair{QStringLiteral("../../../tmp/x"), QString()},
                                      std::pair{QStringLiteral("text-editor"), QStringLiteral("text-editor")}}) {
        // Opening for writing truncates, so each pass replaces the entry of the pass before.
        ASSERT_TRUE(writeFile(path, "[Desktop Entry]\nType=Application\nName=X\nIcon=" + icon.toUtf8() + "\n"));
        const std::optional<InstalledApplication> application = ReadDesktopEntry(path, QString());
        // A rejected icon costs the entry only its icon; the application itself is still offered.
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
        // The folder "relative" stands between two absolute ones to show that it is passed over
        // without cutting off the folders after it.
        qputenv("XDG_DATA_DIRS",
                (m_dir.filePath(QStringLiteral("local")) + QStringLiteral(":relative:")
                 + m_dir.filePath(QStringLiteral("system")))
                    .toUtf8());
    }
    // Without this the next test in the process would look into a folder that is already deleted.
    void TearDown() override
    {
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_DATA_DIRS");
    }

    // Writes a valid entry and returns its path. The extra text follows in the same group, so it
    // can hide the entry. The check is an EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    QString write(const QString &relative, const QByteArray &name, const QByteArray &extra = QByteArray())
    {
        const QString path = m_dir.filePath(relative);
        EXPECT_TRUE(writeFile(path, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=x\n" + extra));
        return path;
    }

    QTemporaryDir m_dir;
};

// Joins name and id, as in "Paint kde-paint.desktop", so one comparison covers the order, the
// names and the ids.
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
    // An entry in a subfolder gets an id with a dash for the slash: kde/paint.desktop becomes
    // kde-paint.desktop.
    write(QStringLiteral("system/applications/kde/paint.desktop"), "Paint");
    write(QStringLiteral("system/applications/gone.desktop"), "Gone");
    // Left out for its file name alone, since its text is a valid entry.
    write(QStringLiteral("system/applications/notes.txt"), "Not An Entry");
    // The user's copy of an entry replaces the system's; a hidden one hides it.
    const QString mine = write(QStringLiteral("home/applications/editor.desktop"), "My Editor");
    write(QStringLiteral("local/applications/gone.desktop"), "Gone", "Hidden=true\n");
    // The length is given because the bytes begin with NUL. An unreadable entry must drop out
    // without ending the scan of its folder.
    writeFile(m_dir.filePath(QStringLiteral("system/applications/broken.desktop")), QByteArray("\0\0\xff[", 4));

    const std::vector<InstalledApplication> applications = InstalledApplications(QString());
    EXPECT_EQ(
        namesOf(applications),
        (std::vector<std::string>{"My Editor editor.desktop", "Paint kde-paint.desktop", "Viewer viewer.desktop"}));
    EXPECT_EQ(applications.front().path, mine);
}

TEST_F(InstalledApplicationsTest, HundredsOfEntriesAreAllRead)
{
    // Numbers are padded to three digits so that text order equals number order; unpadded, "App
    // 10" would sort before "App 9".
    for (int i = 0; i < 600; ++i)
        write(QStringLiteral("system/applications/app%1.desktop").arg(i, 3, 10, QLatin1Char('0')),
              "App " + QByteArray::number(i).rightJustified(3, '0'));
    const std::vector<InstalledApplication> applications = InstalledApplications(QString());
    // Stops the test on a wrong count, so front and back are not called on an empty list.
    ASSERT_EQ(applications.size(), 600u);
    EXPECT_EQ(applications.front().name, QStringLiteral("App 000"));
    EXPECT_EQ(applications.back().name, QStringLiteral("App 599"));
}

TEST_F(InstalledApplicationsTest, FoldersInOrderAndDefaults)
{
    const QString base = m_dir.path();
    EXPECT_EQ(ApplicationFolders(),
              (QStringList{base + QStringLiteral("/home/applications"), base + QStringLiteral("/local/applications"),
                           base + QStringLiteral("/system/applications")}));
    // With both variables unset the standard folders apply; TearDown unsetting them again does no
    // harm.
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
    EXPECT_EQ(
        ApplicationFolders(),
        (QStringList{QDir::homePath() + QStringLiteral("/.local/share/applications"),
                     QStringLiteral("/usr/local/share/applications"), QStringLiteral("/usr/share/applications")}));
}

} // namespace
