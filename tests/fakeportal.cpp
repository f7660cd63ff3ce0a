// Stands in for the desktop portal's Settings on a private session bus: owns
// org.freedesktop.portal.Desktop and answers the appearance's color-scheme.
// Usage: fakeportal SCHEME [read-only]
//   SCHEME     the value of color-scheme (0, 1 or 2), or "none" for a
//              portal that has no such key
//   read-only  the first version of the interface: Read, no ReadOne
// Each line read on stdin is a new value: the portal then sends
// SettingChanged. "flood N SCHEME" sends N changes at once, dark and light
// by turns, the last one SCHEME, then prints "flooded". Prints "ready" once
// it owns the name, and "read" each time it is asked.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QSocketNotifier>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>

const QString Namespace = QStringLiteral("org.freedesktop.appearance");
const QString Key = QStringLiteral("color-scheme");

class Settings : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    Settings(QString scheme, bool readOnly)
        : m_scheme(std::move(scheme))
        , m_readOnly(readOnly)
    {
    }

    void Change(const QString &scheme)
    {
        m_scheme = scheme;
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        signal << Namespace << Key << QVariant::fromValue(QDBusVariant(scheme.toUInt()));
        QDBusConnection::sessionBus().send(signal);
    }

public slots:
    QDBusVariant ReadOne(const QString &space, const QString &key)
    {
        if (m_readOnly) {
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("no ReadOne in version 1"));
            return {};
        }
        return value(space, key);
    }

    // The first version wraps the value in a second variant.
    QDBusVariant Read(const QString &space, const QString &key)
    {
        return QDBusVariant(QVariant::fromValue(value(space, key)));
    }

private:
    QDBusVariant value(const QString &space, const QString &key)
    {
        std::printf("read\n");
        std::fflush(stdout);
        if (space != Namespace || key != Key || m_scheme == QLatin1String("none")) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such key"));
            return {};
        }
        return QDBusVariant(m_scheme.toUInt());
    }

    QString m_scheme;
    bool m_readOnly;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: fakeportal SCHEME [read-only]\n");
        return 2;
    }
    Settings settings(QString::fromLocal8Bit(argv[1]), argc == 3);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &settings,
                            QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "fakeportal: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &settings, [&settings, &input] {
        std::string line;
        if (!std::getline(std::cin, line)) {
            input.setEnabled(false);
            return;
        }
        const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '));
        if (words.size() == 3 && words[0] == QLatin1String("flood")) {
            const int count = words[1].toInt();
            const QString other = words[2] == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1");
            for (int i = 0; i < count; ++i)
                settings.Change((count - 1 - i) % 2 == 0 ? words[2] : other);
            std::printf("flooded\n");
            std::fflush(stdout);
            return;
        }
        settings.Change(QString::fromStdString(line));
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "fakeportal.moc"
