#include "tests/testrows.h"
#include "actions/desktopscheme.h"
#include "tests/eventloop.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QProcess>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// The value's meaning needs no bus; the OnBus tests run under
// dbus-run-session with the stand-in portal (tests/fakeportal.cpp).

namespace {

constexpr char FakePortal[] = FAKEPORTAL_PATH;

// Puts the value into the given number of nested D-Bus variants: 0 returns it bare, 2 gives a
// variant that holds a variant that holds the value.
QVariant wrapped(const QVariant &value, int times)
{
    QVariant result = value;
    for (int i = 0; i < times; ++i)
        result = QVariant::fromValue(QDBusVariant(result));
    return result;
}

// What a value means ------------------------------------------------------------

// The value bare, and how many variants wrap it. (Wrapped only in the test
// itself: the bus tests run where nothing has used a QDBusVariant before.)
struct ValueRow
{
    const char *name;
    QVariant value;
    int wraps;
    ColorScheme scheme;
};

class ValueMeans : public testing::TestWithParam<ValueRow>
{
};

// Wraps here and not in the table, because table values are built in the bus runs too.
TEST_P(ValueMeans, TheScheme)
{
    EXPECT_EQ(ColorSchemeFromPortal(wrapped(GetParam().value, GetParam().wraps)), GetParam().scheme);
}

// Only an unsigned number counts: 1u is dark, while the signed 1 means no scheme, as do other
// types and unknown numbers. Two wrappings are still opened, nine are not, so the unwrapping has a
// bound.
INSTANTIATE_TEST_SUITE_P(desktopscheme, ValueMeans,
    testing::Values(ValueRow{"DarkBare", QVariant(1u), 0, ColorScheme::Dark},
        ValueRow{"LightInOneVariant", QVariant(2u), 1, ColorScheme::Light},
        ValueRow{"DarkInTwoVariants", QVariant(1u), 2, ColorScheme::Dark},
        ValueRow{"NoPreference", QVariant(0u), 1, ColorScheme::None},
        ValueRow{"UnknownNumber", QVariant(7u), 1, ColorScheme::None},
        ValueRow{"SignedIsNotTheType", QVariant(1), 1, ColorScheme::None},
        ValueRow{"Text", QVariant(QStringLiteral("dark")), 1, ColorScheme::None},
        ValueRow{"Nothing", QVariant(), 0, ColorScheme::None},
        ValueRow{"DeeperThanAnyPortal", QVariant(1u), 9, ColorScheme::None}),
    rowName<ValueRow>);

// The stand-in portal on a private bus -----------------------------------------

class PortalFixture
{
public:
    // Returns once the portal has printed "ready", so a test does not ask before the service can
    // answer. The wait also ends when the process dies, and the comparison then fails.
    void startPortal(const QStringList &arguments)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QString::fromLatin1(FakePortal), arguments);
        ASSERT_TRUE(m_process.waitForStarted());
        ASSERT_TRUE(runUntil([this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; }));
        ASSERT_EQ(m_process.readLine(), QByteArray("ready\n"));
    }

    // Starts the portal saying Light and has the desktop follow it, up to the
    // first scheme heard.
    void followLight(DesktopColorScheme &desktop, const std::vector<ColorScheme> &heard)
    {
        startPortal({QStringLiteral("2")});
        desktop.Follow();
        ASSERT_TRUE(runUntil([&heard] { return heard.size() == 1; }));
    }

    // Sends one line to the portal's standard input, which makes it announce a new value. The line
    // feed ends the command.
    void say(const QByteArray &line) { m_process.write(line + '\n'); }

    // Waits for the line from the portal, past the others, without running
    // the event loop.
    bool waitFor(const QByteArray &line)
    {
        for (;;) {
            while (m_process.canReadLine()) {
                if (m_process.readLine() == line + '\n')
                    return true;
            }
            if (!m_process.waitForReadyRead(60000))
                return false;
        }
    }

    // Waits for the name to leave the bus, so that a following test, above all the one without a
    // portal, does not meet this one. The check is an EXPECT because ASSERT cannot be used in a
    // destructor.
    ~PortalFixture()
    {
        m_process.kill();
        m_process.waitForFinished();
        EXPECT_TRUE(runUntil([] {
            return !QDBusConnection::sessionBus()
                        .interface()
                        ->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop"))
                        .value();
        }));
    }

private:
    QProcess m_process;
};

struct PortalRow
{
    const char *name;
    // The first argument is the value the portal starts with; "read-only" after it selects the
    // behaviour of the first version.
    QStringList arguments;
    ColorScheme scheme;
};

class OnBusPortalSays : public testing::TestWithParam<PortalRow>, public PortalFixture
{
};

