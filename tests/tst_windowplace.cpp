/*
 * Checks the arithmetic that puts a saved window place back on a screen and works out a window's
 * frame. One group of tests passes places and screens to VisiblePlace; a second takes points and
 * screen sizes through the conversions between logical and device pixels; a third gives
 * FrameFromExtents a client area, four border widths and a frame window, and expects either a
 * frame or nothing. The tests are table-driven and read no real display: screens, factors and
 * extents are plain data in the rows.
 */
#include "ui/windowplace.h"

#include <QTest>

#include <climits>

// Screens are given by their logical geometry and scale factor, places and
// results in device pixels, as the X server has them.
class TestWindowPlace : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a test with its rows by name: the slot with the _data suffix runs first and
    // the test then runs once for each row. Renaming one of a pair without the other breaks the
    // link.
    void placeShowingSomewhereIsKept_data();
    void placeShowingSomewhereIsKept();
    void placeShowingNowhereComesWhollyOntoTheNearestScreen_data();
    void placeShowingNowhereComesWhollyOntoTheNearestScreen();
    void logicalPlaceSurvivesTheWayToDevicePixelsAndBack_data();
    void logicalPlaceSurvivesTheWayToDevicePixelsAndBack();
    void conversionsRoundAsTheToolkitDoes_data();
    void conversionsRoundAsTheToolkitDoes();
    void deviceGeometryIsNeverLargerThanTheScreen_data();
    void deviceGeometryIsNeverLargerThanTheScreen();
    void plausibleFrameExtentsGiveTheFrame_data();
    void plausibleFrameExtentsGiveTheFrame();
    void implausibleFrameExtentsAreNotTaken_data();
    void implausibleFrameExtentsAreNotTaken();
};

namespace {

// In logical pixels, unlike the places: on a screen at scale 2 the window covers 216 x 172 device
// pixels.
const QSize Window(108, 86);

// A screen without a factor of its own gets 1, so rows can pass an empty factor list to mean scale
// 1 throughout.
QList<ScreenScale> screensOf(const QList<QRect> &logical, const QList<qreal> &factors)
{
    QList<ScreenScale> screens;
    for (qsizetype i = 0; i < logical.size(); ++i)
        screens.append({logical[i], factors.value(i, 1)});
    return screens;
}

// The order here is the order in which rows must stream their values, and the names are those
// QFETCH asks for. A test that needs a further column adds it after this call, so its value comes
// last in the row.
void addPlaceColumns()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QList<qreal>>("factors");
    QTest::addColumn<QPoint>("place");
}

const QList<QRect> OneScreen{QRect(0, 0, 1280, 1024)};
const QList<QRect> SideBySide{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)};

} // namespace

void TestWindowPlace::placeShowingSomewhereIsKept_data()
{
    addPlaceColumns();
    QTest::newRow("well inside the screen") << OneScreen << QList<qreal>{} << QPoint(450, 320);
    QTest::newRow("at the screen's top-left corner") << OneScreen << QList<qreal>{} << QPoint(0, 0);
    QTest::newRow("half off the right edge") << OneScreen << QList<qreal>{} << QPoint(1230, 500);
    // The window covers columns -107 to 0, so just column 0 is on the screen. One visible pixel is
    // enough for the place to be kept.
    QTest::newRow("one column showing at the left edge") << OneScreen << QList<qreal>{} << QPoint(-107, 0);
    QTest::newRow("one row showing at the bottom edge") << OneScreen << QList<qreal>{} << QPoint(10, 1023);
    QTest::newRow("a little above the screen") << OneScreen << QList<qreal>{} << QPoint(100, -4);
    QTest::newRow("on the second monitor") << SideBySide << QList<qreal>{} << QPoint(3000, 900);
    QTest::newRow("across both monitors") << SideBySide << QList<qreal>{} << QPoint(1250, 40);
    // Both coordinates lie beyond the logical 853 x 683 but inside the roughly 1280 x 1024 device
    // pixels. A check against the logical size would wrongly move this window.
    QTest::newRow("in the device pixels a scale factor of 1.5 leaves to the screen")
        << QList<QRect>{QRect(0, 0, 853, 683)} << QList<qreal>{1.5} << QPoint(1200, 900);
    // The monitor's corner stays at 1280 and only its size is scaled, so it reaches to about 3200
    // in device pixels, while its logical right edge is at 2240.
    QTest::newRow("on a second monitor at scale 2, beyond its logical width")
        << QList<QRect>{QRect(0, 0, 1280, 1024), QRect(1280, 0, 960, 540)} << QList<qreal>{1, 2} << QPoint(2900, 1000);
}

