/*
 * Checks how preferences are read from and written to an ini-style file, and where that file lies.
 * Most tests use a PreferencesFixture, which owns a temporary folder, put raw bytes in the file or
 * leave it out, act through a PreferencesStore, and then look at the bytes or at what a store
 * loads. Two rules run through them: a save keeps the keys it does not set, and a file that cannot
 * be read or parsed is not overwritten. The last group changes the process environment and puts
 * XDG_CONFIG_HOME back afterwards.
 */
#include "tests/testbytes.h"
#include "tests/testrows.h"
#include "settings/preferences.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// A folder of its own for each test, as XDG_CONFIG_HOME.
class PreferencesFixture
{
public:
    PreferencesFixture()
    {
        EXPECT_TRUE(dir.isValid());
        // The subfolder is not made here, so a test that has not called write starts with neither
        // folder nor file, and Save has to make both.
        path = dir.filePath(QStringLiteral("pelmoru/pelmoru.conf"));
    }

    void write(const std::string &bytes)
    {
        EXPECT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("pelmoru")));
        writeBytes(QFile::encodeName(path).toStdString(), bytes);
    }

    std::string read() const { return readBytes(QFile::encodeName(path).toStdString()); }

    QTemporaryDir dir;
    QString path;
};

// Reading ------------------------------------------------------------------------

struct LoadRow
{
    const char *name;
    // The file's bytes; none for no file.
    std::optional<std::string> file;
    Preferences preferences;
    // Whether a line is told.
    bool told;
};

void PrintTo(const LoadRow &row, std::ostream *os)
{
    *os << (row.file ? escaped(*row.file) : std::string("no file"));
}

// gtest makes a new object of this class for each row, so each row gets its own folder and path.
class LoadGives : public testing::TestWithParam<LoadRow>, public PreferencesFixture
{
};

TEST_P(LoadGives, PreferencesAndWhetherToTell)
{
    const LoadRow &row = GetParam();
    if (row.file)
        write(*row.file);
    QString problem;

    EXPECT_EQ(PreferencesStore(path).Load(&problem), row.preferences);

    EXPECT_EQ(!problem.isEmpty(), row.told) << problem.toStdString();
    if (row.told) {
        EXPECT_TRUE(problem.contains(path)) << problem.toStdString();
        EXPECT_FALSE(problem.contains(QLatin1Char('\n')));
    }
}

const Preferences Defaults{};

// A bad value costs only its own key: form=html falls back to PathAndCrLf while everyName=true
// beside it still counts. A broken section header costs the whole file, so the everyName=true
// below "[drop" is not used. Both are told; a missing file, an empty one and an unknown key are
// not.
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
        LoadRow{"UnclosedSectionIsMalformed", "[drop\neveryName=true\n", Defaults, true}),
    rowName<LoadRow>);

// LoadRow can express only bytes or no file, so this case makes a folder at the path itself;
// mkpath makes the parents with it.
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

// Writing ------------------------------------------------------------------------

std::string preferencesName(const testing::TestParamInfo<Preferences> &info)
{
    // The form's number is the index, so the names must keep the order of ClipboardForm, and a
    // form added there needs one here or the index runs past the end.
    static const char *const forms[] = {"CrLf", "PathOnly", "Shell"};
    return std::string(info.param.EveryName ? "EveryName" : "LastName") + forms[int(info.param.Form)];
}

class SaveThenLoad : public testing::TestWithParam<Preferences>, public PreferencesFixture
{
};

