/*
 * Checks how a folder's table becomes a bus name, how a call's arguments become a request or are
 * refused, and how several starts on one session bus settle which of them runs. The key tests
 * build real folders, links and mounts in a temporary directory and compare the results. In the
 * bus tests the first start claims the name in the main thread, and later starts claim it in
 * worker threads while the main thread spins its event loop. That loop answers the workers, so a
 * test must not block on a worker's result without spinning.
 */
#include "tests/testrows.h"
#include "app/singleinstance.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// --- the key -------------------------------------------------------------

void writeFile(const std::string &path, const char *text = "DATA END\r\n")
{
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0) << path;
    ASSERT_GT(::write(fd, text, std::strlen(text)), 0);
    ::close(fd);
}

// A table in root/home, and another way to it (or another table) that a
// row makes: the folder a start would use.
struct KeyRow
{
    const char *name;
    // Runs in the test with home/pelmoru.dat already in root. It may change that tree, and returns
    // the folder whose key is compared.
    std::function<std::string(const std::string &root)> make;
    bool sameTable;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the row's own
// namespace. Without it a failure would print the row's raw bytes.
void PrintTo(const KeyRow &row, std::ostream *os)
{
    *os << row.name;
}

class TableKeyOf : public testing::TestWithParam<KeyRow>
{
protected:
    void SetUp() override
    {
        // path() is empty when no directory could be made, and QDir would take that as the current
        // directory, where the rows would then make their files.
        ASSERT_TRUE(m_dir.isValid());
        root = QDir(m_dir.path()).canonicalPath().toStdString();
        ASSERT_EQ(::mkdir((root + "/home").c_str(), 0700), 0);
        writeFile(root + "/home/pelmoru.dat");
    }

