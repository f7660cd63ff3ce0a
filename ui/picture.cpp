/*
 * Stretches a pixmap over a label; a left press dragged off it before the release does not call
 * onClick.
 */
#include "ui/picture.h"

#include <QMouseEvent>

Picture::Picture(const QPixmap &pixmap, QWidget *parent)
    : QLabel(parent)
{
    setPixmap(pixmap);
    setScaledContents(true);
}

void Picture::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (onClick && rect().contains(event->position().toPoint()) && event->button() == Qt::LeftButton)
        onClick();
}
