/*
 * Exercises PreferencesStore against real files: what it reads, what it writes byte for byte, and
 * when it must refuse to write. A test gets its own temporary folder, puts a file there or leaves
 * it out, calls the store, then checks the result, the problem text and the bytes on disk. Many
 * tests use a new store for the second step, so that the answer has to come by way of the file.
 * The last group checks PreferencesPath, for which it changes the environment of the process and
 * puts XDG_CONFIG_HOME back afterwards.
 */
#include "tests/testbytes.h"
#include "tests/testrows.h"
#include "settings/preferences.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <optional>
#include <string>

namespace {

// A folder of its own for each test, as XDG_CONFIG_HOME.
class PreferencesFixture
{
public:
    // Only works out the path: neither the pelmoru folder nor the file exists until write() or the
    // store makes them, and the tests for a missing file depend on that.
    PreferencesFixture()
    {
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and gtest
        // does not allow that in a constructor.
        EXPECT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("pelmoru/pelmoru.conf"));
    }

    // Makes the folder first, since a plain write would fail without it. mkpath also succeeds on a
    // folder that is already there, so a test may call this again to change the file.
    void write(const std::string &bytes)
    {
        EXPECT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("pelmoru")));
        writeBytes(QFile::encodeName(path).toStdString(), bytes);
    }

    std::string read() const { return readBytes(QFile::encodeName(path).toStdString()); }

    // Removes the folder and what is in it when the fixture is destroyed, so the fixture has to
    // outlive the stores' use of the path.
    QTemporaryDir dir;
    QString path;
};

// Reading ------------------------------------------------------------------------

struct LoadRow
{
    const char *name;
    // The file's bytes; none for no file.
    std::optional<std::string> file;
    // The braces in the rows give EveryName, Form, Gather and ClearAfterDrag in that order; the
    // last two are false when left out.
    Preferences preferences;
    // Whether a line is told.
    bool told;
};

void PrintTo(const LoadRow &row, std::ostream *os)
{
    *os << (row.file ? escaped(*row.file) : std::string("no file"));
}

// gtest builds a new object for each row, so no row sees a file left by another.
class LoadGives : public testing::TestWithParam<LoadRow>, public PreferencesFixture
{
};

TEST_P(LoadGives, PreferencesAndWhetherToTell)
{
    const LoadRow &row = GetParam();
    // No file and an empty file are different cases, so nothing is written unless the row holds a
    // value, even an empty one.
    if (row.file)
        write(*row.file);
    QString problem;

    EXPECT_EQ(PreferencesStore(path).Load(&problem), row.preferences);

    // Load must leave the text empty when there is nothing to tell, as the caller has no other
    // sign of trouble: the preferences come back in either case.
    EXPECT_EQ(!problem.isEmpty(), row.told) << problem.toStdString();
    if (row.told) {
        // The line has to name the file, so that the user knows which one to mend.
        EXPECT_TRUE(problem.contains(path)) << problem.toStdString();
        EXPECT_FALSE(problem.contains(QLatin1Char('\n')));
    }
}

// EveryName off, the path followed by CR LF, and both hold switches off; the row that spells out
// everyName=false and form=path-crlf expects this same value.
const Preferences Defaults{};

