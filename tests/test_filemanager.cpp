/*
 * Tests how AskFileManager puts a folder before the file manager on the session bus, and how
 * DropActions::RunExplorer starts xdg-open when no file manager shows it. FileManagerFixture runs
 * a separate process that answers by the mode it is given and writes the calls it gets to a record
 * file, while Answer collects what the callback reports. On a bus the answers come through the
 * event loop, so the tests turn it with runUntil before they look at a result. The NoBus tests
 * change the environment instead and expect the answer before the call returns.
 */
#include "tests/testrows.h"
#include "tests/fakes.h"
#include "actions/dropactions.h"
#include "actions/filemanager.h"
#include "actions/processstarter.h"
#include "settings/settings.h"
#include "tests/eventloop.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Run twice: the OnBus tests under dbus-run-session, where the stand-in file
// manager (tests/fakefilemanager.cpp) owns the name or not; the NoBus tests
// where no session bus can be reached.

namespace {

constexpr char FakeFileManager[] = FAKEFILEMANAGER_PATH;
const QString ServiceName = QStringLiteral("org.freedesktop.FileManager1");

// Asks the bus and not the process: the name can stay registered for a moment after its owner has
// ended, until the bus sees the connection go.
bool nameOwned()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(ServiceName).value();
}

// Looks among the children of the application object, at any depth. A watcher with another parent
// would not be found, and a wait on this would end too early.
bool noQuestionPending()
{
    return QCoreApplication::instance()->findChildren<QDBusPendingCallWatcher *>().isEmpty();
}

// The answer AskFileManager gave, once it gave one.
struct Answer
{
    // Empty until the callback runs, so that no answer and an answer of false can be told apart.
    std::optional<bool> shown;
    int count = 0;
    // True if the callback ran inside AskFileManager, before ask() could set returned.
    bool beforeReturn = false;
    bool returned = false;

    // The callback holds a pointer to this object, which must therefore outlive the question. Use
    // one Answer for one question, since nothing resets the count or the flags.
    void ask(const std::string &folder)
    {
        AskFileManager(folder, [this](bool value) {
            shown = value;
            ++count;
            beforeReturn = !returned;
        });
        returned = true;
    }
};