void TestWindowPlace::placeShowingSomewhereIsKept()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QList<qreal>, factors);
    QFETCH(QPoint, place);
    QCOMPARE(VisiblePlace(place, Window, screensOf(screens, factors)), place);
}

void TestWindowPlace::placeShowingNowhereComesWhollyOntoTheNearestScreen_data()
{
    addPlaceColumns();
    QTest::addColumn<QPoint>("expected");

    // 1280 - 108 = 1172 and 1024 - 86 = 938: the window's last place on the screen.
    QTest::newRow("one pixel beyond the right edge")
        << OneScreen << QList<qreal>{} << QPoint(1280, 300) << QPoint(1172, 300);
    QTest::newRow("left 5000 on a 1280 x 1024 screen")
        << OneScreen << QList<qreal>{} << QPoint(5000, 300) << QPoint(1172, 300);
    QTest::newRow("left 70000, which X's 16 bits would wrap onto the screen")
        << OneScreen << QList<qreal>{} << QPoint(70000, 300) << QPoint(1172, 300);
    QTest::newRow("below the screen") << OneScreen << QList<qreal>{} << QPoint(200, 1024) << QPoint(200, 938);
    QTest::newRow("far above and to the left") << OneScreen << QList<qreal>{} << QPoint(-5000, -5000) << QPoint(0, 0);
    // Adding the window's size to INT_MAX overflows an int, so edges and distances have to be
    // worked out in a wider type for this row to come out right.
    QTest::newRow("the largest integers")
        << OneScreen << QList<qreal>{} << QPoint(INT_MAX, INT_MAX) << QPoint(1172, 938);
    QTest::newRow("the smallest integers") << OneScreen << QList<qreal>{} << QPoint(INT_MIN, INT_MIN) << QPoint(0, 0);
    QTest::newRow("on a right monitor since unplugged")
        << OneScreen << QList<qreal>{} << QPoint(1500, 100) << QPoint(1172, 100);
    // Both coordinates change: 4000 becomes 3092, and 1000 becomes 994, because 1000 + 86 would
    // pass the bottom at 1080.
    QTest::newRow("beyond the wider right monitor")
        << SideBySide << QList<qreal>{} << QPoint(4000, 1000) << QPoint(1280 + 1920 - 108, 1080 - 86);
    // The gap to the right monitor is 900 - 768 = 132 rows, to the left one 1500 - 1280 = 220
    // columns. The left coordinate already fits the right monitor, so only the top changes, to
    // 682.
    QTest::newRow("below the shorter right monitor, nearer to it than to the left one")
        << QList<QRect>{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1024, 768)} << QList<qreal>{} << QPoint(1500, 900)
        << QPoint(1500, 768 - 86);
    // A logical width of 640 may stand for 1279 device pixels, as 1279 / 2 = 639.5 rounds to 640.
    // The smaller width is the one to fit into, which gives 1279 - 216 = 1063.
    QTest::newRow("the window is twice as large in device pixels at scale 2")
        << QList<QRect>{QRect(0, 0, 640, 512)} << QList<qreal>{2} << QPoint(5000, -900) << QPoint(1279 - 216, 0);
    // The same caution on the second monitor: 960 x 540 logical counts as 1919 x 1079 device
    // pixels, and the window there measures 216 x 172.
    QTest::newRow("beyond a monitor at scale 2 beside one at scale 1")
        << QList<QRect>{QRect(0, 0, 1280, 1024), QRect(1280, 0, 960, 540)} << QList<qreal>{1, 2} << QPoint(4000, 2000)
        << QPoint(1280 + 1919 - 216, 1079 - 172);
}