// A bad value costs only its own key: form=html falls back to PathAndCrLf while everyName=true
// beside it is kept, and the problem is told. "yes" is not taken for true, so gather stays false.
// A section that is not closed spoils the whole file, so its everyName=true is not used. Unknown
// keys such as later=1 are passed over silently.
INSTANTIATE_TEST_SUITE_P(preferences, LoadGives,
    testing::Values(
        LoadRow{"NoFileGivesTheDefaultsSilently", std::nullopt, Defaults, false},
        LoadRow{"EmptyFileGivesTheDefaultsSilently", "", Defaults, false},
        LoadRow{"EveryNameOn", "[drop]\neveryName=true\n", {true, ClipboardForm::PathAndCrLf}, false},
        LoadRow{"PathOnly", "[clipboard]\nform=path\n", {false, ClipboardForm::PathOnly}, false},
        LoadRow{"ShellWithCrLfLines", "[drop]\r\neveryName=true\r\n[clipboard]\r\nform=shell\r\n",
                {true, ClipboardForm::ShellQuoted}, false},
        LoadRow{"OtherKeysAreLeftAlone", "[drop]\neveryName=false\nlater=1\n[clipboard]\nform=path-crlf\n", Defaults, false},
        LoadRow{"UnknownFormKeepsEveryName", "[drop]\neveryName=true\n[clipboard]\nform=html\n",
                {true, ClipboardForm::PathAndCrLf}, true},
        LoadRow{"UnknownSwitchKeepsTheForm", "[drop]\neveryName=maybe\n[clipboard]\nform=path\n",
                {false, ClipboardForm::PathOnly}, true},
        LoadRow{"GatherAndClearAfterDragOn", "[hold]\ngather=true\nclearAfterDrag=true\n",
                {false, ClipboardForm::PathAndCrLf, true, true}, false},
        LoadRow{"UnknownGatherKeepsTheOthers", "[hold]\ngather=yes\nclearAfterDrag=true\n",
                {false, ClipboardForm::PathAndCrLf, false, true}, true},
        LoadRow{"UnclosedSectionIsMalformed", "[drop\neveryName=true\n", Defaults, true}),
    rowName<LoadRow>);

// Unlike a missing file, which is silent, something that is there but cannot be read has to be
// told.
TEST(preferences, UnreadableFileGivesTheDefaultsAndOneLine)
{
    PreferencesFixture fixture;
    // A folder in the file's place cannot be read, even by root.
    ASSERT_TRUE(QDir().mkpath(fixture.path));
    QString problem;
    EXPECT_EQ(PreferencesStore(fixture.path).Load(&problem), Defaults);
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_FALSE(problem.contains(QLatin1Char('\n')));
}