// A stand-in file manager answering as told, while the fixture lives.
class FileManagerFixture
{
public:
    // The ASSERTs leave only this function: after a failure here the calling test still runs on.
    void startFileManager(const char *mode)
    {
        ASSERT_TRUE(m_dir.isValid());
        // The child's standard output stays readable for the ready line, while its errors go to
        // the output of the test.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QString::fromLatin1(FakeFileManager),
                        {QString::fromLatin1(mode), m_dir.filePath(QStringLiteral("record"))});
        ASSERT_TRUE(m_process.waitForStarted());
        ASSERT_TRUE(runUntil([this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; }));
        ASSERT_EQ(m_process.readLine(), QByteArray("ready\n"));
    }

    ~FileManagerFixture()
    {
        // A row without a mode has started no process and has nothing to kill.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
        // The next test starts with the name free.
        EXPECT_TRUE(runUntil([] { return !nameOwned(); }));
    }

    // The calls the stand-in received: one line each.
    QByteArray record() const
    {
        // A file that is not there reads as no calls, which is what the row without a file manager
        // expects.
        QFile file(m_dir.filePath(QStringLiteral("record")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    // Declared before m_process and so destroyed after it: the folder of the record outlives the
    // process that writes there.
    QTemporaryDir m_dir;
    QProcess m_process;
};

// How the file manager answers -------------------------------------------------

struct AnswerRow
{
    const char *name;
    const char *mode; // nullptr: no file manager runs
    bool shown;
};

class OnBusFileManager : public testing::TestWithParam<AnswerRow>, public FileManagerFixture
{
};

TEST_P(OnBusFileManager, AnswerDecidesTheFallBack)
{
    const AnswerRow &row = GetParam();
    if (row.mode != nullptr)
        startFileManager(row.mode);

    Answer answer;
    answer.ask("/home/user/my tools");

    ASSERT_TRUE(runUntil([&] { return answer.count > 0; }));
    EXPECT_EQ(answer.shown, row.shown);
    // On a bus the answer is always expected later, even where no file manager runs; NoBus expects
    // the opposite.
    EXPECT_FALSE(answer.beforeReturn);
    const QByteArray calls = row.mode != nullptr ? QByteArray("file:///home/user/my%20tools\t\n") : QByteArray();
    EXPECT_EQ(record(), calls);
    // Waits on after the first answer, so that a second one from the same call would still be
    // counted.
    ASSERT_TRUE(runUntil(noQuestionPending));
    EXPECT_EQ(answer.count, 1);
}

// The refused and the silent row expect the call in the record and false as the answer: the folder
// was sent, but nobody confirmed it.
INSTANTIATE_TEST_SUITE_P(filemanager, OnBusFileManager,
    testing::Values(
        AnswerRow{"AnsweredShowsTheFolder", "answer", true},
        AnswerRow{"RefusedFallsBack", "refuse", false},
        AnswerRow{"SilentFallsBackAfterAMoment", "silent", false},
        AnswerRow{"NoneRunningFallsBack", nullptr, false}),
    rowName<AnswerRow>);

// The folder reaches the file manager as a file URI, byte for byte.
struct UriRow
{
    const char *name;
    std::string folder;
    const char *uri;
};

class OnBusFolderUri : public testing::TestWithParam<UriRow>, public FileManagerFixture
{
};

TEST_P(OnBusFolderUri, SentAsFileUri)
{
    startFileManager("answer");

    Answer answer;
    answer.ask(GetParam().folder);

    ASSERT_TRUE(runUntil([&] { return answer.count > 0; }));
    EXPECT_EQ(answer.shown, true);
    EXPECT_EQ(record(), QByteArray(GetParam().uri) + "\t\n");
}

// In "/tmp/a#b?c%d e" the '#' becomes %23, the '?' %3F, the '%' %25 and the blank %20, while the
// slashes stay. Bytes beyond ASCII are escaped one by one, whether or not they form UTF-8.
INSTANTIATE_TEST_SUITE_P(filemanager, OnBusFolderUri,
    testing::Values(
        UriRow{"Root", "/", "file:///"},
        UriRow{"UriCharactersEscaped", "/tmp/a#b?c%d e", "file:///tmp/a%23b%3Fc%25d%20e"},
        UriRow{"NotUtf8KeepsItsBytes", "/tmp/\xff\x82\xa0", "file:///tmp/%FF%82%A0"},
        UriRow{"Utf8", "/tmp/メモ", "file:///tmp/%E3%83%A1%E3%83%A2"},
        UriRow{"TrailingSlashKept", "/tmp/dir/", "file:///tmp/dir/"}),
    rowName<UriRow>);

// The Explorer buttons -----------------------------------------------------------

struct ExplorerRow
{
    const char *name;
    const char *mode;
    std::vector<StartCall> starts;
};

class OnBusExplorer : public testing::TestWithParam<ExplorerRow>, public FileManagerFixture
{
};

TEST_P(OnBusExplorer, StartsXdgOpenOnlyWithoutAnAnswer)
{
    if (GetParam().mode != nullptr)
        startFileManager(GetParam().mode);
    Settings settings{"/nonexistent/pelmoru.dat"};
    RecordingStarter starter;
    RecordingClipboard clipboard;
    DropActions actions(settings, starter, clipboard, "/home/user/my tools");

    actions.RunExplorer();

    // Waiting for a start would not do, since the answered row expects none. Once no call is
    // pending, the list of starts is final.
    ASSERT_TRUE(runUntil(noQuestionPending));
    EXPECT_EQ(starter.starts, GetParam().starts);
}

INSTANTIATE_TEST_SUITE_P(filemanager, OnBusExplorer,
    testing::Values(
        ExplorerRow{"AnsweredStartsNothing", "answer", {}},
        ExplorerRow{"RefusedStartsXdgOpen", "refuse", {StartCall{{"xdg-open", "/home/user/my tools"}, ""}}},
        ExplorerRow{"NoneRunningStartsXdgOpen", nullptr, {StartCall{{"xdg-open", "/home/user/my tools"}, ""}}}),
    rowName<ExplorerRow>);

// Without a session bus ------------------------------------------------------------

struct NoBusRow
{
    const char *name;
    const char *address; // nullptr: unset
    const char *runtimeDir;
};

class NoBus : public testing::TestWithParam<NoBusRow>
{
};

TEST_P(NoBus, FallsBackAtOnce)
{
    const NoBusRow &row = GetParam();
    if (row.address != nullptr)
        qputenv("DBUS_SESSION_BUS_ADDRESS", row.address);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Without an address, D-Bus clients look for a socket named bus in this folder, so it has to
    // lead nowhere too. The changes outlast the row, which is why each row settles both variables.
    qputenv("XDG_RUNTIME_DIR", row.runtimeDir);

    Answer answer;
    answer.ask("/home/user");
    // Checked without a turn of the event loop: the answer has to be there when ask() returns.
    EXPECT_EQ(answer.shown, false);
    EXPECT_TRUE(answer.beforeReturn);

    Settings settings{"/nonexistent/pelmoru.dat"};
    RecordingStarter starter;
    RecordingClipboard clipboard;
    DropActions actions(settings, starter, clipboard, "/home/user");
    actions.RunExplorer();
    EXPECT_EQ(starter.starts, (std::vector<StartCall>{{{"xdg-open", "/home/user"}, ""}}));
}

INSTANTIATE_TEST_SUITE_P(filemanager, NoBus,
    testing::Values(
        // libdbus would launch a bus of its own for the X display here.
        NoBusRow{"NoAddressNoRuntimeSocket", nullptr, "/nonexistent"},
        NoBusRow{"NoAddressNoRuntimeDir", nullptr, ""},
        NoBusRow{"AddressLeadsNowhere", "unix:path=/nonexistent/bus", "/nonexistent"}),
    rowName<NoBusRow>);

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Answers of the bus arrive through the event loop.
    QCoreApplication app(argc, argv);
    // app has to exist while the tests run, for noQuestionPending searches its children.
    return RUN_ALL_TESTS();
}