    QTemporaryDir m_dir;
    std::string root;
};

TEST_P(TableKeyOf, GivesTheBusNameOfItsTable)
{
    // The running pelmoru's name is taken before the row changes anything.
    const QString running = InstanceBusName(TableKey(root + "/home"));
    // make must run before dir is keyed, as it may replace or remove the file in home. In
    // TheFileReplacedByANewOne the second key is taken with a new file under the old name.
    const std::string dir = GetParam().make(root);
    // A folder that is gone has the empty key. Two empty keys would give equal names, and a row
    // with sameTable would then pass without proving anything.
    ASSERT_FALSE(TableKey(dir).empty());
    if (GetParam().sameTable)
        EXPECT_EQ(InstanceBusName(TableKey(dir)), running);
    else
        EXPECT_NE(InstanceBusName(TableKey(dir)), running);
}

std::string folder(const std::string &path)
{
    ::mkdir(path.c_str(), 0700);
    return path;
}

// The rows with true name what a key must see through: the spelling of the path, symbolic links,
// and replacement or loss of the file. Those with false name what it must keep apart: other
// folders, with or without a table, and hard links.
INSTANTIATE_TEST_SUITE_P(singleinstance, TableKeyOf,
    testing::Values(
        KeyRow{"TheFolderItself", [](const std::string &root) { return root + "/home"; }, true},
        KeyRow{"TheFolderWithDotsAndDoubledSlashes",
               [](const std::string &root) { return root + "/home/..//home/."; }, true},
        KeyRow{"TheFolderThroughASymbolicLink",
               [](const std::string &root) {
                   // EXPECT and not ASSERT, since ASSERT can't leave a lambda that returns a
                   // string.
                   EXPECT_EQ(::symlink((root + "/home").c_str(), (root + "/linked").c_str()), 0);
                   return root + "/linked";
               },
               true},
        KeyRow{"ASymbolicLinkToTheFileInAnotherFolder",
               [](const std::string &root) {
                   const std::string other = folder(root + "/other");
                   // The folder is another one and the file in it resolves to home's, so the key
                   // has to follow the link at the file and not rest on the folder it was given.
                   EXPECT_EQ(::symlink((root + "/home/pelmoru.dat").c_str(), (other + "/pelmoru.dat").c_str()), 0);
                   return other;
               },
               true},
        // A text editor's or a sync tool's save, and pelmoru's own: a new
        // file renamed over the old one.
        KeyRow{"TheFileReplacedByANewOne",
               [](const std::string &root) {
                   writeFile(root + "/home/new", "nomal\r\nDATA END\r\n");
                   // rename puts a new inode under the old name. A key made from the file's own
                   // inode would change here, and a start after a save would miss the running one.
                   EXPECT_EQ(::rename((root + "/home/new").c_str(), (root + "/home/pelmoru.dat").c_str()), 0);
                   return root + "/home";
               },
               true},
        KeyRow{"TheFileRemoved",
               [](const std::string &root) {
                   EXPECT_EQ(::unlink((root + "/home/pelmoru.dat").c_str()), 0);
                   return root + "/home";
               },
               true},
        KeyRow{"AnotherFolder",
               [](const std::string &root) {
                   const std::string other = folder(root + "/other");
                   writeFile(other + "/pelmoru.dat");
                   return other;
               },
               false},
        KeyRow{"AnotherFolderWithoutATable", [](const std::string &root) { return folder(root + "/empty"); }, false},
        KeyRow{"ASubfolder", [](const std::string &root) { return folder(root + "/home/sub"); }, false},
        // Two names of one file until the first save by rename parts them:
        // two tables.
        KeyRow{"AHardLinkInAnotherFolder",
               [](const std::string &root) {
                   const std::string other = folder(root + "/other");
                   EXPECT_EQ(::link((root + "/home/pelmoru.dat").c_str(), (other + "/pelmoru.dat").c_str()), 0);
                   return other;
               },
               false}),
    rowName<KeyRow>);

// A bind mount shows one directory under two paths, and resolving symbolic links leaves both as
// they are. Device and inode are what the two have in common.
TEST(TableKey, BindMountedFolderIsOneTable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The calls run in this order and stop at the first that fails. Making the mounts private in
    // the new namespace keeps the bind mount below from spreading back to the rest of the system.
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0
        || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "needs root and a mount namespace of its own";
    const std::string root = QDir(dir.path()).canonicalPath().toStdString();
    const std::string home = folder(root + "/home");
    const std::string mounted = folder(root + "/mounted");
    writeFile(home + "/pelmoru.dat");
    ASSERT_EQ(::mount(home.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr), 0);
    EXPECT_EQ(TableKey(mounted), TableKey(home));
    ::umount2(mounted.c_str(), MNT_DETACH);
}

TEST(TableKey, FolderThatIsGoneHasNone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(TableKey(dir.path().toStdString() + "/gone"), "");
}

TEST(InstanceBusName, IsAValidWellKnownName)
{
    // Elements of [A-Za-z0-9_], none starting with a digit, at most 255 in
    // all: whatever the key's bytes.
    const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)+$"));
    // The last key is five bytes long: one that is not UTF-8, a line feed, a dot, a blank and a
    // dash, so copying the key into the name would fail the pattern.
    for (const std::string &key : {std::string(), std::string("1 2 pelmoru.dat"), std::string("\xff\n. -", 5)}) {
        const QString name = InstanceBusName(key);
        EXPECT_TRUE(valid.match(name).hasMatch()) << name.toStdString();
        EXPECT_LE(name.size(), 255);
        // The fixed part ends in a letter, so what follows may begin with a digit and the element
        // still starts validly.
        EXPECT_TRUE(name.startsWith(QLatin1String("io.github.pelmoru.Pelmoru.T")));
    }
}

// --- the call --------------------------------------------------------------

struct CallRow
{
    const char *name;
    QString page;
    QString uriList;
    bool hold;
    // nullopt when the call is to be refused as a whole. Comparing the optionals checks both
    // whether there is a request and what is in it.
    std::optional<InstanceRequest> request;
};

void PrintTo(const CallRow &row, std::ostream *os)
{
    *os << row.name;
}

class CallOf : public testing::TestWithParam<CallRow>
{
};

TEST_P(CallOf, IsTheRequestOrNone)
{
    EXPECT_EQ(RequestOfCall(GetParam().page, GetParam().uriList, GetParam().hold), GetParam().request);
}

const QString OneName = QStringLiteral("file:///tmp/a%20b.txt\r\n");

QString listOfLength(qsizetype length)
{
    QString list(length, QLatin1Char('x'));
    list.replace(0, 8, QLatin1String("file:///"));
    return list;
}

