/*
 * Tests how a later start of the program hands its page and file names to the instance that
 * already runs for the same settings file. The tests climb in layers: the message and its parser,
 * the address and key made from a folder, the choice of a private folder, the lock, the socket
 * server, and last InstanceStart::Claim, which uses them to settle the role of a start. The server
 * works through the event loop of the test's own thread while its clients block, so the clients
 * run in other threads and spinUntil turns the loop for them. A request reaches its handler on a
 * later turn than the answer, so the tests give the loop one more turn before they look at what
 * arrived.
 */
#include "tests/testbytes.h"
#include "tests/testrows.h"
#include "actions/instancechannel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves it to the program to declare this; posix_spawnp below passes it on to the child.
extern char **environ;

namespace {

using namespace std::chrono_literals;

// A limit meant for a hung exchange, far longer than a working one takes. It counts from the call,
// so take it when the exchange begins.
std::chrono::steady_clock::time_point soon()
{
    return std::chrono::steady_clock::now() + 30s;
}

// Runs the event loop until the work done elsewhere is ready.
template <typename T>
T spinUntil(std::future<T> &result)
{
    // Waiting in get() alone would block both sides: the client waits for the answer, and the
    // server for a turn of this thread's event loop.
    while (result.wait_for(0ms) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // get() throws on what the other thread threw, and it empties the future, so each future can
    // be spun for once only.
    return result.get();
}

// Connects, sends the bytes, and returns what comes back until the other end
// closes: a client that speaks no protocol of ours.
std::string rawExchange(const std::string &socketPath, const std::string &bytes)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts as zeros and its last byte is never written, so the path stays
    // terminated.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    std::string answer;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
        std::string_view rest(bytes);
        while (!rest.empty()) {
            // send() may take only a part, so rest keeps what is still to go. MSG_NOSIGNAL makes a
            // connection closed by the server an error here instead of a signal that would end the
            // test program.
            const ssize_t sent = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
            // A server may refuse before it has read everything. The loop then stops, and the
            // answer is still read below.
            if (sent <= 0)
                break;
            rest.remove_prefix(std::size_t(sent));
        }
        char buffer[64];
        ssize_t got;
        // The sending side is not shut down first: the server has to find the end of a message
        // from the message itself, then answer and close.
        while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, std::size_t(got));
    }
    ::close(fd);
    // Empty when the connection failed as well as when it was closed without a word; callers
    // cannot tell the two apart.
    return answer;
}

// --- the message ---------------------------------------------------------

struct RequestRow
{
    const char *name;
    InstanceRequest request;
};

void PrintTo(const RequestRow &row, std::ostream *os)
{
    *os << escaped(row.request.uriList);
}

class MessageRoundTrip : public testing::TestWithParam<RequestRow>
{
};

TEST_P(MessageRoundTrip, ParsesBackToTheRequest)
{
    const std::string message = InstanceMessage(GetParam().request);
    // Filled with other values beforehand, so that a field the parser leaves unwritten shows up in
    // the comparison.
    InstanceRequest parsed{DropPage::Dos, "stale"};
    ASSERT_EQ(ParseInstanceMessage(message, parsed), MessageState::Complete) << escaped(message);
    EXPECT_EQ(parsed, GetParam().request);
}

TEST_P(MessageRoundTrip, EveryShorterPrefixIsIncomplete)
{
    const std::string message = InstanceMessage(GetParam().request);
    // Tries each size up to 64, then takes steps that grow with the size: at 6400 the next one is
    // 6400 + 1 + 100 = 6501. The longest message would otherwise be parsed once for each of its
    // bytes.
    for (std::size_t size = 0; size < message.size(); size += 1 + size / 64) {
        InstanceRequest parsed;
        ASSERT_EQ(ParseInstanceMessage(std::string_view(message).substr(0, size), parsed), MessageState::Incomplete)
            << size;
    }
}

// Makes a list that, together with its header, fills MaxInstanceMessage to the last byte. It fits
// only a request for DropPage::Exe without a hold, since the header is measured for that one.
std::string longestUriList()
{
    // The header is what remains of a whole message after its list is taken off. The header
    // contains the length of the list as digits, so the sum is right as long as both lists have
    // lengths of equally many digits.
    const std::size_t header
        = InstanceMessage({DropPage::Exe, std::string(MaxInstanceMessage, 'x')}).size() - MaxInstanceMessage;
    std::string list = "file:///";
    list.resize(MaxInstanceMessage - header, 'a');
    return list;
}

// LongestMessage sits exactly on the limit and must still parse. The HoldNames row sets the third
// member of the request, which the other rows leave at its default.
INSTANTIATE_TEST_SUITE_P(instancechannel, MessageRoundTrip,
    testing::Values(
        RequestRow{"ShowOnly", {std::nullopt, ""}},
        RequestRow{"PageWithoutNames", {DropPage::Clip, ""}},
        RequestRow{"NamesOnThePageShowing", {std::nullopt, "file:///a%20b.txt\r\nfile:///c\r\n"}},
        RequestRow{"NamesOnExe", {DropPage::Exe, "file:///usr/bin/viewer\r\n"}},
        RequestRow{"NamesOnDos", {DropPage::Dos, "file:///tmp/%FF%0A\r\n"}},
        RequestRow{"LongestMessage", {DropPage::Exe, longestUriList()}},
        RequestRow{"HoldNames", {std::nullopt, "file:///a%20b.pdf\r\nfile:///%FF%0A\r\n", true}}),
    rowName<RequestRow>);