void TestWindowPlace::placeShowingNowhereComesWhollyOntoTheNearestScreen()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QList<qreal>, factors);
    QFETCH(QPoint, place);
    QFETCH(QPoint, expected);
    QCOMPARE(VisiblePlace(place, Window, screensOf(screens, factors)), expected);
}

void TestWindowPlace::logicalPlaceSurvivesTheWayToDevicePixelsAndBack_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<qreal>("factor");
    QTest::newRow("scale 1") << QRect(0, 0, 1280, 1024) << qreal(1);
    QTest::newRow("scale 1.25") << QRect(0, 0, 1024, 819) << qreal(1.25);
    QTest::newRow("scale 1.5") << QRect(0, 0, 853, 683) << qreal(1.5);
    QTest::newRow("scale 1.75") << QRect(0, 0, 731, 585) << qreal(1.75);
    QTest::newRow("scale 2") << QRect(0, 0, 640, 512) << qreal(2);
    QTest::newRow("scale 1.5 on a monitor right of another") << QRect(1280, 0, 1280, 720) << qreal(1.5);
    QTest::newRow("scale 1.75 on a monitor left of the origin") << QRect(-1120, 0, 640, 512) << qreal(1.75);
}

// The walk starts from logical places because not every device place survives the opposite way: at
// scale 1.25, device 2 is 1.6 logical, rounds to 2, and returns as 2.5, rounded to 3. Logical 2
// gives device 3, and 3 / 1.25 = 2.4 leads back to 2.
void TestWindowPlace::logicalPlaceSurvivesTheWayToDevicePixelsAndBack()
{
    QFETCH(QRect, screen);
    QFETCH(qreal, factor);
    const ScreenScale scale{screen, factor};
    // Starts 300 pixels before the screen and ends 300 past it, so offsets from the corner that
    // are negative or beyond the size are covered too. The top moves at half the pace, which pairs
    // different roundings in x and y.
    for (int dx = -300; dx <= screen.width() + 300; ++dx) {
        const QPoint logical = screen.topLeft() + QPoint(dx, dx / 2 - 40);
        const QPoint device = ToDevicePixels(logical, scale);
        QCOMPARE(ToLogicalPixels(device, scale), logical);
        // And a device place that a logical one reaches stays that place.
        QCOMPARE(ToDevicePixels(ToLogicalPixels(device, scale), scale), device);
    }
}

void TestWindowPlace::conversionsRoundAsTheToolkitDoes_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<qreal>("factor");
    QTest::addColumn<QPoint>("logical");
    QTest::addColumn<QPoint>("device");
    QTest::addColumn<QPoint>("backToLogical");

    QTest::newRow("scale 1 changes nothing")
        << QRect(0, 0, 1280, 1024) << qreal(1) << QPoint(-30, 45) << QPoint(-30, 45) << QPoint(-30, 45);
    // 301 * 1.5 = 451.5 becomes 452 and 213 * 1.5 = 319.5 becomes 320. On the way back 452 / 1.5 =
    // 301.33 and 320 / 1.5 = 213.33 round down to the start.
    QTest::newRow("scale 1.5 rounds halves away from zero")
        << QRect(0, 0, 853, 683) << qreal(1.5) << QPoint(301, 213) << QPoint(452, 320) << QPoint(301, 213);
    QTest::newRow("scale 1.5 where the two kinds of pixels meet exactly")
        << QRect(0, 0, 853, 683) << qreal(1.5) << QPoint(300, 214) << QPoint(450, 321) << QPoint(300, 214);
    // Only the offset from the corner is scaled: 1290 is 10 past 1280, hence 1280 + 20 = 1300.
    // Scaling the whole coordinate would give 2580.
    QTest::newRow("scale 2 counts from the monitor's own corner")
        << QRect(1280, 0, 960, 540) << qreal(2) << QPoint(1290, 10) << QPoint(1300, 20) << QPoint(1290, 10);
    QTest::newRow("left of a monitor at scale 2")
        << QRect(1280, 0, 960, 540) << qreal(2) << QPoint(1270, -10) << QPoint(1260, -20) << QPoint(1270, -10);
}

