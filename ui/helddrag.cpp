#include "ui/helddrag.h"

#include "actions/documentportal.h"
#include "ui/picture.h"
#include "ui/plaintext.h"
#include "ui/selectiontime.h"

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>

namespace {

// The count in a picture's lower right corner: a small dark plate with
// white digits, leaving most of the picture to be seen. It lets every
// mouse event through to the picture.
QLabel *newBadge(QWidget *picture)
{
    auto *badge = new QLabel(picture);
    badge->setObjectName(QStringLiteral("HeldCount"));
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont small = badge->font();
    small.setPixelSize(8);
    small.setBold(true);
    badge->setFont(small);
    badge->setAlignment(Qt::AlignCenter);
    badge->setAutoFillBackground(true);
    QPalette colours = badge->palette();
    colours.setColor(QPalette::Window, QColor(128, 0, 0));
    colours.setColor(QPalette::WindowText, Qt::white);
    badge->setPalette(colours);
    badge->hide();
    return badge;
}

} // namespace

HeldDrag::HeldDrag(const QList<Picture *> &pictures, const ::Preferences &preferences, QObject *parent)
    : QObject(parent)
    , RunDrag([](QDrag *drag, Qt::DropActions offered) { return drag->exec(offered, Qt::CopyAction); })
    , m_pictures(pictures)
    , m_preferences(preferences)
{
    for (Picture *picture : m_pictures)
        picture->installEventFilter(this);
}

void HeldDrag::Remove(const std::vector<HeldItem> &items)
{
    m_names.Remove(items);
    show();
}

void HeldDrag::Clear()
{
    m_names.Clear();
    show();
}

void HeldDrag::show()
{
    // The counts are made once something is held: a start costs no more.
    if (m_badges.isEmpty() && !m_names.Empty()) {
        for (Picture *picture : m_pictures)
            m_badges.append(newBadge(picture));
    }
    const QString tip = PlainTip(m_names.Summary());
    for (Picture *picture : m_pictures)
        picture->setToolTip(tip);
    const QString count = m_names.CountText();
    for (QLabel *badge : m_badges) {
        const int width = badge->fontMetrics().horizontalAdvance(count) + 4;
        const QWidget *picture = badge->parentWidget();
        badge->setGeometry(picture->width() - width, picture->height() - 10, width, 10);
        badge->setText(count);
        badge->setVisible(!m_names.Empty());
    }
    emit Changed(!m_names.Empty());
}

QMimeData *HeldDrag::MimeDataOf(const std::vector<HeldItem> &items)
{
    auto *mime = new QMimeData;
    // A drag of texts alone offers no list of URIs: a target takes it as
    // the text it is.
    const std::string uriList = HeldNames::UriListOf(items);
    if (!uriList.empty())
        mime->setData(QStringLiteral("text/uri-list"), QByteArray::fromStdString(uriList));
    mime->setData(QStringLiteral("text/plain"), QByteArray::fromStdString(HeldNames::PlainTextOf(items)));
    // A target in a sandbox gets the files themselves, by the portal's key.
    std::vector<std::string> files;
    for (const HeldItem &item : items) {
        if (item.kind == HeldItem::File)
            files.push_back(item.value);
    }
    OfferThroughPortal(*mime, files);
    return mime;
}

bool HeldDrag::eventFilter(QObject *watched, QEvent *event)
{
    auto *picture = qobject_cast<Picture *>(watched);
    if (picture == nullptr || !m_pictures.contains(picture))
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressed = true;
            m_dragged = false;
            m_pressedAt = mouse->position().toPoint();
            // The counts, once made, are the pictures' in their order.
            const QLabel *badge = m_badges.value(m_pictures.indexOf(picture));
            m_pressedOnCount = badge != nullptr && badge->isVisible() && badge->geometry().contains(m_pressedAt);
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_pressed || m_dragged || !(mouse->buttons() & Qt::LeftButton) || m_names.Empty())
            break;
        if ((mouse->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            break;
        m_dragged = true;
        DragOut(m_names.Items(), picture, picture->pixmap());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const bool dragged = std::exchange(m_dragged, false);
        const bool onCount = std::exchange(m_pressedOnCount, false);
        m_pressed = false;
        // The end of a drag is no click on the picture.
        if (dragged)
            return true;
        // A click on the count opens the list, and nothing else.
        if (onCount && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            emit ListRequested();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

Qt::DropAction HeldDrag::DragOut(const std::vector<HeldItem> &items, QObject *source, const QPixmap &pixmap)
{
    if (items.empty())
        return Qt::IgnoreAction;
    // A copy: the shelf may change while the drag runs.
    const std::vector<HeldItem> dragged = items;
    auto *drag = new QDrag(source);
    drag->setMimeData(MimeDataOf(dragged));
    if (!pixmap.isNull()) {
        drag->setPixmap(pixmap);
        drag->setHotSpot(QPoint(pixmap.width() / 2, pixmap.height() / 2));
    }
    // The drag's own loop runs until the button is released: the window
    // keeps answering meanwhile. The toolkit deletes the drag once it ends;
    // what the target did with the names is its own business. Copy and
    // Link only, never Move: no target removes the user's file.
    const Qt::DropAction action = RunDrag(drag, Qt::CopyAction | Qt::LinkAction);
    SelectionTimeGuard::DragEnded();
    if (m_preferences.ClearAfterDrag && (action == Qt::CopyAction || action == Qt::LinkAction))
        Remove(dragged);
    return action;
}