struct BytesRow
{
    const char *name;
    std::string bytes;
};

// Cut to 80 bytes, because one row is longer than MaxInstanceMessage.
void PrintTo(const BytesRow &row, std::ostream *os)
{
    *os << escaped(row.bytes.substr(0, 80));
}

class MalformedMessage : public testing::TestWithParam<BytesRow>
{
};

// The request passed in must come out as it was, so a caller never sees half of a message that was
// refused.
TEST_P(MalformedMessage, IsRefusedAndFillsNothing)
{
    InstanceRequest parsed{DropPage::Dos, "kept"};
    EXPECT_EQ(ParseInstanceMessage(GetParam().bytes, parsed), MessageState::Malformed);
    EXPECT_EQ(parsed, (InstanceRequest{DropPage::Dos, "kept"}));
}

// Some rows are refused although more bytes could follow: a wrong first byte, a header that runs
// on without a line break, and a bad byte after a header that promises ten. The parser must not
// answer Incomplete there, or a connection would wait for nothing. LengthOverflowing is 2^64 + 1,
// which would wrap around to 1 in 64 bits. NulInUriList gives its size, 25 bytes of header and 3
// of list, because a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(instancechannel, MalformedMessage,
    testing::Values(
        BytesRow{"ForeignProtocol", "GET / HTTP/1.1\r\n\r\n"},
        BytesRow{"ForeignFirstByte", "x"},
        BytesRow{"MagicInCapitals", "PELMORU-INSTANCE 1 exe 0\n"},
        BytesRow{"OtherVersion", "pelmoru-instance 2 exe 0\n"},
        BytesRow{"VersionWithLeadingZero", "pelmoru-instance 01 exe 0\n"},
        BytesRow{"UnknownPage", "pelmoru-instance 1 help 0\n"},
        BytesRow{"HoldOfNothing", "pelmoru-instance 1 hold 0\n"},
        BytesRow{"HoldInCapitals", "pelmoru-instance 1 HOLD 3\nabc"},
        BytesRow{"HoldWithBadByte", "pelmoru-instance 1 hold 3\na b"},
        BytesRow{"PageInCapitals", "pelmoru-instance 1 EXE 0\n"},
        BytesRow{"MissingLength", "pelmoru-instance 1 exe\n"},
        BytesRow{"ExtraWord", "pelmoru-instance 1 exe 0 more\n"},
        BytesRow{"DoubleBlank", "pelmoru-instance 1  exe 0\n"},
        BytesRow{"TrailingBlank", "pelmoru-instance 1 exe 0 \n"},
        BytesRow{"CrLfHeader", "pelmoru-instance 1 exe 0\r\n"},
        BytesRow{"SignedLength", "pelmoru-instance 1 exe +1\nx"},
        BytesRow{"NegativeLength", "pelmoru-instance 1 exe -1\n"},
        BytesRow{"LengthWithLeadingZero", "pelmoru-instance 1 exe 01\nx"},
        BytesRow{"LengthNotANumber", "pelmoru-instance 1 exe 1e3\n"},
        BytesRow{"LengthOverTheLimit", "pelmoru-instance 1 exe 1048576\n"},
        BytesRow{"LengthOverflowing", "pelmoru-instance 1 exe 18446744073709551617\n"},
        BytesRow{"HeaderWithoutLineBreak", "pelmoru-instance 1 exe " + std::string(60, '1')},
        BytesRow{"BytesAfterTheEnd", "pelmoru-instance 1 exe 2\nabc"},
        BytesRow{"SecondMessageAfterTheFirst", "pelmoru-instance 1 exe 0\npelmoru-instance 1 exe 0\n"},
        BytesRow{"NulInUriList", std::string("pelmoru-instance 1 exe 3\na\0b", 28)},
        BytesRow{"BlankInUriList", "pelmoru-instance 1 exe 3\na b"},
        BytesRow{"TabInUriList", "pelmoru-instance 1 exe 3\na\tb"},
        BytesRow{"NonAsciiInUriList", "pelmoru-instance 1 exe 3\na\xff" "b"},
        BytesRow{"BadByteBeforeTheWholeArrived", "pelmoru-instance 1 exe 10\n\x01"},
        BytesRow{"OverTheLimitInAll", "pelmoru-instance 1 exe 9\n" + std::string(MaxInstanceMessage, 'a')}),
    rowName<BytesRow>);

// --- where an instance is found ------------------------------------------

TEST(InstanceAddress, NamesCarryTheHashOfTheSettingsPath)
{
    const InstanceAddress address = InstanceAddressFor("/run/user/1000", "/srv/work/pelmoru.dat");
    // The names are pinned to the letter. With another hash, a start would look for the running
    // instance at a socket where nobody listens.
    EXPECT_EQ(address.socketPath, "/run/user/1000/pelmoru-b851cea3c2563f0ea78392009594b8e2.socket");
    EXPECT_EQ(address.lockPath, "/run/user/1000/pelmoru-b851cea3c2563f0ea78392009594b8e2.lock");
    EXPECT_NE(InstanceAddressFor("/run/user/1000", "/srv/work2/pelmoru.dat").socketPath, address.socketPath);
}