void TestWindowPlace::conversionsRoundAsTheToolkitDoes()
{
    QFETCH(QRect, screen);
    QFETCH(qreal, factor);
    QFETCH(QPoint, logical);
    QFETCH(QPoint, device);
    QFETCH(QPoint, backToLogical);
    const ScreenScale scale{screen, factor};
    QCOMPARE(ToDevicePixels(logical, scale), device);
    QCOMPARE(ToLogicalPixels(device, scale), backToLogical);
}

void TestWindowPlace::deviceGeometryIsNeverLargerThanTheScreen_data()
{
    QTest::addColumn<QSize>("device");
    QTest::addColumn<qreal>("factor");
    // The 1 x 1 size is the edge case: at scale 3 it rounds to a logical size of 0, from which the
    // device size must not come out negative.
    const QList<QSize> sizes{QSize(1280, 1024), QSize(1920, 1080), QSize(1366, 768), QSize(1, 1)};
    for (const qreal factor : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
        for (const QSize &size : sizes) {
            const QByteArray name = QByteArray::number(size.width()) + "x" + QByteArray::number(size.height())
                + " at scale " + QByteArray::number(factor);
            QTest::newRow(name.constData()) << size << factor;
        }
    }
}

// The toolkit gives only the logical size, rounded; the device size worked
// out from it may be smaller than the real one by less than the scale factor,
// never larger, so a window fitted into it is wholly on the screen.
void TestWindowPlace::deviceGeometryIsNeverLargerThanTheScreen()
{
    QFETCH(QSize, device);
    QFETCH(qreal, factor);
    const QPoint origin(1280, -200);
    // Dividing a QSize rounds to whole pixels, as a toolkit's logical size is rounded. 1280 / 3
    // becomes 427, and simply multiplying back gives 1281, one more than the screen has.
    const QRect logical(origin, device / factor);
    const QRect worked = DeviceGeometry({logical, factor});
    QCOMPARE(worked.topLeft(), origin);
    // At scale 1 only the exact size passes; at scale 2 a real 1280 allows 1279 or 1280. The test
    // against 0 is needed for tiny sizes, where real - factor is itself below 0.
    const auto near
        = [factor](int worked, int real) { return worked <= real && worked >= 0 && worked > real - factor; };
    QVERIFY2(near(worked.width(), device.width()),
             qPrintable(QStringLiteral("width %1 of %2").arg(worked.width()).arg(device.width())));
    QVERIFY2(near(worked.height(), device.height()),
             qPrintable(QStringLiteral("height %1 of %2").arg(worked.height()).arg(device.height())));
}

namespace {

// A client area of 108 x 86 at 450,340 on a screen of 1280 x 1024, framed by
// a window manager with a title bar of 20 and borders of 1 (openbox's look).
const QRect Client(450, 340, 108, 86);
// The client grown by its borders: 450 - 1, 340 - 20, 108 + 1 + 1 and 86 + 20 + 1.
const QRect OpenboxFrame(449, 320, 110, 107);
const QSize Screen(1280, 1024);

// Extents are listed as left, right, top, bottom, so 1, 1, 20, 1 means a title bar of 20 and
// borders of 1.
void addExtentsColumns()
{
    QTest::addColumn<QRect>("client");
    QTest::addColumn<QList<quint32>>("extents");
    QTest::addColumn<QRect>("frameWindow");
}

} // namespace

