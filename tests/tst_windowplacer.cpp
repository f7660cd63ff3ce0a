#include "ui/windowplacer.h"

#include <QShowEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <climits>
#include <memory>

namespace {

// A window of the main window's size that forwards its events to its placer
// as the main window does.
class PlacedWindow : public QWidget
{
public:
    PlacedWindow()
    {
        // The expected places depend on this size: 800 - 108 = 692 and 800 - 86 = 714 are the
        // furthest places at which the whole window fits the screen.
        setFixedSize(108, 86);
        move(322, 177);
    }

    WindowPlacer Placer{*this};

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        Placer.Shown(event->spontaneous());
    }
    void moveEvent(QMoveEvent *event) override
    {
        QWidget::moveEvent(event);
        Placer.Moved();
    }
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        // changeEvent() also reports font, style, activation and other changes; the placer hears
        // of state changes alone.
        if (event->type() == QEvent::WindowStateChange)
            Placer.StateChanged();
    }
};

} // namespace

// The placer on the offscreen platform: one screen of 800 x 800 at scale 1,
// no X server, so places are the toolkit's.
class TestWindowPlacer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startPutsTheWindowWhereSomeOfItShows_data();
    void startPutsTheWindowWhereSomeOfItShows();
    void placeBeforeTheStartIsTheWindowsOwn();
    void closeSavesWhereTheWindowWasMoved_data();
    void closeSavesWhereTheWindowWasMoved();
    void closeSavesTheNormalPlaceOfAMaximizedOrFullScreenWindow_data();
    void closeSavesTheNormalPlaceOfAMaximizedOrFullScreenWindow();
    void placeTheWindowManagerChoseIsNotTheUsers_data();
    void placeTheWindowManagerChoseIsNotTheUsers();

private:
    std::unique_ptr<PlacedWindow> m_window;
    // Points into m_window, so it is valid only from init() until cleanup() destroys the window.
    WindowPlacer *m_placer = nullptr;
};

void TestWindowPlacer::init()
{
    m_window = std::make_unique<PlacedWindow>();
    m_placer = &m_window->Placer;
}

void TestWindowPlacer::cleanup()
{
    m_window.reset();
}

void TestWindowPlacer::startPutsTheWindowWhereSomeOfItShows_data()
{
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QPoint>("shown");
    QTest::newRow("inside the screen") << QPoint(60, 40) << QPoint(60, 40);
    // Columns run from -107 to 0, so the last of the 108 is on the screen and the place stays as
    // asked.
    QTest::newRow("one column showing at the left edge") << QPoint(-107, 40) << QPoint(-107, 40);
    // The screen's last column is 799, so nothing would show at 800 and the window is pulled back
    // until all of it fits.
    QTest::newRow("one pixel beyond the right edge") << QPoint(800, 40) << QPoint(692, 40);
    QTest::newRow("beyond X's 16 bits") << QPoint(70000, 70000) << QPoint(692, 714);
    // Adding to or subtracting from such values can overflow an int if the arithmetic is done
    // carelessly.
    QTest::newRow("the smallest integers") << QPoint(INT_MIN, INT_MIN) << QPoint(0, 0);
}

void TestWindowPlacer::startPutsTheWindowWhereSomeOfItShows()
{
    QFETCH(QPoint, place);
    QFETCH(QPoint, shown);
    m_placer->Start(place);
    // Checked before and after show(), since showing sends the placer events that could move the
    // window again.
    QCOMPARE(m_window->pos(), shown);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(m_window->pos(), shown);
    QCOMPARE(m_placer->Place(), shown);
    // A close right away saves the place the window shows at.
    QCOMPARE(m_placer->PlaceToSave(), shown);
}

void TestWindowPlacer::placeBeforeTheStartIsTheWindowsOwn()
{
    QCOMPARE(m_placer->Place(), QPoint(322, 177));
}

void TestWindowPlacer::closeSavesWhereTheWindowWasMoved_data()
{
    QTest::addColumn<bool>("showing");
    QTest::newRow("a hidden window") << false;
    QTest::newRow("a window showing") << true;
}

