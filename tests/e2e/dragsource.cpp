// A drag source for the end-to-end tests: a small window that, when the left
// mouse button is pressed on it, drags the files named on its command line as
// text/uri-list, the way a file manager offers them. It reports on standard
// output how the drag ended.
//
// The target fetches the data only after the drop, from this process, while
// QDrag::exec() has already returned: so the source stays a while before it
// quits, and the tests end it once they have seen the drop's effect.
//
// Usage: dragsource [--move-only] FILE...
//        dragsource --text TEXT
//        dragsource --uris URI...
// With --move-only the drag offers Move alone, as a program that moves its
// files would; such a program deletes a file whose drag ends in Move. With
// --text the drag carries TEXT as text/plain alone, as an editor's
// selection; with --uris the URIs as they are (text/uri-list, and
// text/plain a URI a line), as a browser's links.

#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

const char *actionName(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return "copy";
    case Qt::MoveAction:
        return "move";
    case Qt::LinkAction:
        return "link";
    default:
        return "ignored";
    }
}

class DragSource : public QWidget
{
public:
    DragSource(QByteArray uriList, QByteArray text, Qt::DropActions actions)
        : m_uriList(std::move(uriList))
        , m_text(std::move(text))
        , m_actions(actions)
    {
        setWindowTitle(QStringLiteral("dragsource"));
        setFixedSize(120, 80);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x30, 0x70, 0xb0));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("drag me"));
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton || m_dragged)
            return;
        m_dragged = true;
        std::printf("dragsource: drag started\n");
        std::fflush(stdout);

        auto *mime = new QMimeData;
        if (!m_uriList.isEmpty())
            mime->setData(QStringLiteral("text/uri-list"), m_uriList);
        if (!m_text.isEmpty())
            mime->setData(QStringLiteral("text/plain"), m_text);
        auto *drag = new QDrag(this);
        drag->setMimeData(mime);
        // The target's answer to each position: the tests release the button
        // only once the target has said it takes the drop.
        connect(drag, &QDrag::actionChanged, this, [](Qt::DropAction action) {
            std::printf("dragsource: target answers %s\n", actionName(action));
            std::fflush(stdout);
        });
        const Qt::DropAction result = drag->exec(m_actions);

        std::printf("dragsource: drag finished: %s\n", actionName(result));
        std::fflush(stdout);
        QTimer::singleShot(15000, qApp, &QCoreApplication::quit);
    }

private:
    QByteArray m_uriList;
    QByteArray m_text;
    Qt::DropActions m_actions;
    bool m_dragged = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const auto option = [argc, argv](const char *name) { return argc > 1 && qstrcmp(argv[1], name) == 0; };
    const bool moveOnly = option("--move-only");
    const bool text = option("--text");
    const bool uris = option("--uris");
    const int first = moveOnly || text || uris ? 2 : 1;
    if (argc <= first || (text && argc != 3)) {
        std::fprintf(stderr, "usage: dragsource [--move-only] FILE... | --text TEXT | --uris URI...\n");
        return 2;
    }

    // Each name as its URI, percent-encoded, every line ended by CR LF.
    QByteArray uriList;
    QByteArray plain;
    if (text) {
        plain = argv[2];
    } else {
        for (int i = first; i < argc; ++i) {
            uriList
                += (uris ? QByteArray(argv[i]) : QUrl::fromLocalFile(QFile::decodeName(argv[i])).toEncoded()) + "\r\n";
            if (uris)
                plain += QByteArray(argv[i]) + "\n";
        }
    }

    DragSource source(uriList, plain,
                      moveOnly ? Qt::DropActions(Qt::MoveAction) : Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    source.move(20, 20);
    source.show();
    std::printf("dragsource: ready\n");
    std::fflush(stdout);
    return app.exec();
}
