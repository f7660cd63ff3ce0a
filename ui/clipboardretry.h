#pragma once

#include <QObject>
#include <QString>

#include <functional>

class DropMargin;
class QWidget;

// A copy to the clipboard that the desktop may not have taken: sway's
// XWayland bridge takes an X window's clipboard only while that window has
// the focus, and after a drag the focus is the source's. Such a copy is
// offered again, once, when the window is next activated; until then the
// drop margin shows amber, with the reason in its tooltip.
class ClipboardRetry : public QObject
{
    Q_OBJECT

public:
    ClipboardRetry(QWidget &window, DropMargin &margin);

    // Called after a copy to the clipboard has been done.
    void Copied();

    // Whether a copy made while another window has the focus may not reach
    // the desktop: the X window manager is wlroots', unless a test puts its
    // own here.
    std::function<bool()> NeedsFocus;

    bool waiting() const { return m_waiting; }

private:
    bool eventFilter(QObject *watched, QEvent *event) override;

    QWidget &m_window;
    DropMargin &m_margin;
    QString m_text;
    bool m_waiting = false;
};
