#include "tests/testrows.h"
#include "actions/documentportal.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// Run three ways: the Paths tests need no bus; the OnBus tests run under
// dbus-run-session where nobody owns the portal's name unless a test takes
// it; the Startable tests on a bus that would start the portal on demand.

namespace {

const QString Service = QStringLiteral("org.freedesktop.portal.Documents");

// --- the path on the disk of a name under the portal's mount ---------------

struct PathRow
{
    std::string name;
    std::string dropped;
    std::optional<std::string> expected;
};

class HostPathPaths : public ::testing::TestWithParam<PathRow>
{
};

// What the portal of these rows knows: a file, a folder, and a document
// whose path it gives as no absolute path.
std::optional<std::string> documentPath(std::string_view id)
{
    static const std::map<std::string, std::string, std::less<>> documents = {
        {"a1b2c3d4", "/home/user/Notes/report.txt"},
        {"f0f0f0f0", "/home/user/Pictures"},
        {"bad00bad", "report.txt"},
    };
    const auto found = documents.find(id);
    return found != documents.end() ? std::optional<std::string>(found->second) : std::nullopt;
}

TEST_P(HostPathPaths, Case)
{
    const PathRow &row = GetParam();
    EXPECT_EQ(HostPathOf(row.dropped, "/run/user/1000/doc", documentPath), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, HostPathPaths,
    ::testing::Values(
        PathRow { "a_shared_file_is_its_own_path", "/run/user/1000/doc/a1b2c3d4/report.txt",
                  "/home/user/Notes/report.txt" },
        PathRow { "a_name_in_a_shared_folder_is_below_the_folder",
                  "/run/user/1000/doc/f0f0f0f0/Pictures/2024/cat one.png", "/home/user/Pictures/2024/cat one.png" },
        PathRow { "the_shared_folder_itself", "/run/user/1000/doc/f0f0f0f0/Pictures", "/home/user/Pictures" },
        PathRow { "a_program_s_own_view_of_the_mount", "/run/user/1000/doc/by-app/org.example.App/a1b2c3d4/report.txt",
                  "/home/user/Notes/report.txt" },
        PathRow { "a_name_elsewhere_stays", "/home/user/Notes/report.txt", std::nullopt },
        PathRow { "a_folder_whose_name_only_begins_like_the_mount", "/run/user/1000/documents/a1b2c3d4/report.txt",
                  std::nullopt },
        PathRow { "the_folder_of_a_document_is_no_file", "/run/user/1000/doc/a1b2c3d4", std::nullopt },
        PathRow { "the_mount_itself", "/run/user/1000/doc", std::nullopt },
        PathRow { "a_document_the_portal_does_not_know", "/run/user/1000/doc/99999999/report.txt", std::nullopt },
        PathRow { "a_name_that_is_not_the_document_s", "/run/user/1000/doc/a1b2c3d4/other.txt", std::nullopt },
        PathRow { "a_name_that_steps_out_of_the_document",
                  "/run/user/1000/doc/f0f0f0f0/Pictures/../../../etc/passwd", std::nullopt },
        PathRow { "a_name_with_a_dot_part", "/run/user/1000/doc/f0f0f0f0/Pictures/./x", std::nullopt },
        PathRow { "a_name_with_an_empty_part", "/run/user/1000/doc/f0f0f0f0/Pictures//x", std::nullopt },
        PathRow { "a_document_path_that_is_not_absolute", "/run/user/1000/doc/bad00bad/report.txt", std::nullopt },
        PathRow { "a_program_s_view_without_a_document", "/run/user/1000/doc/by-app/org.example.App", std::nullopt }),
    rowName<PathRow>);

// --- the portal on the bus ---------------------------------------------------

// A second connection of this process owns the portal's name, with an
// object at its path: every call is handed to this thread, which is
// waiting for the answer, so none comes, as from a portal that hangs.
class DeafPortal
{
public:
    DeafPortal()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("deaf")))
    {
        m_owned = m_bus.registerService(Service)
            && m_bus.registerObject(QStringLiteral("/org/freedesktop/portal/documents"), &m_object,
                                    QDBusConnection::ExportAllContents);
    }
    ~DeafPortal()
    {
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/documents"));
        m_bus.unregisterService(Service);
        QDBusConnection::disconnectFromBus(QStringLiteral("deaf"));
    }
    bool owned() const { return m_owned; }

private:
    QDBusConnection m_bus;
    QObject m_object;
    bool m_owned = false;
};

