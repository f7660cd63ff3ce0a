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
    explicit Picture(QWidget *parent = nullptr);

    void setPixmap(const QPixmap &pixmap);
    const QPixmap &pixmap() const { return m_pixmap; }
    // Whether the pixmap is stretched over the whole picture.
    void setScaledContents(bool stretched);
    bool hasScaledContents() const { return m_stretched; }

    // Called by a left click released over the picture.
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap m_pixmap;
    bool m_stretched = false;
    // The stretched pixmap, made again when the size changes.
    QPixmap m_shown;
};
