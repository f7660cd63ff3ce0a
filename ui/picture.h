#pragma once

#include <QLabel>
#include <QPixmap>

#include <functional>

// One of the window's pictures: its pixmap fills the label's contents,
// scaled smoothly to the screen's pixels, and is heard as a graphic. It can
// be clicked.
class Picture : public QLabel
{
    Q_OBJECT

public:
    Picture(const QPixmap &pixmap, QWidget *parent);

    // Called by a left click released over the picture.
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