TEST(InstanceAddress, LinkedFoldersShareTheirSettingsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The temporary folder may itself be reached through a link, so the expected paths are built
    // from its canonical form.
    const std::string real = QDir(dir.path()).canonicalPath().toStdString() + "/real folder";
    ASSERT_EQ(::mkdir(real.c_str(), 0700), 0);
    const std::string link = dir.path().toStdString() + "/link";
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    EXPECT_EQ(CanonicalSettingsPath(real), real + "/pelmoru.dat");
    EXPECT_EQ(CanonicalSettingsPath(link), real + "/pelmoru.dat");
    // The ".." leads out of the folder the link points to. Its parent also contains the link, so
    // the path comes back to the same place.
    EXPECT_EQ(CanonicalSettingsPath(link + "/../link/."), real + "/pelmoru.dat");
    // A folder that does not exist has no canonical path, and the result is empty.
    EXPECT_EQ(CanonicalSettingsPath(dir.path().toStdString() + "/gone"), "");
}

// Folders, some of whose pelmoru.dat are one file under several names.
class InstanceKeyOf : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Resolved once here, so that tests can compare a key with a path they put together from
        // root.
        root = QDir(m_dir.path()).canonicalPath().toStdString();
        home = folder("home");
        writeFile(home + "/pelmoru.dat");
    }

    std::string folder(const std::string &name)
    {
        const std::string path = root + "/" + name;
        ::mkdir(path.c_str(), 0700);
        return path;
    }

    // Creates an empty file. All these files have the same contents, so different keys for two of
    // them cannot come from what is in them.
    static void writeFile(const std::string &path) { ::close(::open(path.c_str(), O_CREAT | O_WRONLY, 0600)); }

    QTemporaryDir m_dir;
    std::string root;
    std::string home;
};

TEST_F(InstanceKeyOf, EverySpellingOfOneFileIsOneKey)
{
    const std::string byLink = folder("by link");
    ASSERT_EQ(::symlink((home + "/pelmoru.dat").c_str(), (byLink + "/pelmoru.dat").c_str()), 0);
    const std::string byHardLink = folder("by hard link");
    // A hard link is a full name of its own with nothing to resolve. A key made from the canonical
    // path alone would differ here, so it has to come from the file itself.
    ASSERT_EQ(::link((home + "/pelmoru.dat").c_str(), (byHardLink + "/pelmoru.dat").c_str()), 0);
    const std::string linkedFolder = root + "/linked folder";
    ASSERT_EQ(::symlink(home.c_str(), linkedFolder.c_str()), 0);

    const std::string key = InstanceKey(home);
    // Empty keys would be equal to each other and make the comparisons below worthless.
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(InstanceKey(byLink), key) << "a symbolic link to the file";
    EXPECT_EQ(InstanceKey(byHardLink), key) << "a hard link to the file";
    EXPECT_EQ(InstanceKey(linkedFolder), key) << "the folder through a link";
    EXPECT_EQ(InstanceKey(home + "/../home/."), key);

    const std::string other = folder("other");
    writeFile(other + "/pelmoru.dat");
    EXPECT_NE(InstanceKey(other), key) << "another file";
}

TEST_F(InstanceKeyOf, BindMountedFolderIsOneKey)
{
    // The mount is made in a mount namespace of its own, and the private flag on the whole tree
    // keeps it from spreading to the system's. Nothing leaves that namespace again, so the tests
    // that follow run in it too.
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0
        || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "needs root and a mount namespace of its own";
    const std::string mounted = folder("mounted");
    // A bind mount is no link either: the path stays as written, and only the identity of the file
    // shows that both folders are one.
    ASSERT_EQ(::mount(home.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr), 0);
    EXPECT_EQ(InstanceKey(mounted), InstanceKey(home));
    ::umount2(mounted.c_str(), MNT_DETACH);
}

// Without a file there is nothing to identify, so the key is the canonical path the file would
// have. A folder that is missing too gives an empty key.
TEST_F(InstanceKeyOf, MissingFileIsKeyedByItsFolder)
{
    const std::string empty = folder("empty");
    const std::string linked = root + "/to empty";
    ASSERT_EQ(::symlink(empty.c_str(), linked.c_str()), 0);
    EXPECT_EQ(InstanceKey(empty), empty + "/pelmoru.dat");
    EXPECT_EQ(InstanceKey(linked), empty + "/pelmoru.dat");
    EXPECT_NE(InstanceKey(empty), InstanceKey(home));
    EXPECT_EQ(InstanceKey(root + "/gone"), "");
}