void TestWindowPlacer::closeSavesWhereTheWindowWasMoved()
{
    QFETCH(bool, showing);
    m_placer->Start(QPoint(60, 40));
    if (showing) {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // At -30 the window still shows 78 of its 108 columns. Qt may hold back a hidden widget's move
    // event until it is shown, so the hidden row cannot count on Moved() having run.
    m_window->move(-30, 45);
    QCOMPARE(m_placer->PlaceToSave(), QPoint(-30, 45));
}

void TestWindowPlacer::closeSavesTheNormalPlaceOfAMaximizedOrFullScreenWindow_data()
{
    QTest::addColumn<Qt::WindowState>("state");
    QTest::newRow("maximized") << Qt::WindowMaximized;
    QTest::newRow("full-screen") << Qt::WindowFullScreen;
}

void TestWindowPlacer::closeSavesTheNormalPlaceOfAMaximizedOrFullScreenWindow()
{
    QFETCH(Qt::WindowState, state);
    m_placer->Start(QPoint(322, 177));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->move(60, 40);
    // The window has kept its place long enough for it to count.
    const auto *noted = m_window->findChild<QTimer *>(QStringLiteral("normalPlaceTimer"));
    QVERIFY(noted != nullptr);
    // Polling runs the event loop, which the timer needs in order to fire.
    QTRY_VERIFY(!noted->isActive());

    m_window->setWindowState(state);
    QTRY_COMPARE(m_window->windowState(), state);
    // Waits until the window has really left (60, 40), so that the next check can tell the saved
    // place from the current one.
    QTRY_COMPARE(m_window->pos(), QPoint(0, 0));
    QCOMPARE(m_placer->PlaceToSave(), QPoint(60, 40));
    // Back to normal, the window's own place counts again.
    m_window->setWindowState(Qt::WindowNoState);
    // Differs from both (60, 40) and (0, 0), so a place left over from either earlier step would
    // fail the check.
    m_window->move(100, 200);
    QCOMPARE(m_placer->PlaceToSave(), QPoint(100, 200));
}

// The places an X window manager gives the window after the map, in order,
// as the placer notes them; the close keeps the place read at start only
// while the window stands where the window manager itself put it.
void TestWindowPlacer::placeTheWindowManagerChoseIsNotTheUsers_data()
{
    QTest::addColumn<QList<QPoint>>("given");
    QTest::addColumn<bool>("chosen");
    const QPoint asked(322, 177);
    const QPoint centred(458, 341);
    QTest::newRow("no place given (no window manager)") << QList<QPoint>{} << false;
    QTest::newRow("the place asked") << QList<QPoint>{asked} << false;
    QTest::newRow("the place asked, then moved") << QList<QPoint>{asked, QPoint(600, 400)} << false;
    QTest::newRow("centred") << QList<QPoint>{centred} << true;
    QTest::newRow("centred, and told again") << QList<QPoint>{centred, centred} << true;
    QTest::newRow("centred, then moved by the user") << QList<QPoint>{centred, QPoint(600, 400)} << false;
    QTest::newRow("centred, then moved to the place asked") << QList<QPoint>{centred, asked} << false;
    QTest::newRow("a device pixel off") << QList<QPoint>{QPoint(323, 177)} << true;
}

void TestWindowPlacer::placeTheWindowManagerChoseIsNotTheUsers()
{
    QFETCH(QList<QPoint>, given);
    QFETCH(bool, chosen);
    WindowManagerChoice choice;
    choice.Ask(QPoint(322, 177));
    for (const QPoint place : given)
        choice.Give(place);
    QCOMPARE(choice.Chosen(), chosen);
    // Asked again (brought onto a screen), what was given before counts no
    // more.
    choice.Ask(QPoint(0, 0));
    QVERIFY(!choice.Chosen());
}

QTEST_MAIN(TestWindowPlacer)
#include "tst_windowplacer.moc"
