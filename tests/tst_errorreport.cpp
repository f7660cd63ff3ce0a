// One box at a time: what arrives while a box is up waits until it has
// closed, so requests that each fail show their boxes one after another,
// never stacked.

#include "ui/errorreport.h"

#include "settings/usererror.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

int visibleBoxes()
{
    int count = 0;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows) {
        if (window->isVisible() && qobject_cast<const QMessageBox *>(window) != nullptr)
            ++count;
    }
    return count;
}

// Closes every report box once it shows, as a user would, and counts the
// boxes showing at each moment one appears.
class BoxCloser : public QObject
{
public:
    BoxCloser() { qApp->installEventFilter(this); }
    ~BoxCloser() override { qApp->removeEventFilter(this); }

    // Called when a box shows, before it is closed.
    std::function<void(int shownSoFar)> onShow;
    int shown = 0;
    int mostAtOnce = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box == nullptr || event->type() != QEvent::Show)
            return false;
        ++shown;
        mostAtOnce = std::max(mostAtOnce, visibleBoxes());
        if (onShow)
            onShow(shown);
        QMetaObject::invokeMethod(
            box, [box] { box->accept(); }, Qt::QueuedConnection);
        return false;
    }
};

// An object whose handler of its own event fails with the error given.
class FailingHandler : public QObject
{
public:
    std::function<void()> fail;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            fail();
        return QObject::event(event);
    }
};

} // namespace

class TestErrorReport : public QObject
{
    Q_OBJECT

private slots:
    void withoutABoxTheActionRunsAtOnce();
    void requestsDuringABoxShowTheirBoxesOneAfterAnother_data();
    void requestsDuringABoxShowTheirBoxesOneAfterAnother();
    void requestsDuringAModalDialogWaitForItToClose();
    void aRequestThatShowsABoxHoldsBackTheNext();
    void failureLeavingAHandlerIsReported_data();
    void failureLeavingAHandlerIsReported();
};

void TestErrorReport::withoutABoxTheActionRunsAtOnce()
{
    QVERIFY(!BoxUp());
    bool ran = false;
    WhenNoBox([&ran] { ran = true; });
    QVERIFY(ran);
}

void TestErrorReport::requestsDuringABoxShowTheirBoxesOneAfterAnother_data()
{
    QTest::addColumn<int>("requests");

    QTest::newRow("one request") << 1;
    QTest::newRow("twenty failing hand-overs") << 20;
}

void TestErrorReport::requestsDuringABoxShowTheirBoxesOneAfterAnother()
{
    QFETCH(int, requests);
    BoxCloser closer;
    QList<int> order;
    bool boxUpAtEveryArrival = true;
    // While the first box is up, the requests arrive, each of them failing.
    closer.onShow = [&](int shownSoFar) {
        if (shownSoFar != 1)
            return;
        for (int i = 1; i <= requests; ++i) {
            QTimer::singleShot(0, [&order, &boxUpAtEveryArrival, i] {
                boxUpAtEveryArrival = boxUpAtEveryArrival && BoxUp();
                WhenNoBox([&order, i] {
                    order << i;
                    ReportError(QStringLiteral("request %1 failed").arg(i));
                });
            });
        }
    };

    ReportError(QStringLiteral("the first report"));
    QTRY_COMPARE(closer.shown, 1 + requests);

    QVERIFY(boxUpAtEveryArrival);
    QCOMPARE(closer.mostAtOnce, 1);
    QList<int> expected;
    for (int i = 1; i <= requests; ++i)
        expected << i;
    QCOMPARE(order, expected);
    QVERIFY(!BoxUp());
}

void TestErrorReport::requestsDuringAModalDialogWaitForItToClose()
{
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    bool ranWhileUp = false;
    bool ranAtOnce = false;
    bool ran = false;
    QTimer::singleShot(0, &dialog, [&] {
        WhenNoBox([&] {
            ran = true;
            ranWhileUp = dialog.isVisible();
        });
        ranAtOnce = ran;
        dialog.accept();
    });
    dialog.exec();

    QVERIFY(!ranAtOnce);
    QTRY_VERIFY(ran);
    QVERIFY(!ranWhileUp);
}

void TestErrorReport::aRequestThatShowsABoxHoldsBackTheNext()
{
    // The first request shows a dialog that stays up until the test closes
    // it; the second waits for that one too.
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    QDialog later;
    later.setWindowModality(Qt::ApplicationModal);
    bool secondRan = false;
    QTimer::singleShot(0, &dialog, [&] {
        WhenNoBox([&] { later.show(); });
        WhenNoBox([&] { secondRan = true; });
        dialog.accept();
    });
    dialog.exec();

    QTRY_VERIFY(later.isVisible());
    QCoreApplication::processEvents();
    QVERIFY(!secondRan);
    later.accept();
    QTRY_VERIFY(secondRan);
}

void TestErrorReport::failureLeavingAHandlerIsReported_data()
{
    QTest::addColumn<bool>("event");
    QTest::addColumn<bool>("userError");

    QTest::newRow("RunHandler, the user's error") << false << true;
    QTest::newRow("RunHandler, another failure") << false << false;
    QTest::newRow("an event handler, the user's error") << true << true;
    QTest::newRow("an event handler, another failure") << true << false;
}

// A handler run by RunHandler and one the application object calls for an
// event are reported the same way, and the program runs on.
void TestErrorReport::failureLeavingAHandlerIsReported()
{
    QFETCH(bool, event);
    QFETCH(bool, userError);
    QStringList reports;
    SetErrorReporter([&](const QString &text) { reports << text; });
    const QString text = QStringLiteral("ﾌｧｲﾙ /tmp/a b を作成できません");
    const std::function<void()> fail = [&] {
        if (userError)
            throw UserError(text);
        throw std::runtime_error(text.toLocal8Bit().toStdString());
    };

    if (event) {
        FailingHandler handler;
        handler.fail = fail;
        QEvent user(QEvent::User);
        QCoreApplication::sendEvent(&handler, &user);
    } else {
        RunHandler(fail);
    }
    SetErrorReporter(ErrorReporter());

    QCOMPARE(reports, QStringList{text + QLatin1Char('.')});
}

// The application object is pelmoru's own, which reports what leaves an
// event handler.
int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestErrorReport test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_errorreport.moc"
