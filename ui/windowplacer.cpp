#include "ui/windowplacer.h"

#include "ui/windowplace.h"
#include "ui/x11frame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace {

QList<ScreenScale> screenScales()
{
    QList<ScreenScale> scales;
    for (const QScreen *screen : QGuiApplication::screens())
        scales.append({screen->geometry(), screen->devicePixelRatio()});
    return scales;
}

// The screens' geometries, in device pixels or in logical ones.
QList<QRect> geometriesOf(const QList<ScreenScale> &screens, bool device)
{
    QList<QRect> geometries;
    for (const ScreenScale &screen : screens)
        geometries.append(device ? DeviceGeometry(screen) : screen.logical);
    return geometries;
}

// The screen a place is on, or the nearest one.
ScreenScale screenAt(QPoint place, const QList<ScreenScale> &screens, bool device)
{
    const qsizetype at = NearestScreen(QRect(place, QSize(1, 1)), geometriesOf(screens, device));
    return at < 0 ? ScreenScale{} : screens[at];
}

} // namespace

WindowPlacer::WindowPlacer(QWidget &window)
    : QObject(&window)
    , m_window(window)
    , m_normalPlaceTimer(new QTimer(this))
{
    m_normalPlaceTimer->setObjectName(QStringLiteral("normalPlaceTimer"));
    m_normalPlaceTimer->setSingleShot(true);
    m_normalPlaceTimer->setInterval(200);
    connect(m_normalPlaceTimer, &QTimer::timeout, this, &WindowPlacer::noteNormalPlace);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

// A change of the window's state or frame extents that comes without a move
// (a window manager may say that the window is maximized only after it
// moved it) is noted too, once the X server's event has been handled.
bool WindowPlacer::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType == "xcb_generic_event_t" && IsX11FrameChange(&m_window, message))
        QMetaObject::invokeMethod(this, &WindowPlacer::notePlace, Qt::QueuedConnection);
    return false;
}

QPoint WindowPlacer::Place() const
{
    if (const std::optional<X11Frame> frame = X11FrameOf(&m_window))
        return frame->geometry.topLeft();
    return ToDevicePixels(m_window.pos(), screenAt(m_window.pos(), screenScales(), false));
}

void WindowPlacer::Start(QPoint place)
{
    m_startPlace = place;
    const QList<ScreenScale> screens = screenScales();
    const QPoint visible = VisiblePlace(place, m_window.size(), screens);
    m_normalPlace = visible;
    m_choice.Ask(visible);
    m_notedPlace = visible;
    m_notedMaximized = false;
    m_fitFramePending = visible != place;
    m_startPlacePending = true;
    m_window.move(ToLogicalPixels(visible, screenAt(visible, screens, true)));
}

void WindowPlacer::Shown(bool spontaneous)
{
    // The toolkit can place the window only to the device pixel its logical
    // pixels round to; the X server is given the exact place before the
    // window is first mapped, only when the toolkit's differs, and only where
    // the window manager takes such a request as the frame's place: weston
    // answers it by moving the window into its corner, and there the
    // toolkit's place, a device pixel off at most, is kept.
    if (m_startPlacePending && !spontaneous) {
        m_startPlacePending = false;
        if (Place() != m_normalPlace && X11WindowManagerSetsFrameExtents(&m_window))
            X11MoveFrame(&m_window, m_normalPlace);
    }
}

void WindowPlacer::Moved()
{
    if (m_fitFramePending && m_window.isVisible())
        fitFrameOnScreen();
    notePlace();
}

void WindowPlacer::StateChanged()
{
    notePlace();
}

QPoint WindowPlacer::PlaceToSave() const
{
    // On Wayland the compositor places the window and never says where: the
    // place read at start is kept.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return m_startPlace;
    if (HasX11Window(&m_window)) {
        // A place the window manager chose is not the user's: until the
        // window is moved from there, the place read at start is kept.
        if (m_choice.Chosen())
            return m_startPlace;
        return m_notedMaximized ? m_normalPlace : m_notedPlace;
    }
    return maximizedOrFullScreen() ? m_normalPlace : Place();
}

// Without an X window there is no frame to ask: the toolkit's word.
bool WindowPlacer::maximizedOrFullScreen() const
{
    return m_window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

// The frame as the X server has it now, noted for the close. The normal
// place is noted once the window has kept it for a moment: a window manager
// may move the window before it says that the window is now maximized or
// full-screen, and such a move is not the user's.
void WindowPlacer::notePlace()
{
    if (const std::optional<X11Frame> frame = X11FrameOf(&m_window)) {
        m_notedPlace = frame->geometry.topLeft();
        m_notedMaximized = frame->maximizedOrFullScreen;
        // The window manager has given the window a place once it frames
        // it, or, where it frames nothing (sway's), once the window stands
        // elsewhere than asked.
        if (m_window.isVisible() && (frame->framed || m_notedPlace != m_choice.Asked()))
            m_choice.Give(m_notedPlace);
    }
    if (m_window.isVisible())
        m_normalPlaceTimer->start();
}

void WindowPlacer::noteNormalPlace()
{
    if (!m_window.isVisible())
        return;
    // Asks the X server nothing: the timer may run out while the server is
    // grabbed, and a close must not wait behind it.
    if (HasX11Window(&m_window)) {
        if (!m_notedMaximized)
            m_normalPlace = m_notedPlace;
    } else if (!maximizedOrFullScreen()) {
        m_normalPlace = Place();
    }
}

// A place chosen to bring the window onto a screen counted on the client
// area alone; once the window manager has framed the window, the frame is
// brought wholly onto that screen.
void WindowPlacer::fitFrameOnScreen()
{
    const std::optional<X11Frame> frame = X11FrameOf(&m_window);
    if (!frame || !frame->framed)
        return;
    m_fitFramePending = false;
    const QList<QRect> devices = geometriesOf(screenScales(), true);
    const qsizetype at = NearestScreen(frame->geometry, devices);
    if (at < 0)
        return;
    const QPoint fitted = WhollyOn(frame->geometry, devices[at]);
    if (fitted != frame->geometry.topLeft() && X11MoveFrame(&m_window, fitted)) {
        m_normalPlace = fitted;
        m_choice.Ask(fitted);
    }
}