struct RuntimeDirRow
{
    const char *name;
    // Prepares root's folders: XDG_RUNTIME_DIR (nullptr: unset) and, in env,
    // XDG_CACHE_HOME and HOME.
    std::function<const char *(const std::string &root, std::string &xdg)> prepare;
    // "xdg", "cache" ($XDG_CACHE_HOME/pelmoru), "home" ($HOME/.cache/pelmoru)
    // or "" (no private folder).
    std::string expected;
    // Set on the rows that give a folder away with chown; without root they are skipped, not
    // failed.
    bool needsRoot = false;
    // False passes no XDG_CACHE_HOME at all, which leaves the .cache folder in HOME as the
    // fallback.
    bool cacheHomeSet = true;
};

class PrivateRuntimeDirIs : public testing::TestWithParam<RuntimeDirRow>
{
};

TEST_P(PrivateRuntimeDirIs, ChosenOnlyWhenPrivate)
{
    if (GetParam().needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string root = tmp.path().toStdString();
    ::mkdir((root + "/cache").c_str(), 0700);
    ::mkdir((root + "/home").c_str(), 0700);
    // prepare may return a pointer into this string, so it has to live on, unchanged, until
    // PrivateRuntimeDir has been called.
    std::string xdg;
    const char *given = GetParam().prepare(root, xdg);
    const std::string cacheHome = root + "/cache";
    const std::string home = root + "/home";
    const std::string chosen
        = PrivateRuntimeDir(given, GetParam().cacheHomeSet ? cacheHome.c_str() : nullptr, home.c_str(), ::geteuid());
    const std::string expected = GetParam().expected == "xdg" ? xdg
        : GetParam().expected == "cache"                      ? cacheHome + "/pelmoru"
        : GetParam().expected == "home"                       ? home + "/.cache/pelmoru"
                                                              : std::string();
    // "works" is for the folder whose name is no UTF-8. Which folder is chosen is left open there;
    // it only has to exist, be private and carry a working socket.
    if (GetParam().expected == "works")
        EXPECT_FALSE(chosen.empty());
    else
        EXPECT_EQ(chosen, expected);
    if (!chosen.empty()) {
        struct stat st = {};
        // lstat() does not follow links, so a chosen link would fail the folder check instead of
        // passing for its target.
        ASSERT_EQ(::lstat(chosen.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The mask takes in the sticky and set-id bits as well: 01700 fails here, while a mask of
        // 0777 would let it pass.
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(st.st_uid, ::geteuid());

        // The chosen folder's socket names work: a server listens there and
        // a later start reaches it.
        int taken = 0;
        InstanceServer server(InstanceAddressFor(chosen, "/any/pelmoru.dat").socketPath,
                              [&taken](const InstanceRequest &) { ++taken; });
        ASSERT_TRUE(server.Listen());
        const std::string path = InstanceAddressFor(chosen, "/any/pelmoru.dat").socketPath;
        std::future<HandOver> result = std::async(
            std::launch::async, [path] { return HandToRunningInstance(path, InstanceMessage({}), soon()); });
        EXPECT_EQ(spinUntil(result), HandOver::Delivered);
    }
}

// The mode is set in a second step because mkdir() takes the umask off it. The path is left in
// xdg, and the pointer returned is good only until that string changes.
const char *makeDir(const std::string &path, mode_t mode, std::string &xdg)
{
    ::mkdir(path.c_str(), 0700);
    ::chmod(path.c_str(), mode);
    xdg = path;
    return xdg.c_str();
}

const char *noRuntimeDir(const std::string &, std::string &)
{
    return nullptr;
}

// A runtime folder that does not fit is passed over, and the cache folder is taken: 0711 and 01700
// both fail, as does any owner but this user. The fallback is treated differently, since the
// program makes it: with 0755 it is still chosen and must come out as 0700. Where the fallback is
// a file or a link, belongs to another user, or lies in a folder that is open to others or not
// owned by this user, the result is empty.
INSTANTIATE_TEST_SUITE_P(instancechannel, PrivateRuntimeDirIs,
    testing::Values(
        RuntimeDirRow{"RuntimeDirOfThisUser",
                      [](const std::string &root, std::string &xdg) { return makeDir(root + "/run", 0700, xdg); }, "xdg"},
        RuntimeDirRow{"RuntimeDirOthersCanEnter",
                      [](const std::string &root, std::string &xdg) { return makeDir(root + "/run", 0711, xdg); },
                      "cache"},
        RuntimeDirRow{"RuntimeDirSticky",
                      [](const std::string &root, std::string &xdg) { return makeDir(root + "/run", 01700, xdg); },
                      "cache"},
        RuntimeDirRow{"RuntimeDirALink",
                      [](const std::string &root, std::string &xdg) {
                          // A string of its own, so that xdg can name the link. The folder behind
                          // it is private, so only the link itself rules it out.
                          std::string real;
                          makeDir(root + "/real", 0700, real);
                          xdg = root + "/run";
                          ::symlink(real.c_str(), xdg.c_str());
                          return xdg.c_str();
                      },
                      "cache"},
        RuntimeDirRow{"RuntimeDirMissing",
                      [](const std::string &root, std::string &xdg) {
                          xdg = root + "/none";
                          return xdg.c_str();
                      },
                      "cache"},
        RuntimeDirRow{"RuntimeDirRelative",
                      [](const std::string &, std::string &xdg) {
                          // A relative path would mean a different folder for each start,
                          // depending on where it was started.
                          xdg = "run";
                          return xdg.c_str();
                      },
                      "cache"},
        RuntimeDirRow{"RuntimeDirUnset", noRuntimeDir, "cache"},
        RuntimeDirRow{"RuntimeDirTooLongForASocket",
                      [](const std::string &root, std::string &xdg) {
                          // The socket's own name adds 48 bytes: 9 for "/pelmoru-", 32 for the
                          // hash and 7 for ".socket". With 100 for this folder that makes 148 even
                          // without root, and Linux allows 108 for a socket path.
                          return makeDir(root + "/" + std::string(100, 'r'), 0700, xdg);
                      },
                      "cache"},
        RuntimeDirRow{"RuntimeDirNotUtf8",
                      [](const std::string &root, std::string &xdg) {
                          return makeDir(root + "/run-\xff\xfe", 0700, xdg);
                      },
                      "works"},
        RuntimeDirRow{"RuntimeDirOfAnotherUser",
                      [](const std::string &root, std::string &xdg) {
                          // The mode stays 0700, so the owner alone decides this row.
                          const char *given = makeDir(root + "/run", 0700, xdg);
                          ::chown(given, 65534, 65534);
                          return given;
                      },
                      "cache", true},
        RuntimeDirRow{"NoCacheHomeTakesTheCacheInHome", noRuntimeDir, "home", false, false},
        RuntimeDirRow{"MissingCacheHomeIsMade",
                      [](const std::string &root, std::string &) -> const char * {
                          ::rmdir((root + "/cache").c_str());
                          return nullptr;
                      },
                      "cache"},
        RuntimeDirRow{"OwnFallbackOpenToOthersIsMadePrivate",
                      [](const std::string &root, std::string &xdg) -> const char * {
                          // xdg only takes what makeDir leaves there; nullptr says that the
                          // runtime folder is unset.
                          makeDir(root + "/cache/pelmoru", 0755, xdg);
                          return nullptr;
                      },
                      "cache"},
        RuntimeDirRow{"FallbackOfAnotherUserIsNotUsed",
                      [](const std::string &root, std::string &xdg) -> const char * {
                          makeDir(root + "/cache/pelmoru", 0700, xdg);
                          ::chown(xdg.c_str(), 65534, 65534);
                          return nullptr;
                      },
                      "", true},
        RuntimeDirRow{"FallbackInAFolderOthersWriteIsNotUsed",
                      [](const std::string &root, std::string &) -> const char * {
                          ::chmod((root + "/cache").c_str(), 01777);
                          return nullptr;
                      },
                      ""},
        RuntimeDirRow{"FallbackInAFolderOfAnotherUserIsNotUsed",
                      [](const std::string &root, std::string &) -> const char * {
                          ::chown((root + "/cache").c_str(), 65534, 65534);
                          return nullptr;
                      },
                      "", true},
        RuntimeDirRow{"FallbackAFileIsNotUsed",
                      [](const std::string &root, std::string &) -> const char * {
                          const std::string path = root + "/cache/pelmoru";
                          ::close(::open(path.c_str(), O_CREAT | O_WRONLY, 0600));
                          return nullptr;
                      },
                      ""},
        RuntimeDirRow{"FallbackALinkIsNotFollowed",
                      [](const std::string &root, std::string &xdg) -> const char * {
                          // The target is private and this user's own, so the row passes only if
                          // the link is not followed.
                          makeDir(root + "/elsewhere", 0700, xdg);
                          ::symlink(xdg.c_str(), (root + "/cache/pelmoru").c_str());
                          return nullptr;
                      },
                      ""}),
    rowName<RuntimeDirRow>);

// --- the lock ------------------------------------------------------------

TEST(InstanceLock, OneHolderUntilItEnds)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/pelmoru-x.lock";
    auto first = std::make_unique<InstanceLock>(path);
    // Two objects in one process stand for two programs. That asks for a lock that belongs to the
    // open file: a POSIX record lock belongs to the process and would let both take it.
    InstanceLock second(path);
    EXPECT_TRUE(first->TryTake());
    EXPECT_FALSE(second.TryTake());
    EXPECT_FALSE(second.Held());
    first.reset();
    // The object that failed before can simply try again; it need not be made anew.
    EXPECT_TRUE(second.TryTake());
}

TEST(InstanceLock, ItsFileGoesWithItsHolder)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/pelmoru-x.lock";
    auto first = std::make_unique<InstanceLock>(path);
    ASSERT_TRUE(first->TryTake());
    {
        // This one never held the lock, so its end must leave the file alone. If it removed it,
        // the next start would create and lock a new file while the first still held the old one.
        InstanceLock waiting(path);
        EXPECT_FALSE(waiting.TryTake());
    }
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path))) << "a start that did not get the lock leaves it";
    first.reset();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));

    // The next holder makes it anew, and is the only one.
    InstanceLock second(path);
    InstanceLock third(path);
    EXPECT_TRUE(second.TryTake());
    EXPECT_FALSE(third.TryTake());
}

