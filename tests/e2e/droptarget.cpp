// A drop target for the end-to-end tests: a small window that takes any
// drag offering Copy, and writes down what the drop carried, byte for byte,
// so that the tests compare what a drag from pelmoru delivers.
//
// Usage: droptarget [--crash] OUT
// A drop writes OUT.uri-list (the text/uri-list bytes), OUT.plain (the
// text/plain bytes) and OUT.actions (the actions the source offered, one a
// line), each written aside and renamed into place, OUT.actions last. It
// says on standard output when it is ready and when a drag enters.
// With --crash the program is killed as soon as a drag moves over it, as a
// target that crashes in the middle of a drag.

#include <QApplication>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QWidget>

#include <csignal>
#include <cstdio>

namespace {

bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QFile file(path + QStringLiteral(".part"));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return QFile::rename(file.fileName(), path) || (QFile::remove(path) && QFile::rename(file.fileName(), path));
}

QByteArray actionLines(Qt::DropActions actions)
{
    QByteArray lines;
    if (actions & Qt::CopyAction)
        lines += "copy\n";
    if (actions & Qt::MoveAction)
        lines += "move\n";
    if (actions & Qt::LinkAction)
        lines += "link\n";
    return lines;
}

class DropTarget : public QWidget
{
public:
    DropTarget(QString out, bool crash)
        : m_out(std::move(out))
        , m_crash(crash)
    {
        setWindowTitle(QStringLiteral("droptarget"));
        setFixedSize(160, 120);
        setAcceptDrops(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x40, 0x90, 0x40));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("drop here"));
    }

    void dragEnterEvent(QDragEnterEvent *event) override
    {
        std::printf("droptarget: drag entered\n");
        std::fflush(stdout);
        take(event);
    }

    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (m_crash) {
            std::printf("droptarget: crashing\n");
            std::fflush(stdout);
            std::raise(SIGKILL);
        }
        take(event);
    }

    void dropEvent(QDropEvent *event) override
    {
        take(event);
        const QMimeData *mime = event->mimeData();
        const bool written
            = writeWhole(m_out + QStringLiteral(".uri-list"), mime->data(QStringLiteral("text/uri-list")))
            && writeWhole(m_out + QStringLiteral(".plain"), mime->data(QStringLiteral("text/plain")))
            && writeWhole(m_out + QStringLiteral(".actions"), actionLines(event->possibleActions()));
        std::printf("droptarget: %s\n", written ? "dropped" : "cannot write");
        std::fflush(stdout);
    }

private:
    static void take(QDropEvent *event)
    {
        if (event->possibleActions() & Qt::CopyAction) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        } else {
            event->ignore();
        }
    }

    QString m_out;
    bool m_crash;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool crash = argc > 1 && qstrcmp(argv[1], "--crash") == 0;
    const int at = crash ? 2 : 1;
    if (argc != at + 1) {
        std::fprintf(stderr, "usage: droptarget [--crash] OUT\n");
        return 2;
    }
    DropTarget target(QFile::decodeName(argv[at]), crash);
    target.move(520, 320);
    target.show();
    std::printf("droptarget: ready\n");
    std::fflush(stdout);
    return app.exec();
}