TEST_P(SaveThenLoad, GivesTheSamePreferences)
{
    QString problem;
    ASSERT_TRUE(PreferencesStore(path).Save(GetParam(), &problem)) << problem.toStdString();
    // A second store does the reading, so nothing held in the first can answer for the file.
    EXPECT_EQ(PreferencesStore(path).Load(&problem), GetParam());
    EXPECT_TRUE(problem.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(preferences, SaveThenLoad,
    testing::Values(Preferences{false, ClipboardForm::PathAndCrLf}, Preferences{true, ClipboardForm::PathAndCrLf},
                    Preferences{false, ClipboardForm::PathOnly}, Preferences{true, ClipboardForm::ShellQuoted}),
    preferencesName);

TEST(preferences, SaveMakesTheFolderAndKeepsOtherKeys)
{
    PreferencesFixture fixture;
    QString problem;
    // The folder does not exist yet. Save writes both keys, and the groups come out in
    // alphabetical order with an empty line between.
    ASSERT_TRUE(PreferencesStore(fixture.path).Save(Preferences{true, ClipboardForm::ShellQuoted}, &problem));
    EXPECT_EQ(fixture.read(), "[clipboard]\nform=shell\n\n[drop]\neveryName=true\n");

    // Here the file holds a key that Preferences has no field for. After the save later=1 must
    // still be there, and the missing form is added in a group of its own.
    fixture.write("[drop]\neveryName=true\nlater=1\n");
    ASSERT_TRUE(PreferencesStore(fixture.path).Save(Preferences{false, ClipboardForm::PathOnly}, &problem));
    EXPECT_EQ(fixture.read(), "[clipboard]\nform=path\n\n[drop]\neveryName=false\nlater=1\n");
}

// A change writes only what changed, into the file as another pelmoru left it.
struct ChangeRow
{
    const char *name;
    // Empty means that no file is made, unlike in LoadRow, where empty bytes make an empty file.
    std::string fileBefore;
    // What the window last knew, which need not agree with the file; only fields that differ
    // between before and after are written.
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

// In the first row before has everyName off while the file has it on; since after has it off as
// well, that key is not touched and true stays. The last row shows that going back to a default is
// written as false, not by dropping the key.
INSTANTIATE_TEST_SUITE_P(preferences, SaveChange,
    testing::Values(
        ChangeRow{"FormKeepsAnotherWindowsEveryName", "[drop]\neveryName=true\n",
                  Preferences{false, ClipboardForm::PathAndCrLf}, Preferences{false, ClipboardForm::PathOnly},
                  "[clipboard]\nform=path\n\n[drop]\neveryName=true\n"},
        ChangeRow{"EveryNameKeepsAnotherWindowsForm", "[clipboard]\nform=shell\n",
                  Preferences{false, ClipboardForm::PathAndCrLf}, Preferences{true, ClipboardForm::PathAndCrLf},
                  "[clipboard]\nform=shell\n\n[drop]\neveryName=true\n"},
        ChangeRow{"NoFileGetsTheOneKey", "", Preferences{}, Preferences{true, ClipboardForm::PathAndCrLf},
                  "[drop]\neveryName=true\n"},
        ChangeRow{"SwitchedBackIsWrittenToo", "[clipboard]\nform=shell\n\n[drop]\neveryName=true\n",
                  Preferences{true, ClipboardForm::PathAndCrLf}, Preferences{false, ClipboardForm::PathAndCrLf},
                  "[clipboard]\nform=shell\n\n[drop]\neveryName=false\n"}),
    rowName<ChangeRow>);

TEST(preferences, TwoWindowsOnOneFileKeepEachOthersChoices)
{
    PreferencesFixture fixture;
    PreferencesStore windowA(fixture.path);
    PreferencesStore windowB(fixture.path);
    // No file yet, so this is the defaults. A then writes everyName=true. B changes only the form
    // against this same old state, so A's key survives; writing all of B's fields would set
    // everyName to false again.
    const Preferences startedWith = windowB.Load();
    ASSERT_TRUE(windowA.SaveChange(startedWith, Preferences{true, ClipboardForm::PathAndCrLf}));
    ASSERT_TRUE(windowB.SaveChange(startedWith, Preferences{false, ClipboardForm::PathOnly}));
    EXPECT_EQ(PreferencesStore(fixture.path).Load(), (Preferences{true, ClipboardForm::PathOnly}));
}

TEST(preferences, UnreadableFileIsNeverReplaced)
{
    PreferencesFixture fixture;
    ASSERT_TRUE(QDir().mkpath(fixture.path));
    QString problem;
    EXPECT_FALSE(PreferencesStore(fixture.path).Save(Preferences{true, ClipboardForm::PathOnly}, &problem));
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_TRUE(QFileInfo(fixture.path).isDir());
}

TEST(preferences, MalformedFileIsNeverReplaced)
{
    PreferencesFixture fixture;
    const std::string malformed = "[drop\neveryName=true\nnotes of the user\n";
    fixture.write(malformed);
    QString problem;
    EXPECT_FALSE(PreferencesStore(fixture.path).Save(Preferences{true, ClipboardForm::PathOnly}, &problem));
    EXPECT_FALSE(problem.isEmpty());
    // Rewriting from what could be parsed would lose the user's text, so the file must come back
    // byte for byte.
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
    // Cleared so that the next check sees only what the second store tells, not the first store's
    // message.
    problem.clear();
    EXPECT_EQ(PreferencesStore(fixture.path).Load(&problem), Defaults);
    EXPECT_FALSE(problem.isEmpty());

    // This store has already loaded the broken file once, so the refusal must not depend on
    // parsing failing anew.
    EXPECT_FALSE(store.Save(Preferences{true, ClipboardForm::PathOnly}, &problem));
    EXPECT_EQ(fixture.read(), malformed);

    // Mended by the user, it is written again.
    fixture.write("[drop]\neveryName=true\n");
    // A failed read does not lock the store: once this Load has seen the mended file, the same
    // store can save.
    EXPECT_EQ(store.Load(&problem), (Preferences{true, ClipboardForm::PathAndCrLf}));
    EXPECT_TRUE(store.Save(Preferences{true, ClipboardForm::PathOnly}, &problem));
    EXPECT_EQ(fixture.read(), "[clipboard]\nform=path\n\n[drop]\neveryName=true\n");
}

TEST(preferences, FolderThatCannotBeMadeIsTold)
{
    PreferencesFixture fixture;
    // A file where the folder would be.
    fixture.write("");
    // The path runs through pelmoru.conf, which is a plain file, so no folder can be made below
    // it.
    const QString below = fixture.path + QStringLiteral("/pelmoru/pelmoru.conf");
    QString problem;
    EXPECT_FALSE(PreferencesStore(below).Save(Preferences{true, ClipboardForm::PathOnly}, &problem));
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_EQ(fixture.read(), "");
}

// The desktop's colour scheme last heard ----------------------------------------

struct SchemeRow
{
    const char *name;
    std::optional<std::string> file;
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

// Only the words dark and light give a scheme in these rows; a missing file, another value and a
// broken file read as None.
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
    // None comes last, after Light was saved, so saving it has to undo the stored value and not
    // merely skip the write.
    for (const ColorScheme scheme : {ColorScheme::Dark, ColorScheme::Light, ColorScheme::None}) {
        ASSERT_TRUE(PreferencesStore(fixture.path).SaveColorScheme(scheme));
        EXPECT_EQ(PreferencesStore(fixture.path).LastColorScheme(), scheme);
    }
    EXPECT_EQ(PreferencesStore(fixture.path).Load(), (Preferences{true, ClipboardForm::ShellQuoted}));
}

TEST(preferences, ColorSchemeNeverReplacesAMalformedFile)
{
    PreferencesFixture fixture;
    fixture.write("[drop\neveryName=true\n");
    QString problem;
    // The same rule as for Save: the call fails, gives a reason and leaves the bytes.
    EXPECT_FALSE(PreferencesStore(fixture.path).SaveColorScheme(ColorScheme::Dark, &problem));
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_EQ(fixture.read(), "[drop\neveryName=true\n");
}

// Where the file is ---------------------------------------------------------------

struct PathRow
{
    const char *name;
    // No value means the variable is unset, which is a different case from set but empty.
    std::optional<std::string> configHome;
    std::string expected;
};

void PrintTo(const PathRow &row, std::ostream *os)
{
    *os << (row.configHome ? escaped(*row.configHome) : std::string("unset"));
}

class PathIs : public testing::TestWithParam<PathRow>
{
public:
    PathIs()
    {
        // Copied into a string because the pointer from getenv may no longer hold after setenv.
        if (const char *value = std::getenv("XDG_CONFIG_HOME"))
            m_saved = value;
        ::setenv("HOME", "/home/user", 1);
    }
    // The environment belongs to the whole process, so tests that follow would see this row's
    // value if it stayed. A variable that was unset is unset again, not left empty.
    ~PathIs() override
    {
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
    if (GetParam().configHome)
        ::setenv("XDG_CONFIG_HOME", GetParam().configHome->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(PreferencesPath().toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(preferences, PathIs,
    testing::Values(
        PathRow{"ConfigHomeGiven", "/tmp/conf", "/tmp/conf/pelmoru/pelmoru.conf"},
        PathRow{"UnsetGivesDotConfig", std::nullopt, "/home/user/.config/pelmoru/pelmoru.conf"},
        PathRow{"EmptyGivesDotConfig", "", "/home/user/.config/pelmoru/pelmoru.conf"},
        PathRow{"RelativeIsIgnored", "conf", "/home/user/.config/pelmoru/pelmoru.conf"}),
    rowName<PathRow>);

} // namespace