TEST(InstanceLock, StartedProgramsDoNotKeepIt)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/pelmoru-x.lock";
    auto holder = std::make_unique<InstanceLock>(path);
    ASSERT_TRUE(holder->TryTake());
    // A program started while the lock is held outlives the holder.
    pid_t child = 0;
    const char *argv[] = {"sleep", "30", nullptr};
    // Nothing is set up to close descriptors in the child, so the lock has to see to that itself.
    ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, const_cast<char **>(argv), environ), 0);
    // Until the child runs the program it holds what the parent held (a
    // sanitizer's posix_spawn may fork first); from then on, only what is
    // not closed on exec.
    const std::string exe = "/proc/" + std::to_string(child) + "/exe";
    char target[4096];
    ssize_t length;
    // The link in /proc names the test program until the child has become sleep. readlink() writes
    // no terminator, hence the view with a length; a failed call ends the loop as well.
    while ((length = ::readlink(exe.c_str(), target, sizeof target)) > 0
           && std::string_view(target, std::size_t(length)).find("sleep") == std::string_view::npos)
        std::this_thread::sleep_for(1ms);
    // The child is still running at this point. Had it kept the lock's descriptor, the lock would
    // stay taken and next could not get it.
    holder.reset();
    InstanceLock next(path);
    EXPECT_TRUE(next.TryTake());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// --- the channel ---------------------------------------------------------

