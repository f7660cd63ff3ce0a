#pragma once

#include "actions/heldnames.h"

#include <QList>
#include <QObject>
#include <QPoint>

#include <functional>
#include <string>
#include <vector>

class QDrag;
class Picture;
class QMimeData;
class QWidget;

// The pages' pictures as the source of a drag of the held names. Pressing a
// picture and moving past the desktop's drag distance drags the names
// (text/uri-list and text/plain, and the document portal's transfer key
// where the portal is there, for a target in a sandbox), offering Copy and Link: never Move, so no
// target removes the user's file. A click without moving stays the
// picture's own. Each picture shows the count in its corner and lists the
// names in its tooltip.
class HeldDrag : public QObject
{
    Q_OBJECT

public:
    HeldDrag(const QList<Picture *> &pictures, QObject *parent);

    // Holds the local names of a drop, paste or hand-over in place of those
    // held; a drop without any leaves them.
    void Take(std::vector<std::string> names);
    void Clear();
    const HeldNames &Names() const { return m_names; }

    // What a drag of the held names carries; the caller owns it. Every drag
    // of them takes it from here.
    QMimeData *MimeData() const;
    static constexpr Qt::DropActions Offered = Qt::CopyAction | Qt::LinkAction;

    // Runs a drag made ready, offering those actions; by default
    // QDrag::exec. Tests set their own.
    std::function<Qt::DropAction(QDrag *drag, Qt::DropActions offered)> RunDrag;

signals:
    // The held names changed; held tells whether any are.
    void Changed(bool held);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show();
    void startDrag(Picture *picture);

    HeldNames m_names;
    QList<Picture *> m_pictures;
    QList<QWidget *> m_badges;
    QPoint m_pressedAt;
    bool m_pressed = false;
    // The press became a drag: its release is no click.
    bool m_dragged = false;
};