void TestWindowPlace::plausibleFrameExtentsGiveTheFrame_data()
{
    addExtentsColumns();
    QTest::addColumn<QRect>("frame");
    QTest::newRow("extents that make up the frame window exactly")
        << Client << QList<quint32>{1, 1, 20, 1} << OpenboxFrame << OpenboxFrame;
    // The frame window only has to contain the frame. The result follows the extents, not the
    // larger window.
    QTest::newRow("a frame window larger than the frame (invisible borders)")
        << Client << QList<quint32>{1, 1, 20, 1} << OpenboxFrame.adjusted(-10, -10, 10, 10) << OpenboxFrame;
    QTest::newRow("no frame: every extent 0, no frame window")
        << Client << QList<quint32>{0, 0, 0, 0} << Client << Client;
    // The fifth value would be refused as an extent, so the row passes only if it is ignored.
    QTest::newRow("values beyond the first four are no extents")
        << Client << QList<quint32>{1, 1, 20, 1, 0x80000000u} << OpenboxFrame << OpenboxFrame;
    QTest::newRow("a frame partly off the screen") << QRect(-50, -10, 108, 86) << QList<quint32>{1, 1, 20, 1}
                                                   << QRect(-51, -30, 110, 107) << QRect(-51, -30, 110, 107);
}

void TestWindowPlace::plausibleFrameExtentsGiveTheFrame()
{
    QFETCH(QRect, client);
    QFETCH(QList<quint32>, extents);
    QFETCH(QRect, frameWindow);
    QFETCH(QRect, frame);
    const std::optional<QRect> taken = FrameFromExtents(client, extents, frameWindow, Screen);
    // A failed QVERIFY ends the test function here, so the optional is not dereferenced while
    // empty.
    QVERIFY(taken.has_value());
    QCOMPARE(*taken, frame);
}

void TestWindowPlace::implausibleFrameExtentsAreNotTaken_data()
{
    addExtentsColumns();
    QTest::newRow("no property") << Client << QList<quint32>{} << OpenboxFrame;
    QTest::newRow("fewer than four values") << Client << QList<quint32>{1, 1, 20} << OpenboxFrame;
    QTest::newRow("2^31 and more, negative as signed numbers")
        << Client << QList<quint32>{0x80000000u, 0x80000000u, 0xffffffffu, 0xffffffffu} << OpenboxFrame;
    // In 32 bits 0xffffffff + 1 wraps to 0, so left plus right and top plus bottom would both look
    // like no border at all. Each value has to be checked before any sum.
    QTest::newRow("the largest values, which overflow when added")
        << Client << QList<quint32>{0xffffffffu, 1, 0xffffffffu, 1} << OpenboxFrame;
    // Measured: forged extents once saved -3677/-2803 for a window at 324,217.
    QTest::newRow("each a little smaller than the screen, larger than any frame")
        << Client << QList<quint32>{1279, 1279, 1023, 1023} << OpenboxFrame;
    // The huge frame window would contain the resulting frame, 1389 x 107 at -830,320, so the
    // refusal can come only from the limit set by the screen's width. The next row does the same
    // for the height.
    QTest::newRow("the left as wide as the screen")
        << Client << QList<quint32>{1280, 1, 20, 1} << QRect(-1000, -1000, 4000, 4000);
    QTest::newRow("the top as high as the screen")
        << Client << QList<quint32>{1, 1, 1024, 1} << QRect(-1000, -1100, 4000, 4000);
    // 340 - 40 puts the frame's top at 300, above the frame window's 320.
    QTest::newRow("a title bar taller than the frame window's")
        << Client << QList<quint32>{1, 1, 40, 1} << OpenboxFrame;
    QTest::newRow("a left border beyond the frame window's") << Client << QList<quint32>{5, 1, 20, 1} << OpenboxFrame;
    QTest::newRow("extents with no frame window around the client") << Client << QList<quint32>{1, 1, 20, 1} << Client;
}

void TestWindowPlace::implausibleFrameExtentsAreNotTaken()
{
    QFETCH(QRect, client);
    QFETCH(QList<quint32>, extents);
    QFETCH(QRect, frameWindow);
    const std::optional<QRect> taken = FrameFromExtents(client, extents, frameWindow, Screen);
    if (taken)
        QFAIL(qPrintable(QStringLiteral("taken as %1,%2 %3 x %4")
                             .arg(taken->x())
                             .arg(taken->y())
                             .arg(taken->width())
                             .arg(taken->height())));
}

// No application object is created, which suffices because the functions under test get their
// screens and sizes as arguments. The moc file is included because the Q_OBJECT class is defined
// in a .cpp file.
QTEST_APPLESS_MAIN(TestWindowPlace)
#include "tst_windowplace.moc"
