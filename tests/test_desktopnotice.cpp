#include "tests/testrows.h"
#include "actions/desktopnotice.h"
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

// Run twice: the OnBus tests under dbus-run-session, where the stand-in
// notification server (tests/fakenotifications.cpp) owns the name or not;
// the NoBus tests where no session bus can be reached.

namespace {

constexpr char FakeNotifications[] = FAKENOTIFICATIONS_PATH;
const QString ServiceName = QStringLiteral("org.freedesktop.Notifications");

bool nameOwned()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(ServiceName).value();
}

// What NotifyDesktop told, and when.
struct Told
{
    // Empty until the callback has run, which keeps "not told yet" apart from "told that nothing
    // was sent".
    std::optional<bool> sent;
    int count = 0;
    // True when the last callback ran inside NotifyDesktop, before notify could set returned.
    bool beforeReturn = false;
    bool returned = false;

    // The callback holds a pointer to this object, so a Told must live until its answer has come.
    void notify(const QString &summary, const QString &body)
    {
        NotifyDesktop(summary, body, [this](bool value) {
            sent = value;
            ++count;
            beforeReturn = !returned;
        });
        returned = true;
    }
};

struct NoticeRow
{
    const char *name;
    const char *mode; // nullptr: no server runs
    QString body;
    // The record's line: application, summary and body; empty when nothing
    // is sent.
    QByteArray recorded;
};

class OnBusNotice : public testing::TestWithParam<NoticeRow>
{
protected:
    // Waits until the bus has dropped the name as well as until the process has ended; otherwise
    // the next row could still find the old server.
    void TearDown() override
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.kill();
            m_server.waitForFinished();
        }
        EXPECT_TRUE(runUntil([] { return !nameOwned(); }));
    }

    // Returns once the server has printed "ready". Its standard error is forwarded to the test's
    // own, so its standard output carries only the lines read here.
    void startServer(const char *mode)
    {
        ASSERT_TRUE(m_dir.isValid());
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(QString::fromLatin1(FakeNotifications),
                       {QString::fromLatin1(mode), m_dir.filePath(QStringLiteral("record"))});
        ASSERT_TRUE(m_server.waitForStarted());
        // The second condition ends the wait when the server dies early; the comparison with
        // "ready" then fails at once.
        ASSERT_TRUE(runUntil([this] { return m_server.canReadLine() || m_server.state() == QProcess::NotRunning; }));
        ASSERT_EQ(m_server.readLine(), QByteArray("ready\n"));
    }

    // No file gives an empty array, the same value a row without a server expects.
    QByteArray record() const
    {
        QFile file(m_dir.filePath(QStringLiteral("record")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    QProcess m_server;
};

TEST_P(OnBusNotice, SentOnceAsTheServerReadsIt)
{
    const NoticeRow &row = GetParam();
    if (row.mode != nullptr)
        startServer(row.mode);

    Told told;
    told.notify(QStringLiteral("The drop failed"), row.body);

    ASSERT_TRUE(runUntil([&] { return told.count > 0; }));
    // Something must be sent exactly when the row expects a record. An optional that is still
    // empty equals neither true nor false.
    EXPECT_EQ(told.sent, !row.recorded.isEmpty());
    EXPECT_FALSE(told.beforeReturn);
    EXPECT_EQ(record(), row.recorded);
    // Once no pending call is left, a second callback has had its chance to run, so the count is
    // checked again.
    ASSERT_TRUE(
        runUntil([] { return QCoreApplication::instance()->findChildren<QDBusPendingCallWatcher *>().isEmpty(); }));
    EXPECT_EQ(told.count, 1);
}

// Holds a tag, an ampersand, quotes and text beyond ASCII, so a missing or a doubled escape shows
// in the record.
const QString Hostile = QStringLiteral("/tmp/<b>x</b> & <img src=\"/etc/passwd\"> を起動できません: Permission denied");

// The same body goes to both kinds of server: for one that reads markup <b> arrives as &lt;b&gt;,
// for a plain one it arrives as typed. The summary is the same in both.
INSTANTIATE_TEST_SUITE_P(
    notice, OnBusNotice,
    testing::Values(
        NoticeRow{"MarkupServerGetsTheBodyEscaped", "markup", Hostile,
                  "pelmoru\tThe drop failed\t/tmp/&lt;b&gt;x&lt;/b&gt; &amp; &lt;img src=&quot;/etc/passwd&quot;&gt; "
                  "を起動できません: Permission denied\n"},
        NoticeRow{"PlainServerGetsTheBodyAsItIs", "plain", Hostile,
                  "pelmoru\tThe drop failed\t" + Hostile.toUtf8() + "\n"},
        NoticeRow{"NoServerNothingSentNoneStarted", nullptr, Hostile, QByteArray()}),
    rowName<NoticeRow>);

struct NoBusRow
{
    const char *name;
    const char *address; // nullptr: unset
    const char *runtimeDir;
};

class NoBus : public testing::TestWithParam<NoBusRow>
{
};

// Told at once, nothing started: no bus of its own is launched for a notice.
TEST_P(NoBus, ToldAtOnceThatNothingWasSent)
{
    const NoBusRow &row = GetParam();
    // The environment is set before NotifyDesktop is called, as the session bus address is looked
    // up from it.
    if (row.address != nullptr)
        qputenv("DBUS_SESSION_BUS_ADDRESS", row.address);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", row.runtimeDir);

    Told told;
    told.notify(QStringLiteral("s"), QStringLiteral("b"));
    ASSERT_TRUE(runUntil([&] { return told.count > 0; }));
    EXPECT_EQ(told.sent, false);
    EXPECT_EQ(told.count, 1);
}

INSTANTIATE_TEST_SUITE_P(notice, NoBus,
                         testing::Values(NoBusRow{"NoAddressNoRuntimeSocket", nullptr, "/nonexistent"},
                                         NoBusRow{"AddressLeadsNowhere", "unix:path=/nonexistent/bus", "/nonexistent"}),
                         rowName<NoBusRow>);

} // namespace

int main(int argc, char **argv)
{
    // Takes the test framework's own options out of argv before Qt sees the arguments.
    testing::InitGoogleTest(&argc, argv);
    // Answers of the bus arrive through the event loop.
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