// Each call waits for an answer at most this long, however many it makes.
constexpr qint64 Patient = PortalPatience + 1000;

TEST(OnBus, NobodyOwnsThePortalSoItIsNotThere)
{
    EXPECT_FALSE(FileTransferPresent());
}

TEST(OnBus, ADragWithoutThePortalStaysAsItIs)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath(QStringLiteral("a.txt")).toStdString();
    QMimeData mime;
    mime.setData(QStringLiteral("text/uri-list"), "file:///x\r\n");
    OfferThroughPortal(mime, {file});
    EXPECT_EQ(mime.formats(), QStringList{QStringLiteral("text/uri-list")});
}

TEST(OnBus, AnOwnerOfTheNameIsThePortal)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().registerService(Service));
    EXPECT_TRUE(FileTransferPresent());
    QDBusConnection::sessionBus().unregisterService(Service);
}

TEST(OnBus, APortalThatNeverAnswersHoldsADragOnlyAMoment)
{
    DeafPortal portal;
    ASSERT_TRUE(portal.owned());
    QTemporaryDir dir;
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i)
        names.push_back(dir.path().toStdString());
    QMimeData mime;
    QElapsedTimer waited;
    waited.start();
    OfferThroughPortal(mime, names);
    EXPECT_LT(waited.elapsed(), Patient);
    EXPECT_FALSE(mime.hasFormat(QString::fromLatin1(FileTransferMime)));
}

TEST(OnBus, APortalThatNeverAnswersHoldsADropOnlyAMoment)
{
    DeafPortal portal;
    ASSERT_TRUE(portal.owned());
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(RetrieveThroughPortal("1234567890"), std::nullopt);
    EXPECT_LT(waited.elapsed(), Patient);
}

TEST(OnBus, APortalThatNeverAnswersLeavesTheNamesAsGiven)
{
    DeafPortal portal;
    ASSERT_TRUE(portal.owned());
    const std::string mount = qgetenv("XDG_RUNTIME_DIR").toStdString() + "/doc";
    ASSERT_NE(mount, "/doc");
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i)
        names.push_back(mount + "/id" + std::to_string(i) + "/report.txt");
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(HostPaths(names), names);
    EXPECT_LT(waited.elapsed(), Patient);
}

struct KeyRow
{
    std::string name;
    QByteArray key;
};

class HostileKeyOnBus : public ::testing::TestWithParam<KeyRow>
{
};

// Refused before anything is asked: the portal, were it asked, would hang.
TEST_P(HostileKeyOnBus, IsRefusedAtOnce)
{
    DeafPortal portal;
    ASSERT_TRUE(portal.owned());
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(RetrieveThroughPortal(GetParam().key), std::nullopt);
    EXPECT_LT(waited.elapsed(), PortalPatience / 2);
}

INSTANTIATE_TEST_SUITE_P(Keys, HostileKeyOnBus,
                         ::testing::Values(KeyRow { "empty", QByteArray() },
                                           KeyRow { "longer_than_any_key", QByteArray(MostTransferKeyBytes + 1, '7') },
                                           KeyRow { "with_a_nul_byte", QByteArray("12\0 34", 6) },
                                           KeyRow { "no_utf8", QByteArray("12\xff\xfe") }),
                         rowName<KeyRow>);

// The bus lists the portal among the names it starts on demand: present,
// though nothing is started to tell.
TEST(Startable, ThePortalTheBusWouldStartIsThere)
{
    EXPECT_TRUE(FileTransferPresent());
    EXPECT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(Service).value());
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
