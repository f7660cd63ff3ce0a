#include "ui/picture.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace {

// A screen reader hears a picture as a graphic, as it would a label
// showing one.
QAccessibleInterface *accessiblePicture(const QString &, QObject *object)
{
    if (auto *picture = qobject_cast<Picture *>(object))
        return new QAccessibleWidget(picture, QAccessible::Graphic);
    return nullptr;
}

} // namespace

Picture::Picture(QPixmap pixmap, bool stretched, QWidget *parent)
    : QWidget(parent)
    , m_pixmap(std::move(pixmap))
    , m_stretched(stretched)
{
    static const bool accessible = (QAccessible::installFactory(accessiblePicture), true);
    Q_UNUSED(accessible);
}

// On a scaled screen the pixmap is scaled smoothly to the screen's pixels,
// as the toolkit's labels and icons do, once for each size.
void Picture::paintEvent(QPaintEvent *)
{
    if (m_pixmap.isNull())
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize logical = m_stretched ? size() : m_pixmap.deviceIndependentSize().toSize();
    const QSize pixels = logical * ratio;
    const QPixmap *shown = &m_pixmap;
    if (pixels != m_pixmap.size()) {
        if (m_shown.size() != pixels) {
            m_shown = QPixmap::fromImage(
                m_pixmap.toImage().scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            m_shown.setDevicePixelRatio(ratio);
        }
        shown = &m_shown;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, *shown);
}

void Picture::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (onClick && rect().contains(event->position().toPoint()) && event->button() == Qt::LeftButton)
        onClick();
}
