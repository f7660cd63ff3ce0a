#include "ui/dropmargin.h"

#include "actions/urilist.h"
#include "settings/usererror.h"
#include "ui/takeascopy.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

namespace {

quint64 dragsBegun = 0;

// Counts the XdndEnter messages that reach the program.
class XdndEnterWatch : public QAbstractNativeEventFilter
{
public:
    explicit XdndEnterWatch(xcb_atom_t enter)
        : m_enter(enter)
    {
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE
            && reinterpret_cast<const xcb_client_message_event_t *>(event)->type == m_enter)
            DropMargin::NoteDragBegun();
        return false;
    }

private:
    xcb_atom_t m_enter;
};

// Once a program, on X11.
void watchXdndEnters()
{
    static bool watching = false;
    if (watching)
        return;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 == nullptr ? nullptr : x11->connection();
    if (connection == nullptr)
        return;
    watching = true;
    static const char name[] = "XdndEnter";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name),
                              nullptr),
        &std::free);
    if (reply == nullptr)
        return;
    static XdndEnterWatch watch(reply->atom);
    QCoreApplication::instance()->installNativeEventFilter(&watch);
}

} // namespace

DropMargin::DropMargin(QWidget *window, QWidget *pages)
    : QObject(window)
    , m_window(window)
    , m_pages(pages)
    , m_signTimer(new QTimer(this))
{
    m_signTimer->setSingleShot(true);
    connect(m_signTimer, &QTimer::timeout, this, [this] {
        m_window->setToolTip(QString());
        setSign(DropAnswer::None);
    });
    watchXdndEnters();
}

void DropMargin::NoteDragBegun()
{
    ++dragsBegun;
}

// Asking for the data directly costs one fetch from the source; asking first
// whether it is there costs one more. Whether it holds a local name is told
// by the first one.
void DropMargin::read(const QMimeData *mime)
{
    m_readAtBegun = dragsBegun;
    m_uriList = mime != nullptr ? mime->data(QString::fromLatin1(UriListMime)) : QByteArray();
    if (std::size_t(m_uriList.size()) > MostUriListBytes) {
        std::fprintf(stderr, "pelmoru: a drag of %lld bytes is refused: at most %zu bytes a drop\n",
                     static_cast<long long>(m_uriList.size()), MostUriListBytes);
        m_uriList = QByteArray();
    }
    m_carriesNames = !FirstLocalName(std::string_view(m_uriList.constData(), std::size_t(m_uriList.size()))).empty();
}

// Whether what was read belongs to the drag over the window now.
bool DropMargin::current() const
{
    return m_readAtBegun == dragsBegun;
}

void DropMargin::dragEnter(QDragEnterEvent *event)
{
    // What the drag carries is the same until it leaves: look once, and act
    // on what was read then, so the drop needs no second fetch from the
    // source while it waits for the answer.
    m_entered = true;
    read(event->mimeData());
    setWelcome(m_carriesNames && TakeAsCopy(event));
}

void DropMargin::dragMove(QDragMoveEvent *event)
{
    if (m_entered && !current())
        read(event->mimeData());
    setWelcome(m_entered && m_carriesNames && TakeAsCopy(event));
}

void DropMargin::dragLeave()
{
    m_entered = false;
    m_uriList = QByteArray();
    m_carriesNames = false;
    setWelcome(false);
}

std::optional<QByteArray> DropMargin::drop(QDropEvent *event)
{
    setWelcome(false);
    if (m_entered && !current())
        read(event->mimeData());
    const bool carriesNames = m_entered && m_carriesNames;
    QByteArray uriList = std::exchange(m_uriList, QByteArray());
    m_entered = false;
    m_carriesNames = false;
    if (!carriesNames || !TakeAsCopy(event))
        return std::nullopt;
    return uriList;
}

void DropMargin::setWelcome(bool welcome)
{
    if (m_welcome == welcome)
        return;
    m_welcome = welcome;
    // Only the margin around the pages changes.
    m_window->update(QRegion(m_window->rect()) - QRegion(m_pages->geometry()));
}

// For a moment: a failure stays longer, and its tooltip names what could not
// be started; names left out stay as long, their number in the tooltip.
void DropMargin::showAnswer(const DropAnswer &answer)
{
    if (answer.kind == DropAnswer::None)
        return;
    QStringList tip;
    if (answer.kind == DropAnswer::Failed) {
        const QString reason = QString::fromStdString(std::generic_category().message(answer.error));
        tip << (answer.folder ? tr("フォルダ %1 で端末を開けません: %2").arg(displayText(answer.what), reason)
                              : tr("%1 を起動できません: %2").arg(displayText(answer.what), reason));
    }
    if (answer.leftOut > 0)
        tip << tr("%1 個のファイルは処理していません: 1 回のドロップで起動するのは %2 個までです")
                   .arg(answer.leftOut)
                   .arg(DropActions::MostStarts);
    m_window->setToolTip(tip.join(QLatin1Char('\n')));
    setSign(answer.kind);
    m_signTimer->start(answer.kind == DropAnswer::Done ? 1000 : 5000);
}

void DropMargin::setSign(DropAnswer::Kind sign)
{
    if (m_sign == sign)
        return;
    m_sign = sign;
    m_window->update(QRegion(m_window->rect()) - QRegion(m_pages->geometry()));
}

void DropMargin::paint()
{
    if (!m_welcome && m_sign == DropAnswer::None)
        return;
    QPainter painter(m_window);
    if (m_welcome) {
        // The margin around the pages lights up while a drop would be taken.
        QPen pen(m_window->palette().color(QPalette::Highlight));
        pen.setWidth(4);
        painter.setPen(pen);
        painter.drawRect(m_window->rect().adjusted(2, 2, -2, -2));
        return;
    }
    // Green for a drop done, amber for one that left names out, red for one
    // that could not start something.
    painter.setClipRegion(QRegion(m_window->rect()) - QRegion(m_pages->geometry()));
    const QColor colour = m_sign == DropAnswer::Done ? QColor(0x1e, 0x9e, 0x3c)
        : m_sign == DropAnswer::Partial              ? QColor(0xd8, 0x8c, 0x00)
                                                     : QColor(0xd0, 0x1c, 0x1c);
    painter.fillRect(m_window->rect(), colour);
}
