#pragma once

#include "actions/heldnames.h"
#include "settings/preferences.h"

#include <QList>
#include <QObject>
#include <QPoint>

#include <functional>
#include <utility>
#include <vector>

class QDrag;
class QLabel;
class QMimeData;
class Picture;
class QPixmap;

// The pages' pictures as the source of a drag of the held names. Pressing a
// picture and moving past the desktop's drag distance drags the names
// (text/uri-list and text/plain, and the document portal's transfer key
// where the portal is there, for a target in a sandbox), offering Copy and Link: never Move, so no
// target removes the user's file. A click without moving stays the
// picture's own. Each picture shows the count in its corner and lists the
// names in its tooltip; a click on the count asks for the list of them.
class HeldDrag : public QObject
{
    Q_OBJECT

public:
    // preferences are the user's, as they are in force at each take and
    // drag: whether what comes in is added to what is held, and whether
    // what a target took leaves the shelf.
    HeldDrag(const QList<Picture *> &pictures, const ::Preferences &preferences, QObject *parent);

    // Holds the local names of a drop, paste or hand-over (or its links or
    // text): gathered after those held, or in their place; a drop without
    // any leaves them. The list is of local names (std::string) or of any
    // items (HeldItem), as HeldNames::Take takes them.
    template <typename List>
    void Take(List list)
    {
        if (m_names.Take(std::move(list), m_preferences.Gather))
            show();
    }
    void Remove(const std::vector<HeldItem> &items);
    void Clear();
    const HeldNames &Names() const { return m_names; }

    // Drags the items from source, showing pixmap, until the button is let
    // go; what the target took leaves the shelf when the preference says
    // so. Returns the target's action.
    Qt::DropAction DragOut(const std::vector<HeldItem> &items, QObject *source, const QPixmap &pixmap);

    // Runs a drag made ready, offering those actions; by default
    // QDrag::exec. Tests set their own.
    std::function<Qt::DropAction(QDrag *drag, Qt::DropActions offered)> RunDrag;

signals:
    // The held names changed; held tells whether any are.
    void Changed(bool held);
    // A click on a picture's count: the list of the held names is wanted.
    void ListRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What a drag of the items carries (every drag out of the window is
    // made here); the caller owns it.
    static QMimeData *MimeDataOf(const std::vector<HeldItem> &items);
    void show();

    HeldNames m_names;
    QList<Picture *> m_pictures;
    QList<QLabel *> m_badges;
    QPoint m_pressedAt;
    bool m_pressed = false;
    // The press became a drag: its release is no click, and no move starts
    // another.
    bool m_dragged = false;
    // The press was on the count.
    bool m_pressedOnCount = false;
    const ::Preferences &m_preferences;
};
