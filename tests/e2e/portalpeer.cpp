// A program as one in a sandbox sees drags: it speaks the document portal's
// file transfer alone (application/vnd.portal.filetransfer), on the session
// bus it is given.
//
// Usage: portalpeer receive OUT
//   A window "droptarget" that takes any drag offering Copy. At the drop it
//   writes OUT.formats (the formats offered, a line each), hands the key to
//   the portal's RetrieveFiles, and writes OUT.files (the paths it got, each
//   ended by a NUL byte) and OUT.N, the bytes of the N-th file read through
//   its path; OUT.done last, holding "ok" or what failed.
// Usage: portalpeer send [--export] FILE...
//   A window "dragsource": a press on it starts a transfer, adds the files
//   and drags the key alone. With --export each file is first shared as a
//   document and added under the portal's mount, as a sandboxed program
//   names it. It reports as tests/e2e/dragsource.cpp does.

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusUnixFileDescriptor>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#include <fcntl.h>

namespace {

// One program plays either end of a drag that carries only a portal key, the role being picked in
// main. The sender gets the key from StartTransfer, attaches the files as descriptors with
// AddFiles and only then starts the drag. The receiver trades the key for paths with RetrieveFiles
// inside its drop handler and copies what it can read there. Both build requests with portal() and
// wait for the reply in call(), so a window handles no events while a request is pending. Failures
// come back as message types and are checked by each caller.
const char Format[] = "application/vnd.portal.filetransfer";

QDBusMessage portal(const char *interface, const char *method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Documents"),
                                          QStringLiteral("/org/freedesktop/portal/documents"),
                                          QString::fromLatin1(interface), QString::fromLatin1(method));
}

// Blocks until the reply arrives, at most 10 s. A timeout or a missing service also returns as an
// error message, so callers need only compare the type with ReplyMessage.
QDBusMessage call(const QDBusMessage &message)
{
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 10000);
}

// A watcher of path finds either no file or the whole one, since the bytes first go to path.part.
bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QFile file(path + QStringLiteral(".part"));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    // Closing flushes what QFile still buffers, which has to happen before the file gets its final
    // name.
    file.close();
    // QFile::rename does not overwrite, so a result left from an earlier run has to go first. The
    // outcome is ignored because usually there is nothing to remove.
    QFile::remove(path);
    return QFile::rename(file.fileName(), path);
}

// O_PATH yields a handle that names the file without opening its contents. When the open fails the
// returned descriptor is invalid.
QDBusUnixFileDescriptor pathDescriptor(const QByteArray &path)
{
    QDBusUnixFileDescriptor fd;
    const int opened = ::open(path.constData(), O_PATH | O_CLOEXEC);
    // giveFileDescriptor hands over ownership without duplicating, so the descriptor must not be
    // closed here.
    if (opened >= 0)
        fd.giveFileDescriptor(opened);
    return fd;
}

// The path under the portal's mount of file shared as a document.
QByteArray exported(const QByteArray &file)
{
    const QDBusMessage mount = call(portal("org.freedesktop.portal.Documents", "GetMountPoint"));
    QDBusMessage add = portal("org.freedesktop.portal.Documents", "Add");
    // The flags are reuse_existing and persistent: a file already shared keeps its document id,
    // and the share is not kept beyond the session.
    add << QVariant::fromValue(pathDescriptor(file)) << true << false;
    const QDBusMessage added = call(add);
    if (mount.type() != QDBusMessage::ReplyMessage || added.type() != QDBusMessage::ReplyMessage) {
        // A successful reply has an empty error message, so joining the two shows whichever call
        // failed.
        std::fprintf(stderr, "portalpeer: cannot share %s: %s\n", file.constData(),
                     qPrintable(added.errorMessage() + mount.errorMessage()));
        return QByteArray();
    }
    // The mount point comes as bytes ended by NUL, which would otherwise cut the path short when
    // used as a C string. With mount /run/user/1000/doc, id abc and file /tmp/a.txt the result is
    // /run/user/1000/doc/abc/a.txt.
    QByteArray under = mount.arguments().constFirst().toByteArray();
    if (under.endsWith('\0'))
        under.chop(1);
    return under + '/' + added.arguments().constFirst().toString().toUtf8() + '/'
        + QFileInfo(QFile::decodeName(file)).fileName().toUtf8();
}

class Receiver : public QWidget
{
public:
    explicit Receiver(QString out)
        : m_out(std::move(out))
    {
        // Title, size and position match those of droptarget.cpp, as the sender's match
        // dragsource.cpp, so the same pointer moves work on either.
        setWindowTitle(QStringLiteral("droptarget"));
        setFixedSize(160, 120);
        setAcceptDrops(true);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0x40, 0x40, 0x90)); }
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        std::printf("droptarget: drag entered\n");
        std::fflush(stdout);
        take(event);
    }
    void dragMoveEvent(QDragMoveEvent *event) override { take(event); }
    void dropEvent(QDropEvent *event) override
    {
        take(event);
        const QMimeData *mime = event->mimeData();
        // Written before the portal is asked, so the formats are on disk even when the retrieval
        // fails.
        writeWhole(m_out + QStringLiteral(".formats"), mime->formats().join(QLatin1Char('\n')).toUtf8() + '\n');
        const QByteArray key = mime->data(QString::fromLatin1(Format));
        QByteArray result = "ok";
        QByteArray list;
        if (key.isEmpty()) {
            result = "no key";
        } else {
            QDBusMessage retrieve = portal("org.freedesktop.portal.FileTransfer", "RetrieveFiles");
            retrieve << QString::fromUtf8(key) << QVariantMap();
            const QDBusMessage answer = call(retrieve);
            if (answer.type() != QDBusMessage::ReplyMessage) {
                result = answer.errorName().toUtf8() + ": " + answer.errorMessage().toUtf8();
            } else {
                // Numbers start at 0 and advance for unreadable files too, so OUT.N stays the N-th
                // entry of OUT.files. If several files fail, result names the last one.
                int n = 0;
                for (const QString &path : answer.arguments().constFirst().toStringList()) {
                    list += QFile::encodeName(path) + '\0';
                    QFile file(path);
                    if (!file.open(QIODevice::ReadOnly)
                        || !writeWhole(m_out + QLatin1Char('.') + QString::number(n), file.readAll()))
                        result = "cannot read " + path.toUtf8();
                    ++n;
                }
            }
        }
        writeWhole(m_out + QStringLiteral(".files"), list);
        writeWhole(m_out + QStringLiteral(".done"), result + '\n');
        std::printf("droptarget: dropped: %s\n", result.constData());
        std::fflush(stdout);
    }