class Channel : public testing::Test
{
protected:
    // The server is made but does not listen yet, so a test can first look at a path without a
    // listener, leave an old socket there or change the timeout.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        socketPath = m_dir.path().toStdString() + "/pelmoru-test.socket";
        server = std::make_unique<InstanceServer>(
            socketPath, [this](const InstanceRequest &request) { requests.push_back(request); });
    }

    // Plays a later start: sends the request from another thread and returns the answer once the
    // handler has had its turn. The thread works on copies of the path and the message, not on the
    // fixture.
    HandOver handOver(const InstanceRequest &request)
    {
        const std::string path = socketPath;
        const std::string message = InstanceMessage(request);
        std::future<HandOver> result
            = std::async(std::launch::async, [path, message] { return HandToRunningInstance(path, message, soon()); });
        const HandOver answer = spinUntil(result);
        // The request runs on the next turn of the event loop.
        QCoreApplication::processEvents();
        return answer;
    }

    std::string exchange(const std::string &bytes)
    {
        const std::string path = socketPath;
        std::future<std::string> result
            = std::async(std::launch::async, [path, bytes] { return rawExchange(path, bytes); });
        const std::string answer = spinUntil(result);
        QCoreApplication::processEvents();
        return answer;
    }

    // Declared before the server and so destroyed after it: the folder is there as long as the
    // server is.
    QTemporaryDir m_dir;
    std::string socketPath;
    std::unique_ptr<InstanceServer> server;
    std::vector<InstanceRequest> requests;
};

TEST_F(Channel, NobodyListeningIsNoInstance)
{
    // Called straight from this thread, which works only because nobody listens: with the server
    // listening, it would wait for an event loop that does not turn.
    EXPECT_EQ(HandToRunningInstance(socketPath, InstanceMessage({}), soon()), HandOver::NoInstance);
}

TEST_F(Channel, RequestIsDeliveredAndHandledOnce)
{
    ASSERT_TRUE(server->Listen());
    const InstanceRequest request{DropPage::Clip, "file:///srv/a%20b.txt\r\n"};
    EXPECT_EQ(handOver(request), HandOver::Delivered);
    EXPECT_EQ(requests, std::vector<InstanceRequest>{request});
}

TEST_F(Channel, SocketLeftByAnEndedInstanceIsReplaced)
{
    // A socket file nobody listens on any more, as a killed pelmoru leaves.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    // bind() creates the file and close() leaves it behind. The path then exists, but a connection
    // to it is refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
    EXPECT_EQ(HandToRunningInstance(socketPath, InstanceMessage({}), soon()), HandOver::NoInstance);

    // bind() fails on a path that exists, so Listen() has to clear the old file away first.
    ASSERT_TRUE(server->Listen());
    EXPECT_EQ(handOver({}), HandOver::Delivered);
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(Channel, CloseRemovesTheSocket)
{
    ASSERT_TRUE(server->Listen());
    // The server object lives on, so it is Close() and not the destructor that has to remove the
    // file.
    server->Close();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(socketPath)));
    EXPECT_EQ(HandToRunningInstance(socketPath, InstanceMessage({}), soon()), HandOver::NoInstance);
}

// Sends the rows of IsRefusedAndFillsNothing through a real socket, so the server's reading is
// tested along with the parser.
TEST_P(MalformedMessage, ThroughTheChannelChangesNothing)
{
    QTemporaryDir dir;
    const std::string socketPath = dir.path().toStdString() + "/pelmoru-test.socket";
    std::vector<InstanceRequest> requests;
    InstanceServer server(socketPath, [&requests](const InstanceRequest &request) { requests.push_back(request); });
    ASSERT_TRUE(server.Listen());
    const std::string bytes = GetParam().bytes;
    std::future<std::string> answer = std::async(std::launch::async, [&] { return rawExchange(socketPath, bytes); });
    // The longest row may still be sending when the refusal comes; rawExchange reads the answer
    // even after a failed send.
    EXPECT_EQ(spinUntil(answer), "error\n");
    // A request taken by mistake would reach the handler only now, so the check must not come
    // before this turn.
    QCoreApplication::processEvents();
    EXPECT_TRUE(requests.empty());

    // The channel still serves the next start.
    std::future<HandOver> next = std::async(
        std::launch::async, [&] { return HandToRunningInstance(socketPath, InstanceMessage({}), soon()); });
    EXPECT_EQ(spinUntil(next), HandOver::Delivered);
}

