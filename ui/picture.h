#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>

// One of the window's pictures: its pixmap in its top left corner, or
// stretched over the whole of it. It can be clicked. Drawn by itself, with
// none of a label's text handling: the window shows three of them from the
// start.
class Picture : public QWidget
{
    Q_OBJECT

public:
    // stretched: the pixmap is stretched over the whole picture.
    Picture(QPixmap pixmap, bool stretched, QWidget *parent);

    const QPixmap &pixmap() const { return m_pixmap; }

    // Called by a left click released over the picture.
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    const QPixmap m_pixmap;
    const bool m_stretched;
    // The pixmap scaled to the screen's pixels, made again when they change.
    QPixmap m_shown;
};