private:
    // Asks for Copy whatever the source proposed, and accepts only if Copy is among the offered
    // actions. An offer of Move alone gives 2 & 1 = 0 and is refused.
    static void take(QDropEvent *event)
    {
        event->setDropAction(Qt::CopyAction);
        event->setAccepted(event->possibleActions() & Qt::CopyAction);
    }

    QString m_out;
};

class Sender : public QWidget
{
public:
    explicit Sender(QList<QByteArray> files)
        : m_files(std::move(files))
    {
        setWindowTitle(QStringLiteral("dragsource"));
        setFixedSize(120, 80);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0x90, 0x40, 0x40)); }
    void mousePressEvent(QMouseEvent *) override
    {
        if (m_dragged)
            return;
        // Set before the portal calls, so a press whose transfer fails also uses up the single
        // attempt.
        m_dragged = true;
        QDBusMessage start = portal("org.freedesktop.portal.FileTransfer", "StartTransfer");
        // With autostop the transfer ends after its first retrieval, so a key serves one drop.
        start << QVariantMap{{QStringLiteral("writable"), false}, {QStringLiteral("autostop"), true}};
        const QDBusMessage started = call(start);
        if (started.type() != QDBusMessage::ReplyMessage) {
            std::printf("dragsource: no transfer: %s\n", qPrintable(started.errorMessage()));
            std::fflush(stdout);
            return;
        }
        const QString key = started.arguments().constFirst().toString();
        QList<QDBusUnixFileDescriptor> fds;
        for (const QByteArray &file : m_files)
            fds.append(pathDescriptor(file));
        QDBusMessage add = portal("org.freedesktop.portal.FileTransfer", "AddFiles");
        add << key << QVariant::fromValue(fds) << QVariantMap();
        const QDBusMessage added = call(add);
        if (added.type() != QDBusMessage::ReplyMessage) {
            std::printf("dragsource: files not added: %s\n", qPrintable(added.errorMessage()));
            std::fflush(stdout);
            return;
        }
        // Printed only once the key is valid and the files are attached, since the target may
        // redeem it as soon as the drop lands.
        std::printf("dragsource: drag started\n");
        std::fflush(stdout);
        auto *mime = new QMimeData;
        mime->setData(QString::fromLatin1(Format), key.toUtf8());
        auto *drag = new QDrag(this);
        drag->setMimeData(mime);
        connect(drag, &QDrag::actionChanged, this, [](Qt::DropAction action) {
            std::printf("dragsource: target answers %s\n", action == Qt::CopyAction ? "copy" : "other");
            std::fflush(stdout);
        });
        // Runs its own event loop until the drag ends. Copy is the sole action offered, so
        // anything else is reported as ignored. No quit is scheduled afterwards: the process stays
        // on its event loop.
        const Qt::DropAction result = drag->exec(Qt::CopyAction);
        std::printf("dragsource: drag finished: %s\n", result == Qt::CopyAction ? "copy" : "ignored");
        std::fflush(stdout);
    }

private:
    QList<QByteArray> m_files;
    bool m_dragged = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Needed before AddFiles, as QtDBus cannot marshal a list of descriptors whose type is
    // unregistered.
    qDBusRegisterMetaType<QList<QDBusUnixFileDescriptor>>();
    const QByteArray role = argc > 1 ? argv[1] : "";
    if (role == "receive" && argc == 3) {
        Receiver receiver(QFile::decodeName(argv[2]));
        receiver.move(520, 320);
        receiver.show();
        std::printf("droptarget: ready\n");
        std::fflush(stdout);
        return app.exec();
    }
    if (role == "send" && argc > 2) {
        const bool share = qstrcmp(argv[2], "--export") == 0;
        QList<QByteArray> files;
        // For send --export a b the files start at argv[3], for send a b at argv[2].
        for (int i = share ? 3 : 2; i < argc; ++i)
            files.append(share ? exported(argv[i]) : QByteArray(argv[i]));
        // exported() returns an empty array on failure, so one file that cannot be shared stops
        // the program before any window appears.
        if (files.contains(QByteArray()))
            return 1;
        for (const QByteArray &file : files)
            std::printf("dragsource: offers %s\n", file.constData());
        Sender sender(files);
        sender.move(20, 20);
        sender.show();
        std::printf("dragsource: ready\n");
        std::fflush(stdout);
        return app.exec();
    }
    std::fprintf(stderr, "usage: portalpeer receive OUT | portalpeer send [--export] FILE...\n");
    return 2;
}