TEST_F(Channel, SilentConnectionsAreClosedAndOthersStillServed)
{
    // Short, because the silent connections are ended by waiting; set before any of them exists.
    server->SetConnectionTimeout(50ms);
    ASSERT_TRUE(server->Listen());
    // More half-sent requests than the server keeps open at a time.
    std::vector<std::future<std::string>> silent;
    // Each one announces five bytes and sends two. That is neither complete nor malformed, so the
    // server has no ground for an answer.
    for (int i = 0; i < InstanceServer::MaxConnections + 2; ++i) {
        const std::string path = socketPath;
        silent.push_back(
            std::async(std::launch::async, [path] { return rawExchange(path, "pelmoru-instance 1 exe 5\nab"); }));
    }
    // Empty and not "error": these are closed without a word, whether their time ran out or there
    // was no room for them.
    for (std::future<std::string> &connection : silent)
        EXPECT_EQ(spinUntil(connection), "");
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(handOver({DropPage::Exe, ""}), HandOver::Delivered);
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(Channel, RequestSentInPiecesIsWhole)
{
    ASSERT_TRUE(server->Listen());
    const InstanceRequest request{DropPage::Dos, "file:///tmp/x\r\n"};
    const std::string message = InstanceMessage(request);
    const std::string path = socketPath;
    std::future<std::string> answer = std::async(std::launch::async, [path, message] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        std::string reply;
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
            // One byte at a time with a pause, so that the server meets the message in parts and
            // has to gather them until it is complete.
            for (const char c : message) {
                ::send(fd, &c, 1, MSG_NOSIGNAL);
                std::this_thread::sleep_for(1ms);
            }
            char buffer[16];
            ssize_t got;
            while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
                reply.append(buffer, std::size_t(got));
        }
        ::close(fd);
        return reply;
    });
    // The client never ends its side before reading, so the server must take the length in the
    // header as the end of the message.
    EXPECT_EQ(spinUntil(answer), "ok\n");
    QCoreApplication::processEvents();
    EXPECT_EQ(requests, std::vector<InstanceRequest>{request});
}

TEST_F(Channel, ConnectionOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    ASSERT_TRUE(server->Listen());
    // Let the other user reach the socket, to show that the server itself
    // turns it away.
    ASSERT_EQ(::chmod(m_dir.path().toLocal8Bit().constData(), 0755), 0);
    ASSERT_EQ(::chmod(socketPath.c_str(), 0777), 0);
    // A message the server would accept from its own user, so that only the sender can be the
    // reason to refuse it.
    const std::string message = InstanceMessage({DropPage::Clip, "file:///etc/passwd\r\n"});
    // A process and not a thread, since the change of user must not touch the test program itself.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once the user has changed, the process may no longer change its
        // group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
            ::_exit(4);
        ::send(fd, message.data(), message.size(), MSG_NOSIGNAL);
        char buffer[16];
        // No bytes means that the server closed without a word, which is the success here; any
        // answer at all ends in status 1.
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        ::_exit(got > 0 ? 1 : 0);
    }
    int status = 0;
    // Does not block, because the server has to deal with the child's connection in this very
    // thread while the child waits.
    while (::waitpid(child, &status, WNOHANG) == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: answered, 3: could not switch user, 4: could not connect";
    QCoreApplication::processEvents();
    EXPECT_TRUE(requests.empty());
    // Turning the other user away must leave the server working for its own.
    EXPECT_EQ(handOver({}), HandOver::Delivered);
}

// --- a start's place: run, or hand over --------------------------------

class Claim : public Channel
{
protected:
    // The same socket path as the fixture's server, so a test can put that server, a listener of
    // its own or a claimed start behind it.
    InstanceAddress address() const { return {socketPath, socketPath + ".lock"}; }

    // Claims in another thread while this one serves.
    InstanceStart::Role claim(const std::string &message, std::chrono::milliseconds patience = 30s)
    {
        const InstanceAddress at = address();
        // Only the role comes back. The InstanceStart itself ends in the other thread, so claim()
        // cannot be used to keep a place.
        std::future<InstanceStart::Role> result = std::async(
            std::launch::async, [at, message, patience] { return InstanceStart::Claim(at, message, patience).role(); });
        const InstanceStart::Role role = spinUntil(result);
        QCoreApplication::processEvents();
        return role;
    }
};

