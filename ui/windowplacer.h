#pragma once

#include "ui/windowplace.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPoint>

class QTimer;
class QWidget;

// Where a window opens and which place its close saves. Places are the
// top-left corner of the window's frame in device pixels, as pelmoru.dat
// keeps them. The window forwards its start, show, move and state change
// here; the place to save is noted as those events come, so that a close
// never waits for the X server.
class WindowPlacer : public QObject, private QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit WindowPlacer(QWidget &window);

    // The frame's top-left corner now: the X server's, or, without one, the
    // toolkit's converted.
    QPoint Place() const;

    // Puts the window at a place, or, when no screen would show any of it
    // there (a screen since unplugged, a place beyond the screen's edge),
    // wholly on the screen nearest to it. Called once, before the window
    // shows.
    void Start(QPoint place);

    // The window's events, forwarded after the toolkit has handled them.
    void Shown(bool spontaneous);
    void Moved();
    void StateChanged();

    // The place a close writes: the frame's as last noted, or the last
    // normal one of a window the window manager has maximized or made
    // full-screen. Asks the X server nothing.
    QPoint PlaceToSave() const;

private:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    bool maximizedOrFullScreen() const;
    void noteNormalPlace();
    void notePlace();
    void fitFrameOnScreen();

    QWidget &m_window;
    // The frame's top-left corner when the window was last neither maximized
    // nor full-screen.
    QPoint m_normalPlace;
    // The frame's top-left corner and state as the X server said at the last
    // move, or change of the window's state or frame extents.
    QPoint m_notedPlace;
    bool m_notedMaximized = false;
    // The place read at start.
    QPoint m_startPlace;
    // The place the window was asked to have, and whether the window
    // manager put it elsewhere and it has not moved since.
    WindowManagerChoice m_choice;
    // The start place, still to be given to the X server exactly.
    bool m_startPlacePending = false;
    // A place moved onto a screen, to be fitted again once the frame is known.
    bool m_fitFramePending = false;
    QTimer *m_normalPlaceTimer;
};
