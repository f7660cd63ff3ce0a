// Stands in for the session's file manager on a private bus: owns
// org.freedesktop.FileManager1 and writes each ShowFolders call, one line of
// the URIs and the startup id separated by tabs, to the record file.
// Usage: fakefilemanager answer|refuse|silent RECORD
//   answer  replies at once
//   refuse  replies with an error
//   silent  never replies
// Prints "ready" once it owns the name.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <QObject>
#include <QStringList>

#include <cstdio>

class FileManager : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    FileManager(QString mode, QString record)
        : m_mode(std::move(mode))
        , m_record(std::move(record))
    {
    }

public slots:
    void ShowFolders(const QStringList &uris, const QString &startupId)
    {
        QFile record(m_record);
        if (record.open(QIODevice::Append)) {
            record.write((uris.join(QLatin1Char('\t')) + QLatin1Char('\t') + startupId + QLatin1Char('\n')).toUtf8());
            record.close();
        }
        if (m_mode == QLatin1String("refuse")) {
            sendErrorReply(QDBusError::Failed, QStringLiteral("no window today"));
        } else if (m_mode == QLatin1String("silent")) {
            setDelayedReply(true);
            m_unanswered.append(message());
        }
    }

private:
    QString m_mode;
    QString m_record;
    QList<QDBusMessage> m_unanswered;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: fakefilemanager answer|refuse|silent RECORD\n");
        return 2;
    }
    FileManager manager(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager, QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.FileManager1"))) {
        std::fprintf(stderr, "fakefilemanager: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "fakefilemanager.moc"