TEST_F(Claim, FirstStartRunsListensAndLetsGoAtItsEnd)
{
    // Held by pointer so that the test can end it halfway and look at what it leaves.
    auto first = std::make_unique<InstanceStart>(InstanceStart::Claim(address(), InstanceMessage({}), 30s));
    ASSERT_EQ(first->role(), InstanceStart::Role::Instance);
    // No status means that this start goes on to run; the roles that end a start give 1.
    EXPECT_EQ(first->ExitStatus(), std::nullopt);
    EXPECT_TRUE(first->Line().isEmpty());

    // A later start hands over, even before the first serves: its request
    // waits in the queue.
    const InstanceRequest request{DropPage::Clip, "file:///srv/x\r\n"};
    const std::string message = InstanceMessage(request);
    const InstanceAddress at = address();
    std::future<InstanceStart::Role> later
        = std::async(std::launch::async, [at, message] { return InstanceStart::Claim(at, message, 30s).role(); });
    // The later start may have connected before this or may still be on its way; it has to be
    // served in both cases.
    first->Serve([this](const InstanceRequest &taken) { requests.push_back(taken); });
    EXPECT_EQ(spinUntil(later), InstanceStart::Role::HandedOver);
    QCoreApplication::processEvents();
    EXPECT_EQ(requests, std::vector<InstanceRequest>{request});

    first.reset();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(address().socketPath)));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(address().lockPath)));
    // The place is free again: had the lock outlived its holder, this claim could not become the
    // instance.
    EXPECT_EQ(InstanceStart::Claim(address(), InstanceMessage({}), 30s).role(), InstanceStart::Role::Instance);
}

// The three ways a hand-over fails, each with its status and its line.
TEST_F(Claim, RunningPelmoruThatRefusesEndsTheStart)
{
    // A listener that refuses every request.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    std::strncpy(at.sun_path, socketPath.c_str(), sizeof at.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&at), sizeof at), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    // In a thread of its own, because Claim blocks this one until the refusal has come.
    std::thread refuser([fd] {
        const int connection = ::accept(fd, nullptr, nullptr);
        char buffer[256];
        ::recv(connection, buffer, sizeof buffer, 0);
        ::send(connection, "error\n", 6, MSG_NOSIGNAL);
        ::close(connection);
    });
    // Nobody holds the lock here, and still the start must not become the instance: whoever
    // listens at the socket decides.
    const InstanceStart start = InstanceStart::Claim(address(), InstanceMessage({}), 30s);
    // The thread uses fd, so it has to be done before the socket is closed.
    refuser.join();
    ::close(fd);
    EXPECT_EQ(start.role(), InstanceStart::Role::Refused);
    EXPECT_EQ(start.ExitStatus(), 1);
    EXPECT_TRUE(start.Line().endsWith(QLatin1Char('\n')) && start.Line().startsWith(QLatin1String("pelmoru: ")));
}

TEST_F(Claim, RequestTooLongForTheRunningPelmoruEndsTheStart)
{
    // The lock held by hand and the fixture's server together look like a running instance to
    // Claim.
    InstanceLock running(address().lockPath);
    ASSERT_TRUE(running.TryTake());
    ASSERT_TRUE(server->Listen());
    // The list alone already has MaxInstanceMessage bytes, so the header takes the message over
    // the limit.
    const std::string message = InstanceMessage({DropPage::Exe, std::string(MaxInstanceMessage, 'a')});
    EXPECT_EQ(claim(message), InstanceStart::Role::TooLong);
    EXPECT_TRUE(requests.empty());
    const InstanceStart start = InstanceStart::Claim(address(), message, 30s);
    EXPECT_EQ(start.ExitStatus(), 1);
    EXPECT_FALSE(start.Line().isEmpty());
}

TEST_F(Claim, RunningPelmoruThatNeverAnswersEndsTheStart)
{
    // The lock is held, and nobody listens: a pelmoru still coming up, for
    // longer than the start's patience.
    InstanceLock running(address().lockPath);
    ASSERT_TRUE(running.TryTake());
    // This outcome is reached by waiting the patience out, so it is kept short here.
    const InstanceStart start = InstanceStart::Claim(address(), InstanceMessage({}), 100ms);
    EXPECT_EQ(start.role(), InstanceStart::Role::NoAnswer);
    EXPECT_EQ(start.ExitStatus(), 1);
    EXPECT_FALSE(start.Line().isEmpty());
}

TEST_F(Claim, StartThatCannotListenRunsAloneAndKeepsNobodyWaiting)
{
    // The lock can be taken, the socket's name cannot be bound.
    const InstanceAddress unusable{m_dir.path().toStdString() + "/no such folder/pelmoru.socket", address().lockPath};
    // The lock's folder exists and the socket's does not, so only listening fails. This start
    // lives until the end of the test, so the claim below can become the instance only if the lock
    // has been let go.
    const InstanceStart alone = InstanceStart::Claim(unusable, InstanceMessage({}), 30s);
    EXPECT_EQ(alone.role(), InstanceStart::Role::Alone);
    // It runs all the same, without a status to end with, but it has a line that tells of the
    // failure.
    EXPECT_EQ(alone.ExitStatus(), std::nullopt);
    EXPECT_FALSE(alone.Line().isEmpty());
    // A later start is not held up by it.
    EXPECT_EQ(InstanceStart::Claim(address(), InstanceMessage({}), 100ms).role(), InstanceStart::Role::Instance);
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Made before the tests run, because the servers in them depend on its event loop.
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