TEST_P(OnBusPortalSays, TheSchemeIsHeardOnce)
{
    startPortal(GetParam().arguments);
    // Declared before the object whose callback refers to it, so it is destroyed after that
    // object.
    std::vector<ColorScheme> heard;
    DesktopColorScheme desktop([&heard](ColorScheme scheme) { heard.push_back(scheme); });
    desktop.Follow();
    // Asked without waiting: nothing is heard before the event loop runs.
    EXPECT_TRUE(heard.empty());
    ASSERT_TRUE(runUntil([&heard] { return !heard.empty(); }));
    // Compares the whole vector, so a scheme reported twice by then fails as well as a wrong one.
    EXPECT_EQ(heard, std::vector<ColorScheme>{GetParam().scheme});
}

INSTANTIATE_TEST_SUITE_P(desktopscheme, OnBusPortalSays,
    testing::Values(PortalRow{"Dark", {QStringLiteral("1")}, ColorScheme::Dark},
        PortalRow{"Light", {QStringLiteral("2")}, ColorScheme::Light},
        PortalRow{"NoPreference", {QStringLiteral("0")}, ColorScheme::None},
        PortalRow{"FirstVersionDark", {QStringLiteral("1"), QStringLiteral("read-only")}, ColorScheme::Dark}),
    rowName<PortalRow>);

TEST(OnBusPortal, ChangesAreFollowed)
{
    PortalFixture portal;
    std::vector<ColorScheme> heard;
    DesktopColorScheme desktop([&heard](ColorScheme scheme) { heard.push_back(scheme); });
    ASSERT_NO_FATAL_FAILURE(portal.followLight(desktop, heard));
    portal.say("1");
    ASSERT_TRUE(runUntil([&heard] { return heard.size() == 2; }));
    portal.say("2");
    ASSERT_TRUE(runUntil([&heard] { return heard.size() == 3; }));
    EXPECT_EQ(heard, (std::vector<ColorScheme>{ColorScheme::Light, ColorScheme::Dark, ColorScheme::Light}));
}

// Two thousand changes at once: what is heard is the last, once, not two
// thousand palettes one after the other.
TEST(OnBusPortal, FloodIsHeardOnceATurn)
{
    PortalFixture portal;
    std::vector<ColorScheme> heard;
    DesktopColorScheme desktop([&heard](ColorScheme scheme) { heard.push_back(scheme); });
    ASSERT_NO_FATAL_FAILURE(portal.followLight(desktop, heard));
    portal.say("flood 2000 1");
    ASSERT_TRUE(portal.waitFor("flooded"));
    // The portal's answer comes after every change it sent: once it is here,
    // all of them wait for the event loop.
    const QDBusMessage answer = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                       QStringLiteral("/org/freedesktop/portal/desktop"),
                                       QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("ReadOne"))
        << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme"));
    ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    ASSERT_TRUE(runUntil([&heard] { return heard.back() == ColorScheme::Dark; }));
    EXPECT_LE(heard.size(), 3u);
}

// The hint for the next start ---------------------------------------------------

TEST(SchemeHint, FloodIsKeptOnceAfterAQuietMoment)
{
    std::vector<ColorScheme> kept;
    SchemeHint hint(
        ColorScheme::Light, [&kept](ColorScheme scheme) { kept.push_back(scheme); }, 50);
    for (int i = 0; i < 2000; ++i)
        hint.Hear(i % 2 == 0 ? ColorScheme::Dark : ColorScheme::Light);
    hint.Hear(ColorScheme::Dark);
    EXPECT_TRUE(kept.empty());
    ASSERT_TRUE(runUntil([&kept] { return !kept.empty(); }));
    EXPECT_EQ(kept, std::vector<ColorScheme>{ColorScheme::Dark});
}

TEST(SchemeHint, TheSchemeAlreadyKeptIsNotWritten)
{
    std::vector<ColorScheme> kept;
    {
        SchemeHint hint(ColorScheme::Dark, [&kept](ColorScheme scheme) { kept.push_back(scheme); });
        hint.Hear(ColorScheme::Dark);
        hint.Hear(ColorScheme::Light);
        hint.Hear(ColorScheme::Dark);
        hint.Flush();
    }
    EXPECT_TRUE(kept.empty());
}

TEST(SchemeHint, WhatWaitsIsWrittenWhenItGoes)
{
    std::vector<ColorScheme> kept;
    {
        SchemeHint hint(
            ColorScheme::None, [&kept](ColorScheme scheme) { kept.push_back(scheme); }, 60000);
        hint.Hear(ColorScheme::Light);
    }
    EXPECT_EQ(kept, std::vector<ColorScheme>{ColorScheme::Light});
}

TEST(OnBusPortal, NoPortalIsNeverHeard)
{
    std::vector<ColorScheme> heard;
    bool answered = false;
    DesktopColorScheme desktop([&heard](ColorScheme scheme) { heard.push_back(scheme); });
    desktop.Follow();
    // A question of our own after it, on the same connection, is answered
    // after the portal's failure.
    QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop"));
    // Queued, so the flag is set only when the event loop runs, behind the events already waiting
    // for the application object. That gives the test an end, since silence itself cannot be
    // waited for.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&answered] { answered = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(runUntil([&answered] { return answered; }));
    EXPECT_TRUE(heard.empty());
}

} // namespace

int main(int argc, char **argv)
{
    // The framework removes its own options from argv before Qt reads the rest.
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