// The two size rows stand on both sides of the limit: MaxInstanceRequest characters pass and one
// more does not. Case counts in page names, so "EXE" is refused where "exe" passes.
INSTANTIATE_TEST_SUITE_P(singleinstance, CallOf,
    testing::Values(
        CallRow{"ShowOnly", QString(), QString(), false, InstanceRequest{}},
        CallRow{"PageShowingWithNames", QString(), OneName, false,
                InstanceRequest{std::nullopt, OneName.toStdString()}},
        CallRow{"Exe", QStringLiteral("exe"), OneName, false, InstanceRequest{DropPage::Exe, OneName.toStdString()}},
        CallRow{"ClipWithoutNames", QStringLiteral("clip"), QString(), false, InstanceRequest{DropPage::Clip, ""}},
        CallRow{"Dos", QStringLiteral("dos"), OneName, false, InstanceRequest{DropPage::Dos, OneName.toStdString()}},
        CallRow{"Hold", QString(), OneName, true, InstanceRequest{std::nullopt, OneName.toStdString(), true}},
        CallRow{"ListOfTheLargestSize", QStringLiteral("clip"), listOfLength(MaxInstanceRequest), false,
                InstanceRequest{DropPage::Clip, listOfLength(MaxInstanceRequest).toStdString()}},
        CallRow{"UnknownPage", QStringLiteral("showing"), OneName, false, std::nullopt},
        CallRow{"PageInCapitals", QStringLiteral("EXE"), OneName, false, std::nullopt},
        CallRow{"ListOverTheLimit", QStringLiteral("clip"), listOfLength(MaxInstanceRequest + 1), false,
                std::nullopt},
        CallRow{"ControlCharacterInTheList", QStringLiteral("clip"), QStringLiteral("file:///a\x01\r\n"), false,
                std::nullopt},
        CallRow{"LetterBeyondAsciiInTheList", QStringLiteral("clip"), QStringLiteral("file:///caf\u00e9\r\n"), false,
                std::nullopt},
        CallRow{"HoldWithAPage", QStringLiteral("exe"), OneName, true, std::nullopt},
        CallRow{"HoldOfNothing", QString(), QString(), true, std::nullopt}),
    rowName<CallRow>);

// --- over a private session bus ------------------------------------------