// A FIFO in the file's place is never opened: the read would wait for a
// writer for good, and the window with it.
TEST(preferences, FifoInTheFilesPlaceIsNeitherReadNorReplaced)
{
    PreferencesFixture fixture;
    ASSERT_TRUE(QDir(fixture.dir.path()).mkpath(QStringLiteral("pelmoru")));
    // The FIFO needs its parent folder to exist, hence the mkpath before it. Nobody opens the
    // other end, so a store that did open it would hang the test here instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fixture.path).constData(), 0600), 0);
    PreferencesStore store(fixture.path);
    QString problem;
    EXPECT_EQ(store.Load(&problem), Defaults);
    EXPECT_FALSE(problem.isEmpty());
    // This call has no problem argument, so None is all it can answer when the file cannot be
    // read.
    EXPECT_EQ(store.LastColorScheme(), ColorScheme::None);
    // Cleared before the next call, or text left by Load would satisfy the check on Save.
    problem.clear();
    EXPECT_FALSE(store.Save(Preferences{true, ClipboardForm::PathOnly}, &problem));
    EXPECT_FALSE(problem.isEmpty());
    problem.clear();
    EXPECT_FALSE(store.SaveColorScheme(ColorScheme::Dark, &problem));
    EXPECT_FALSE(problem.isEmpty());
    struct stat st = {};
    // lstat looks at the entry itself and does not follow a link. That it is still a FIFO shows
    // that neither save put a regular file in its place.
    ASSERT_EQ(::lstat(QFile::encodeName(fixture.path).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Writing ------------------------------------------------------------------------

std::string preferencesName(const testing::TestParamInfo<Preferences> &info)
{
    // Indexed by the number of the form, so the order must follow the ClipboardForm enumerators,
    // and a new form needs its entry here.
    static const char *const forms[] = {"CrLf", "PathOnly", "Shell"};
    // gtest wants these names unique and made of letters, digits and underscores. The switches are
    // added only when on: {false, PathAndCrLf, true, false} becomes LastNameCrLfGather.
    return std::string(info.param.EveryName ? "EveryName" : "LastName") + forms[int(info.param.Form)]
        + (info.param.Gather ? "Gather" : "") + (info.param.ClearAfterDrag ? "ClearAfterDrag" : "");
}

class SaveThenLoad : public testing::TestWithParam<Preferences>, public PreferencesFixture
{
};

TEST_P(SaveThenLoad, GivesTheSamePreferences)
{
    QString problem;
    // Saved through one store and loaded through another, so values merely remembered in memory
    // would not pass.
    ASSERT_TRUE(PreferencesStore(path).Save(GetParam(), &problem)) << problem.toStdString();
    EXPECT_EQ(PreferencesStore(path).Load(&problem), GetParam());
    EXPECT_TRUE(problem.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(preferences, SaveThenLoad,
    testing::Values(Preferences{false, ClipboardForm::PathAndCrLf}, Preferences{true, ClipboardForm::PathAndCrLf},
                    Preferences{false, ClipboardForm::PathOnly}, Preferences{true, ClipboardForm::ShellQuoted},
                    Preferences{false, ClipboardForm::PathAndCrLf, true, false},
                    Preferences{false, ClipboardForm::PathAndCrLf, false, true}),
    preferencesName);

TEST(preferences, SaveMakesTheFolderAndKeepsOtherKeys)
{
    PreferencesFixture fixture;
    QString problem;
    ASSERT_TRUE(PreferencesStore(fixture.path).Save(Preferences{true, ClipboardForm::ShellQuoted}, &problem));
    // Save writes all four preferences, those at their defaults too, and adds no [appearance]
    // section, because the colour scheme is not one of them.
    EXPECT_EQ(fixture.read(),
              "[drop]\neveryName=true\n\n[clipboard]\nform=shell\n\n[hold]\ngather=false\nclearAfterDrag=false\n");

    // The second half starts from a file with a key the store does not know. later=1 must stay on
    // its line in [drop], and the missing sections are added after it.
    fixture.write("[drop]\neveryName=true\nlater=1\n");
    ASSERT_TRUE(PreferencesStore(fixture.path).Save(Preferences{false, ClipboardForm::PathOnly}, &problem));
    EXPECT_EQ(
        fixture.read(),
        "[drop]\neveryName=false\nlater=1\n\n[clipboard]\nform=path\n\n[hold]\ngather=false\nclearAfterDrag=false\n");
}

TEST(preferences, SaveMakesItsFolderPrivateWhateverTheMask)
{
    PreferencesFixture fixture;
    // With no mask the mode asked for at creation is the mode the folder gets, so 0700 must come
    // from the store and not from a strict umask in the environment. The mask belongs to the whole
    // process, so it is put back before an assertion can leave the test.
    const mode_t oldMask = ::umask(0);
    const bool saved = PreferencesStore(fixture.path).Save(Preferences{});
    ::umask(oldMask);
    ASSERT_TRUE(saved);
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(fixture.dir.filePath(QStringLiteral("pelmoru"))).constData(), &st), 0);
    // The 0777 mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A change writes only what changed, into the file as another pelmoru left it.
struct ChangeRow
{
    const char *name;
    // Empty means that no file is written at all, unlike in LoadRow, where an empty string is an
    // empty file.
    std::string fileBefore;
    // What this window believes the preferences to be. It may differ from fileBefore when another
    // window has written since, and only the difference between before and after is to be saved.
    Preferences before;
    Preferences after;
    std::string fileAfter;
};

class SaveChange : public testing::TestWithParam<ChangeRow>, public PreferencesFixture
{
};

TEST_P(SaveChange, WritesOnlyTheKeyThatChanged)
{
    const ChangeRow &row = GetParam();
    if (!row.fileBefore.empty())
        write(row.fileBefore);
    QString problem;
    ASSERT_TRUE(PreferencesStore(path).SaveChange(row.before, row.after, &problem)) << problem.toStdString();
    EXPECT_EQ(read(), row.fileAfter);
}

// In the first row the file has everyName=true while the window holds false both before and after;
// only the form differs, so only form=path is added and the true stays. The last row goes from
// true to false: the key is written as false, although that is the default, because dropping or
// skipping it would not record the change. Sections that are missing go to the end, whatever order
// Save would use.
INSTANTIATE_TEST_SUITE_P(preferences, SaveChange,
    testing::Values(
        ChangeRow{"FormKeepsAnotherWindowsEveryName", "[drop]\neveryName=true\n",
                  Preferences{false, ClipboardForm::PathAndCrLf}, Preferences{false, ClipboardForm::PathOnly},
                  "[drop]\neveryName=true\n\n[clipboard]\nform=path\n"},
        ChangeRow{"EveryNameKeepsAnotherWindowsForm", "[clipboard]\nform=shell\n",
                  Preferences{false, ClipboardForm::PathAndCrLf}, Preferences{true, ClipboardForm::PathAndCrLf},
                  "[clipboard]\nform=shell\n\n[drop]\neveryName=true\n"},
        ChangeRow{"NoFileGetsTheOneKey", "", Preferences{}, Preferences{true, ClipboardForm::PathAndCrLf},
                  "[drop]\neveryName=true\n"},
        ChangeRow{"GatherIsItsOwnKey", "[drop]\neveryName=true\n", Preferences{true, ClipboardForm::PathAndCrLf},
                  Preferences{true, ClipboardForm::PathAndCrLf, true, false},
                  "[drop]\neveryName=true\n\n[hold]\ngather=true\n"},
        ChangeRow{"ClearAfterDragKeepsGather", "[hold]\ngather=true\n", Preferences{false, ClipboardForm::PathAndCrLf, true},
                  Preferences{false, ClipboardForm::PathAndCrLf, true, true}, "[hold]\ngather=true\nclearAfterDrag=true\n"},
        ChangeRow{"SwitchedBackIsWrittenToo", "[clipboard]\nform=shell\n\n[drop]\neveryName=true\n",
                  Preferences{true, ClipboardForm::PathAndCrLf}, Preferences{false, ClipboardForm::PathAndCrLf},
                  "[clipboard]\nform=shell\n\n[drop]\neveryName=false\n"}),
    rowName<ChangeRow>);

TEST(preferences, TwoWindowsOnOneFileKeepEachOthersChoices)
{
    PreferencesFixture fixture;
    PreferencesStore windowA(fixture.path);
    PreferencesStore windowB(fixture.path);
    // Loaded before windowA writes, so for windowB's own save below this is out of date. Its
    // SaveChange has to work on the file as it is then, or everyName would go back to false.
    const Preferences startedWith = windowB.Load();
    ASSERT_TRUE(windowA.SaveChange(startedWith, Preferences{true, ClipboardForm::PathAndCrLf}));
    ASSERT_TRUE(windowB.SaveChange(startedWith, Preferences{false, ClipboardForm::PathOnly}));
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, and
    // the comma inside them would split the macro's arguments.
    EXPECT_EQ(PreferencesStore(fixture.path).Load(), (Preferences{true, ClipboardForm::PathOnly}));
}

TEST(preferences, UnreadableFileIsNeverReplaced)
{
    PreferencesFixture fixture;
    ASSERT_TRUE(QDir().mkpath(fixture.path));
    QString problem;
    EXPECT_FALSE(PreferencesStore(fixture.path).Save(Preferences{true, ClipboardForm::PathOnly}, &problem));
    EXPECT_FALSE(problem.isEmpty());
    // A failed result alone would not show that the folder was left in place.
    EXPECT_TRUE(QFileInfo(fixture.path).isDir());
}

TEST(preferences, MalformedFileIsNeverReplaced)
{
    PreferencesFixture fixture;
    // The last line stands for text that exists nowhere else and would be lost if the file were
    // written anew from the preferences.
    const std::string malformed = "[drop\neveryName=true\nnotes of the user\n";
    fixture.write(malformed);
    QString problem;
    // This store has loaded nothing yet, so Save has to find out for itself that the file is
    // malformed.
    EXPECT_FALSE(PreferencesStore(fixture.path).Save(Preferences{true, ClipboardForm::PathOnly}, &problem));
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_EQ(fixture.read(), malformed);
}

// Once read, the same file is not parsed again while it is unchanged: the
// store remembers that it could not be.
TEST(preferences, MalformedFileReadBeforeIsNeverReplaced)
{
    PreferencesFixture fixture;
    const std::string malformed = "[drop\neveryName=true\n";
    fixture.write(malformed);
    PreferencesStore store(fixture.path);
    QString problem;
    EXPECT_EQ(store.Load(&problem), Defaults);
    EXPECT_FALSE(problem.isEmpty());
    problem.clear();
    // A second store meets the same unchanged file after it has been read once in this process,
    // and must still tell the problem instead of giving the defaults silently.
    EXPECT_EQ(PreferencesStore(fixture.path).Load(&problem), Defaults);
    EXPECT_FALSE(problem.isEmpty());

    // The refusal must hold without a new parse: saving over the defaults that Load returned would
    // destroy the user's text.
    EXPECT_FALSE(store.Save(Preferences{true, ClipboardForm::PathOnly}, &problem));
    EXPECT_EQ(fixture.read(), malformed);

    // Mended by the user, it is written again.
    fixture.write("[drop]\neveryName=true\n");
    // The same store has to notice the new contents, so what it remembers lasts only as long as
    // the file is unchanged.
    EXPECT_EQ(store.Load(&problem), (Preferences{true, ClipboardForm::PathAndCrLf}));
    EXPECT_TRUE(store.Save(Preferences{true, ClipboardForm::PathOnly}, &problem));
    EXPECT_EQ(fixture.read(),
              "[drop]\neveryName=true\n\n[clipboard]\nform=path\n\n[hold]\ngather=false\nclearAfterDrag=false\n");
}

TEST(preferences, FolderThatCannotBeMadeIsTold)
{
    PreferencesFixture fixture;
    // A file where the folder would be.
    fixture.write("");
    // The path runs through pelmoru.conf, which is a regular file, so making a folder below it
    // fails whatever rights the user has.
    const QString below = fixture.path + QStringLiteral("/pelmoru/pelmoru.conf");
    QString problem;
    EXPECT_FALSE(PreferencesStore(below).Save(Preferences{true, ClipboardForm::PathOnly}, &problem));
    EXPECT_FALSE(problem.isEmpty());
    // The file in the way must not be removed to make room for the folder.
    EXPECT_EQ(fixture.read(), "");
}

// The desktop's colour scheme last heard ----------------------------------------

struct SchemeRow
{
    const char *name;
    std::optional<std::string> file;
    // None covers a missing file, an unknown value and a malformed file alike.
    ColorScheme scheme;
};

void PrintTo(const SchemeRow &row, std::ostream *os)
{
    *os << (row.file ? escaped(*row.file) : std::string("no file"));
}

class LastColorSchemeIs : public testing::TestWithParam<SchemeRow>, public PreferencesFixture
{
};

TEST_P(LastColorSchemeIs, ReadFromTheFile)
{
    if (GetParam().file)
        write(*GetParam().file);
    EXPECT_EQ(PreferencesStore(path).LastColorScheme(), GetParam().scheme);
}

// Only the words are understood, so colorScheme=1 gives None. In the malformed row the line says
// dark, but the section is not closed and nothing from the file is used.
INSTANTIATE_TEST_SUITE_P(preferences, LastColorSchemeIs,
    testing::Values(SchemeRow{"NoFile", std::nullopt, ColorScheme::None},
        SchemeRow{"Dark", "[appearance]\ncolorScheme=dark\n", ColorScheme::Dark},
        SchemeRow{"Light", "[appearance]\ncolorScheme=light\n", ColorScheme::Light},
        SchemeRow{"UnknownValue", "[appearance]\ncolorScheme=1\n", ColorScheme::None},
        SchemeRow{"Malformed", "[appearance\ncolorScheme=dark\n", ColorScheme::None}),
    rowName<SchemeRow>);

TEST(preferences, ColorSchemeIsSavedAloneAndKeepsTheUsersChoices)
{
    PreferencesFixture fixture;
    ASSERT_TRUE(PreferencesStore(fixture.path).Save(Preferences{true, ClipboardForm::ShellQuoted}));
    // The order matters: None comes after Light, so saving it must displace a scheme already kept
    // and not merely leave an empty file as it was.
    for (const ColorScheme scheme : {ColorScheme::Dark, ColorScheme::Light, ColorScheme::None}) {
        ASSERT_TRUE(PreferencesStore(fixture.path).SaveColorScheme(scheme));
        EXPECT_EQ(PreferencesStore(fixture.path).LastColorScheme(), scheme);
    }
    // Three scheme writes later the preferences must read as they were first saved.
    EXPECT_EQ(PreferencesStore(fixture.path).Load(), (Preferences{true, ClipboardForm::ShellQuoted}));
}

TEST(preferences, ColorSchemeNeverReplacesAMalformedFile)
{
    PreferencesFixture fixture;
    fixture.write("[drop\neveryName=true\n");
    QString problem;
    // Saving the scheme follows the same rule as Save, though it touches a different key: a file
    // that cannot be parsed is left as it is.
    EXPECT_FALSE(PreferencesStore(fixture.path).SaveColorScheme(ColorScheme::Dark, &problem));
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_EQ(fixture.read(), "[drop\neveryName=true\n");
}

// What the user wrote in the file stays: a write changes the lines of its
// keys and nothing else.
struct KeptRow
{
    const char *name;
    std::string before;
    ColorScheme scheme;
    // Compared byte for byte, so comments, blank lines, line breaks and the order of lines are all
    // part of what is checked.
    std::string after;
};

void PrintTo(const KeptRow &row, std::ostream *os)
{
    *os << escaped(row.before);
}

class WhatTheUserWrote : public testing::TestWithParam<KeptRow>, public PreferencesFixture
{
};

TEST_P(WhatTheUserWrote, StaysAroundTheKeyWritten)
{
    const KeptRow &row = GetParam();
    write(row.before);
    QString problem;
    ASSERT_TRUE(PreferencesStore(path).SaveColorScheme(row.scheme, &problem)) << problem.toStdString();
    EXPECT_EQ(read(), row.after);
    // Reading it back shows that the edited text still parses and that the key landed in the right
    // section.
    EXPECT_EQ(PreferencesStore(path).LastColorScheme(), row.scheme);
}

// An existing key changes only in its value, and its line keeps its CR LF. A missing key goes
// after the last line of its section that is not blank, so the empty line before [drop] stays a
// separator. A missing section goes to the end; there the file's last line has no break, so one is
// added before the blank line, or the header would run on from everyName=true.
INSTANTIATE_TEST_SUITE_P(preferences, WhatTheUserWrote,
    testing::Values(
        KeptRow{"ValueChangedOnItsLine", "; mine\n[appearance]\n# at night\ncolorScheme=dark\nx=1\n", ColorScheme::Light,
                "; mine\n[appearance]\n# at night\ncolorScheme=light\nx=1\n"},
        KeptRow{"KeyAddedToItsSection", "[appearance]\n; nothing yet\n\n[drop]\neveryName=true\n", ColorScheme::Dark,
                "[appearance]\n; nothing yet\ncolorScheme=dark\n\n[drop]\neveryName=true\n"},
        KeptRow{"SectionAddedAtTheEnd", "; my preferences\n[drop]\neveryName=true", ColorScheme::Dark,
                "; my preferences\n[drop]\neveryName=true\n\n[appearance]\ncolorScheme=dark\n"},
        KeptRow{"CrLfLineKeepsItsBreak", "[appearance]\r\ncolorScheme=light\r\n; note\r\n", ColorScheme::Dark,
                "[appearance]\r\ncolorScheme=dark\r\n; note\r\n"}),
    rowName<KeptRow>);

// The portal answers with the scheme already kept at every start.
TEST(preferences, SchemeAlreadyKeptWritesNothing)
{
    PreferencesFixture fixture;
    // The spaces around the equals sign are not how the store writes a line, so the values have to
    // be compared, not the text.
    const std::string file = "; written by hand\n[appearance]\ncolorScheme = dark\n";
    fixture.write(file);
    // Gives 0 when stat fails.
    const auto inode = [](const QString &path) {
        struct stat st = {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
    };
    const ino_t before = inode(fixture.path);
    ASSERT_TRUE(PreferencesStore(fixture.path).SaveColorScheme(ColorScheme::Dark));
    EXPECT_EQ(fixture.read(), file);
    // A file written anew would be another one.
    EXPECT_EQ(inode(fixture.path), before);
}

// A file that reads as INI without being one gives only defaults; the next
// write replaces it, and the user finds it beside the new one.
TEST(preferences, FileThatIsNotIniIsKeptAsideAndTold)
{
    PreferencesFixture fixture;
    // It has no section and no key with an equals sign, so there is nothing in it to keep line by
    // line.
    const std::string notIni = "{\n  \"everyName\": true\n}\n";
    fixture.write(notIni);
    ASSERT_EQ(PreferencesStore(fixture.path).Load(), Defaults);
    // The save succeeds, so the place of the old file is told on stderr and not as a failure.
    // Capturing ends before the assertions, since an early return would leave stderr redirected
    // for the tests that follow.
    testing::internal::CaptureStderr();
    QString problem;
    const bool saved = PreferencesStore(fixture.path).SaveColorScheme(ColorScheme::Dark, &problem);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(saved) << problem.toStdString();
    // Nothing of the old text is carried over, and only the key being saved is written.
    EXPECT_EQ(fixture.read(), "[appearance]\ncolorScheme=dark\n");
    // The suffix goes after the whole file name, giving pelmoru.conf.bad in the same folder.
    EXPECT_EQ(readBytes(QFile::encodeName(fixture.path).toStdString() + ".bad"), notIni);
    EXPECT_NE(said.find(QFile::encodeName(fixture.path + QStringLiteral(".bad")).toStdString()), std::string::npos)
        << said;
}

// Where the file is ---------------------------------------------------------------

struct PathRow
{
    const char *name;
    // No value means that the variable is unset, which is a different case from one set to an
    // empty string, though both lead to .config.
    std::optional<std::string> configHome;
    std::string expected;
};

void PrintTo(const PathRow &row, std::ostream *os)
{
    *os << (row.configHome ? escaped(*row.configHome) : std::string("unset"));
}

// Saves XDG_CONFIG_HOME before a row and restores it afterwards. The destructor runs even when the
// test body fails, so a failing row does not pass its value on to later tests.
class PathIs : public testing::TestWithParam<PathRow>
{
public:
    PathIs()
    {
        // Copied into a string, because the pointer from getenv need not stay valid once setenv
        // has changed the environment.
        if (const char *value = std::getenv("XDG_CONFIG_HOME"))
            m_saved = value;
        ::setenv("HOME", "/home/user", 1);
    }
    ~PathIs() override
    {
        // A variable that was unset is unset again, not set to an empty string.
        if (m_saved)
            ::setenv("XDG_CONFIG_HOME", m_saved->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

private:
    std::optional<std::string> m_saved;
};

TEST_P(PathIs, BelowTheConfigHome)
{
    // Set or removed in each row, so the result does not depend on the environment the tests were
    // started in.
    if (GetParam().configHome)
        ::setenv("XDG_CONFIG_HOME", GetParam().configHome->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(PreferencesPath().toStdString(), GetParam().expected);
}

// A relative value such as "conf" would make the place depend on the working directory, so it is
// treated like an unset one and the path is built from HOME.
INSTANTIATE_TEST_SUITE_P(preferences, PathIs,
    testing::Values(
        PathRow{"ConfigHomeGiven", "/tmp/conf", "/tmp/conf/pelmoru/pelmoru.conf"},
        PathRow{"UnsetGivesDotConfig", std::nullopt, "/home/user/.config/pelmoru/pelmoru.conf"},
        PathRow{"EmptyGivesDotConfig", "", "/home/user/.config/pelmoru/pelmoru.conf"},
        PathRow{"RelativeIsIgnored", "conf", "/home/user/.config/pelmoru/pelmoru.conf"}),
    rowName<PathRow>);

} // namespace
