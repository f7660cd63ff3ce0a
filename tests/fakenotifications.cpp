// Stands in for the desktop's notification server on a private bus: owns
// org.freedesktop.Notifications and writes each Notify call, one line of the
// application name, summary and body separated by tabs, to the record file.
// Usage: fakenotifications markup|plain RECORD
//   markup  says it reads markup in the body (capability body-markup)
//   plain   says it does not
// Prints "ready" once it owns the name.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>

class Notifications : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    Notifications(bool markup, QString record)
        : m_markup(markup)
        , m_record(std::move(record))
    {
    }

public slots:
    QStringList GetCapabilities()
    {
        return m_markup ? QStringList{QStringLiteral("body"), QStringLiteral("body-markup")}
                        : QStringList{QStringLiteral("body")};
    }

    uint Notify(const QString &appName, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &, int)
    {
        QFile record(m_record);
        if (record.open(QIODevice::Append)) {
            record.write(
                (appName + QLatin1Char('\t') + summary + QLatin1Char('\t') + body + QLatin1Char('\n')).toUtf8());
            record.close();
        }
        return ++m_last;
    }

    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion)
    {
        vendor = QStringLiteral("tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("fakenotifications");
    }

private:
    bool m_markup;
    QString m_record;
    uint m_last = 0;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: fakenotifications markup|plain RECORD\n");
        return 2;
    }
    Notifications server(QString::fromLocal8Bit(argv[1]) == QLatin1String("markup"), QString::fromLocal8Bit(argv[2]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server, QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "fakenotifications: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "fakenotifications.moc"