// Runs the event loop until the work done elsewhere is ready.
template <typename T>
T spinUntil(std::future<T> &result)
{
    // wait_for(0ms) looks without blocking. Calling get() at once would stop the loop that has to
    // answer the worker, and each would wait for the other.
    while (result.wait_for(0ms) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return result.get();
}

void spinFor(std::chrono::milliseconds time)
{
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A connection of its own to the test's session bus for each start, as
// each start is a process of its own.
class OnBus : public testing::Test
{
protected:
    void TearDown() override
    {
        // Qt keeps connections by name for the whole process. Left there, "first" would be given
        // back as it is to the next test that asks for it.
        for (const QString &name : m_connections)
            QDBusConnection::disconnectFromBus(name);
    }

    // name must be new within a test. connectToBus returns the open connection for a name in use,
    // and two starts would then be one client to the bus.
    QDBusConnection connection(const QString &name)
    {
        m_connections << name;
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        EXPECT_TRUE(bus.isConnected());
        return bus;
    }

    // A later start, in a thread of its own: its call is answered by this
    // thread's event loop.
    std::future<InstanceStart::Role> later(const QString &connectionName, InstanceRequest request,
                                           std::chrono::milliseconds patience = 20s)
    {
        const QDBusConnection bus = connection(connectionName);
        // launch::async is needed: a deferred task never becomes ready, and spinUntil would loop
        // for ever. The connection was made above, in the calling thread, so m_connections is
        // touched by that thread alone.
        return std::async(std::launch::async, [this, bus, request, patience] {
            return InstanceStart::Claim(bus, name, request, patience).role();
        });
    }

    const QString name = InstanceBusName("test table");
    QStringList m_connections;
};

TEST_F(OnBus, LaterStartsHandTheirRequestsOverInOrder)
{
    InstanceStart first = InstanceStart::Claim(connection(QStringLiteral("first")), name, {});
    ASSERT_EQ(first.role(), InstanceStart::Role::Instance);
    EXPECT_EQ(first.ExitStatus(), std::nullopt);
    std::vector<InstanceRequest> taken;
    first.Serve([&taken](const InstanceRequest &request) { taken.push_back(request); });

    const std::vector<InstanceRequest> requests{
        {DropPage::Clip, OneName.toStdString()},
        {std::nullopt, OneName.toStdString(), true},
        {},
    };
    for (std::size_t i = 0; i < requests.size(); ++i) {
        std::future<InstanceStart::Role> result = later(QStringLiteral("later%1").arg(i), requests[i]);
        EXPECT_EQ(spinUntil(result), InstanceStart::Role::HandedOver);
    }
    EXPECT_EQ(taken, requests);
}

TEST_F(OnBus, RequestsBeforeServeWaitForIt)
{
    InstanceStart first = InstanceStart::Claim(connection(QStringLiteral("first")), name, {});
    ASSERT_EQ(first.role(), InstanceStart::Role::Instance);
    const InstanceRequest one{DropPage::Exe, OneName.toStdString()};
    const InstanceRequest two{DropPage::Dos, OneName.toStdString()};
    std::future<InstanceStart::Role> a = later(QStringLiteral("a"), one);
    // The later start is done although Serve has not been called: the request is kept for it.
    EXPECT_EQ(spinUntil(a), InstanceStart::Role::HandedOver);
    std::future<InstanceStart::Role> b = later(QStringLiteral("b"), two);
    EXPECT_EQ(spinUntil(b), InstanceStart::Role::HandedOver);

    std::vector<InstanceRequest> taken;
    first.Serve([&taken](const InstanceRequest &request) { taken.push_back(request); });
    // No event loop runs between Serve and this check, so Serve itself must pass on the kept
    // requests, oldest first, before it returns.
    EXPECT_EQ(taken, (std::vector<InstanceRequest>{one, two}));
}

TEST_F(OnBus, RequestOverTheLimitIsRefusedBeforeItIsSent)
{
    InstanceStart first = InstanceStart::Claim(connection(QStringLiteral("first")), name, {});
    ASSERT_EQ(first.role(), InstanceStart::Role::Instance);
    int taken = 0;
    first.Serve([&taken](const InstanceRequest &) { ++taken; });

    std::string list = listOfLength(MaxInstanceRequest + 1).toStdString();
    std::future<InstanceStart::Role> over = later(QStringLiteral("over"), {DropPage::Clip, list});
    // TooLong and not Refused: the start judged the list itself, without an answer from the
    // running one.
    EXPECT_EQ(spinUntil(over), InstanceStart::Role::TooLong);
    list.pop_back();
    std::future<InstanceStart::Role> at = later(QStringLiteral("at"), {DropPage::Clip, list});
    EXPECT_EQ(spinUntil(at), InstanceStart::Role::HandedOver);
    EXPECT_EQ(taken, 1);
}

// Calls a stranger makes: the running pelmoru answers each with an error
// and nothing acts.
struct StrangerRow
{
    const char *name;
    QString interface;
    QString member;
    QVariantList arguments;
    QString error;
};

void PrintTo(const StrangerRow &row, std::ostream *os)
{
    *os << row.name;
}

// WithParamInterface and not TestWithParam, which would bring in testing::Test a second time
// beside the one in OnBus.
class StrangerOnBus : public OnBus, public testing::WithParamInterface<StrangerRow>
{
};

TEST_P(StrangerOnBus, IsAnsweredWithAnErrorAndNothingActs)
{
    InstanceStart first = InstanceStart::Claim(connection(QStringLiteral("first")), name, {});
    ASSERT_EQ(first.role(), InstanceStart::Role::Instance);
    int taken = 0;
    first.Serve([&taken](const InstanceRequest &) { ++taken; });

    const QDBusConnection stranger = connection(QStringLiteral("stranger"));
    QDBusMessage call = QDBusMessage::createMethodCall(name, QLatin1String(InstanceObjectPath), GetParam().interface,
                                                       GetParam().member);
    call.setArguments(GetParam().arguments);
    // The worker blocks for at most 20000 ms. A timeout gives an error reply as well, but under
    // another name, so the check of errorName fails.
    std::future<QDBusMessage> answer
        = std::async(std::launch::async, [stranger, call] { return stranger.call(call, QDBus::Block, 20000); });
    const QDBusMessage reply = spinUntil(answer);
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(reply.errorName().toStdString(), GetParam().error.toStdString());
    EXPECT_EQ(taken, 0);

    // The next start is served as ever.
    std::future<InstanceStart::Role> next = later(QStringLiteral("next"), {});
    EXPECT_EQ(spinUntil(next), InstanceStart::Role::HandedOver);
    EXPECT_EQ(taken, 1);
}

const QString Interface = QLatin1String(InstanceInterface);
const QString Open = QStringLiteral("Open");
const QString BadRequest = QLatin1String(InstanceBadRequest);

// The first four rows have the right types and bad values, the next two break the signature: 7 and
// 1 go out as integers where a string and a boolean are due. AnotherMethod has to get the standard
// D-Bus error in place of BadRequest.
INSTANTIATE_TEST_SUITE_P(singleinstance, StrangerOnBus,
    testing::Values(
        StrangerRow{"UnknownPage", Interface, Open, {QStringLiteral("showing"), OneName, false}, BadRequest},
        StrangerRow{"ListWithAControlCharacter", Interface, Open,
                    {QStringLiteral("clip"), QStringLiteral("file:///a\x7f\r\n"), false}, BadRequest},
        StrangerRow{"ListOverTheLimit", Interface, Open,
                    {QStringLiteral("clip"), listOfLength(MaxInstanceRequest + 1), false}, BadRequest},
        StrangerRow{"HoldOfNothing", Interface, Open, {QString(), QString(), true}, BadRequest},
        StrangerRow{"ArgumentsMissing", Interface, Open, {QStringLiteral("clip")}, BadRequest},
        StrangerRow{"ArgumentsOfOtherTypes", Interface, Open, {QStringLiteral("clip"), 7, 1}, BadRequest},
        StrangerRow{"AnotherMethod", Interface, QStringLiteral("Quit"), {},
                    QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")}),
    rowName<StrangerRow>);

// A running pelmoru of another kind: it refuses every request.
class Refuser : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return QString(); }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // The reply is sent here and true says the message is dealt with; on false QtDBus would
        // answer with an error of its own.
        connection.send(message.createErrorReply(QLatin1String(InstanceBadRequest), QStringLiteral("no")));
        return true;
    }
};

TEST_F(OnBus, RunningPelmoruThatRefusesEndsTheStart)
{
    QDBusConnection running = connection(QStringLiteral("running"));
    Refuser refuser;
    // Object before name: a start that found the name owned and no object would see the case of
    // the next test and wait.
    ASSERT_TRUE(running.registerVirtualObject(QLatin1String(InstanceObjectPath), &refuser));
    ASSERT_TRUE(running.registerService(name));
    std::future<InstanceStart::Role> result = later(QStringLiteral("later"), {DropPage::Clip, OneName.toStdString()});
    EXPECT_EQ(spinUntil(result), InstanceStart::Role::Refused);
    // refuser ends with this test body while the connection lives until TearDown, so the object is
    // taken off first.
    running.unregisterObject(QLatin1String(InstanceObjectPath));
}

TEST_F(OnBus, OwnerThatTakesNoRequestsEndsTheStartWhenPatienceEnds)
{
    // The name is owned, and no object is there: a pelmoru whose window has
    // closed and that does not end.
    QDBusConnection running = connection(QStringLiteral("running"));
    ASSERT_TRUE(running.registerService(name));
    const auto start = std::chrono::steady_clock::now();
    std::future<InstanceStart::Role> result = later(QStringLiteral("later"), {}, 400ms);
    EXPECT_EQ(spinUntil(result), InstanceStart::Role::NoAnswer);
    // start was taken before the later start began, so the time measured can't come out short.
    // Giving up at the first failed call would show as less than 400ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 400ms);
}

TEST_F(OnBus, ClosedWindowKeepsTheNextStartWaitingUntilItsRunEnds)
{
    auto first = std::make_unique<InstanceStart>(InstanceStart::Claim(connection(QStringLiteral("first")), name, {}));
    ASSERT_EQ(first->role(), InstanceStart::Role::Instance);
    int taken = 0;
    first->Serve([&taken](const InstanceRequest &) { ++taken; });
    first->StopServing();

    std::future<InstanceStart::Role> next = later(QStringLiteral("next"), {});
    // 300ms is far inside the 20s of patience that later() gives, so a start still waiting has not
    // just run out of it.
    spinFor(300ms);
    EXPECT_EQ(next.wait_for(0ms), std::future_status::timeout) << "the next start waits";
    // The run ends: its connection, and with it the name, goes.
    first.reset();
    // Qt holds the connection by name beyond the InstanceStart, so it has to be closed by name for
    // the bus to free the instance's name.
    QDBusConnection::disconnectFromBus(QStringLiteral("first"));
    EXPECT_EQ(spinUntil(next), InstanceStart::Role::Instance);
    EXPECT_EQ(taken, 0);
}

// --- without a session bus -------------------------------------------------

TEST(NoBus, StartRunsAloneAndSaysSoInOneLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Set before ForTable, which connects. The new folder holds no socket, so there is no bus at
    // this address.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir.path().toLocal8Bit() + "/no-bus");
    const InstanceStart start = InstanceStart::ForTable(dir.path().toStdString(), {});
    EXPECT_EQ(start.role(), InstanceStart::Role::Alone);
    EXPECT_EQ(start.ExitStatus(), std::nullopt);
    // One line feed, and it is the last character: together the two checks mean one whole line.
    EXPECT_EQ(start.Line().count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(start.Line().endsWith(QLatin1Char('\n')));
}

} // namespace

int main(int argc, char **argv)
{
    // GoogleTest takes its own flags out of argv before Qt reads the rest. The application object
    // has to live while the tests run, since the event loop needs it.
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
