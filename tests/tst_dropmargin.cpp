/*
 * Hands a DropMargin made-up drag events and ready answers, and checks what it accepts, how often
 * it reads the drag's data and which colour, tooltip and notice come of it. A drag runs from
 * enter() through optional moves to drop() or dragLeave(); the list is read at the enter and given
 * out at the drop, which the counters of CountingMime confirm. Answers are passed in directly, so
 * no program is started. The margin paints from inside its window's paint event, and PaintedWindow
 * both makes that call and records the paints.
 */
#include "actions/documentportal.h"
#include "actions/urilist.h"
#include "ui/dropmargin.h"
#include "ui/plaintext.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cerrno>
#include <memory>
#include <optional>

namespace {

// Mime data that counts how often the margin asks for the uri-list: each
// request is a round trip to the drag's source.
class CountingMime : public QMimeData
{
public:
    // Starts with a uri-list in place; the default constructor offers no format until the test
    // sets one.
    explicit CountingMime(const QByteArray &uriList) { setData(QString::fromLatin1(UriListMime), uriList); }
    CountingMime() = default;

    mutable int fetches = 0;
    // Of the document portal's transfer key.
    mutable int keyFetches = 0;

protected:
    // QMimeData's getters fetch their data through this method, while a look at the list of
    // formats does not come here. A margin that merely checks which formats are offered therefore
    // leaves both counters alone.
    QVariant retrieveData(const QString &type, QMetaType preferred) const override
    {
        if (type == QLatin1String(UriListMime))
            ++fetches;
        if (type == QLatin1String(FileTransferMime))
            ++keyFetches;
        return QMimeData::retrieveData(type, preferred);
    }
};

QByteArray listOf(const QString &path)
{
    return QUrl::fromLocalFile(path).toEncoded() + "\r\n";
}

// A point over the pages, which cover x from 8 to 104 and y from 8 to 80: the drags in these tests
// are not over the margin itself.
const QPoint At(50, 40);

DropAnswer answerOf(DropAnswer::Kind kind, const std::string &what = std::string(), int error = 0, bool folder = false,
                    int leftOut = 0)
{
    // error is an errno value, whose system text the expected messages end with. folder chooses
    // the wording for a terminal that cannot be opened, and leftOut is the number of names not
    // handled.
    return DropAnswer{kind, what, error, folder, leftOut};
}

// A step of a drop's answers: its own, or a late one.
struct Shown
{
    // A late answer goes to showLateAnswer() and belongs to the drop before it; the others begin a
    // new drop.
    bool late = false;
    DropAnswer answer;
};

} // namespace

// Needed for a list of steps to be a column of a test's data table.
Q_DECLARE_METATYPE(QList<Shown>)

// A window of the main window's size with pages where the main window has
// them: the margin is what they leave.
class TestDropMargin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void welcomeOnlyForALocalName_data();
    void welcomeOnlyForALocalName();
    void dropHandsOverWhatWasReadAtTheEnter();
    void dropWithoutEnterOrAfterLeaveIsRefused();
    void listBeyondTheBoundIsRefused();
    void transferKeyIsWelcomedAndFetchedAtTheDropOnly_data();
    void transferKeyIsWelcomedAndFetchedAtTheDropOnly();
    void answerShowsItsSignAndTooltip_data();
    void answerShowsItsSignAndTooltip();
    void marginIsPaintedInTheSignsColour_data();
    void marginIsPaintedInTheSignsColour();
    void welcomeIsPaintedBeforeTheDragIsAnswered();
    void failureIsToldElsewhereOncePerDrop_data();
    void failureIsToldElsewhereOncePerDrop();
    void endOfWaitingEndsOnlyItsOwnAmber_data();
    void endOfWaitingEndsOnlyItsOwnAmber();

private:
    // A drag enters the window.
    void enter(QMimeData *mime, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
    {
        // The event ends with this call, but the mime data stays the caller's and has to live
        // until the drag is over.
        QDragEnterEvent event(At, actions, mime, Qt::LeftButton, Qt::NoModifier);
        m_margin->dragEnter(&event);
    }
    std::optional<QByteArray> drop(QMimeData *mime)
    {
        QDropEvent event(At, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        return m_margin->drop(&event);
    }

    std::unique_ptr<QWidget> m_window;
    QWidget *m_pages = nullptr;
    DropMargin *m_margin = nullptr;
};

// Lets the margin paint as part of the window's own paint event, and keeps the number of paints
// and the region of the last one, from which a test can tell when and where something was drawn.
class PaintedWindow : public QWidget
{
public:
    DropMargin *margin = nullptr;
    int paints = 0;
    QRegion painted;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        painted = event->region();
        if (margin != nullptr)
            margin->paint();
    }
};

void TestDropMargin::init()
{
    // Held by its own type until margin is set, then moved into the QWidget pointer. The tests
    // that need the counters cast it back.
    auto window = std::make_unique<PaintedWindow>();
    window->setFixedSize(108, 86);
    m_pages = new QWidget(window.get());
    m_pages->setGeometry(8, 8, 97, 73);
    m_margin = new DropMargin(window.get(), m_pages);
    window->margin = m_margin;
    m_window = std::move(window);
}

void TestDropMargin::cleanup()
{
    m_window.reset();
}

void TestDropMargin::welcomeOnlyForALocalName_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("welcome");
    QTest::newRow("a local name") << listOf(QStringLiteral("/tmp/a.txt")) << true;
    // The remote name and the comment before it must not end the search for a local one.
    QTest::newRow("a local name after remote ones")
        << QByteArray("sftp://host/a\r\n# note\r\n") + listOf(QStringLiteral("/tmp/a.txt")) << true;
    // Links are held: the drop is taken.
    QTest::newRow("remote names only") << QByteArray("sftp://host/a\r\nhttp://example.org/b\r\n") << true;
    QTest::newRow("comments only") << QByteArray("# note\r\n") << false;
    // The format is offered here, but with no data in it.
    QTest::newRow("nothing") << QByteArray() << false;
}

void TestDropMargin::welcomeOnlyForALocalName()
{
    QFETCH(QByteArray, list);
    QFETCH(bool, welcome);
    CountingMime mime(list);
    enter(&mime);
    QCOMPARE(m_margin->welcome(), welcome);
    QDragMoveEvent move(At, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    m_margin->dragMove(&move);
    QCOMPARE(m_margin->welcome(), welcome);
    QCOMPARE(move.isAccepted(), welcome);
    // Looked at once, at the enter.
    QCOMPARE(mime.fetches, 1);
    m_margin->dragLeave();
    // Leaving takes the welcome back, whatever the list held.
    QVERIFY(!m_margin->welcome());
}

void TestDropMargin::dropHandsOverWhatWasReadAtTheEnter()
{
    CountingMime mime(listOf(QStringLiteral("/tmp/a.txt")));
    enter(&mime);
    // The source offers a move and nothing else, yet the answer below must be a copy: a source
    // that is told of a move may delete its files.
    QDropEvent event(At, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    const std::optional<QByteArray> taken = m_margin->drop(&event);
    QCOMPARE(taken, std::optional<QByteArray>(listOf(QStringLiteral("/tmp/a.txt"))));
    QVERIFY(event.isAccepted());
    QCOMPARE(event.dropAction(), Qt::CopyAction);
    QCOMPARE(mime.fetches, 1);
    QVERIFY(!m_margin->welcome());
}

void TestDropMargin::dropWithoutEnterOrAfterLeaveIsRefused()
{
    CountingMime mime(listOf(QStringLiteral("/tmp/a.txt")));
    QCOMPARE(drop(&mime), std::nullopt);
    enter(&mime);
    m_margin->dragLeave();
    QCOMPARE(drop(&mime), std::nullopt);
    // The one fetch was the enter's. Neither of the refused drops may read the list again.
    QCOMPARE(mime.fetches, 1);
}

void TestDropMargin::listBeyondTheBoundIsRefused()
{
    QByteArray list = listOf(QStringLiteral("/tmp/a.txt"));
    // Pads the list with # to exactly one byte over the bound: the name's line takes 19 bytes, so
    // MostUriListBytes + 1 - 19 are added. The list begins with a good local name, so its length
    // is the one reason to refuse it.
    list.append(QByteArray(qsizetype(MostUriListBytes) + 1 - list.size(), '#'));
    CountingMime mime(list);
    enter(&mime);
    QVERIFY(!m_margin->welcome());
    QCOMPARE(drop(&mime), std::nullopt);
}

// A sandboxed program's drag may carry the portal's key alone: the enter
// and the moves look at the list of formats only, and the key is fetched
// once, at the drop. Here no session bus answers, so the portal cannot hand
// the files over: the drop is refused. A drag that carries names as well
// acts on them and never fetches the key.
void TestDropMargin::transferKeyIsWelcomedAndFetchedAtTheDropOnly_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("keyFetches");
    QTest::newRow("the key alone") << QByteArray() << false << 1;
    // Remote names do not keep the key from being tried, unlike the local name in the next row.
    QTest::newRow("the key and remote names") << QByteArray("sftp://host/a\r\n") << false << 1;
    QTest::newRow("the key and a local name") << listOf(QStringLiteral("/tmp/a.txt")) << true << 0;
}

void TestDropMargin::transferKeyIsWelcomedAndFetchedAtTheDropOnly()
{
    QFETCH(QByteArray, list);
    QFETCH(bool, taken);
    QFETCH(int, keyFetches);
    CountingMime mime;
    if (!list.isEmpty())
        mime.setData(QString::fromLatin1(UriListMime), list);
    mime.setData(QString::fromLatin1(FileTransferMime), "1234567");
    enter(&mime);
    // Welcome in all three rows, also where the drop is refused later: whether the key leads to
    // any files is not known before it is fetched.
    QVERIFY(m_margin->welcome());
    QDragMoveEvent move(At, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    m_margin->dragMove(&move);
    QVERIFY(move.isAccepted());
    QCOMPARE(mime.keyFetches, 0);
    QDropEvent event(At, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    const std::optional<QByteArray> dropped = m_margin->drop(&event);
    QCOMPARE(dropped.has_value(), taken);
    // The source is told the same as the caller: an event is accepted exactly when a list is
    // handed over.
    QCOMPARE(event.isAccepted(), taken);
    QCOMPARE(mime.keyFetches, keyFetches);
    QVERIFY(!m_margin->welcome());
}

void TestDropMargin::answerShowsItsSignAndTooltip_data()
{
    QTest::addColumn<DropAnswer>("answer");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<int>("lasts");

    // A success is shown for one second; the answers with a text to read stay for five.
    QTest::newRow("done") << answerOf(DropAnswer::Done) << QString() << 1000;
    QTest::newRow("a program that cannot start") << answerOf(DropAnswer::Failed, "/bin/gone", ENOENT)
                                                 << "/bin/gone を起動できません: No such file or directory" << 5000;
    QTest::newRow("a folder without a terminal")
        << answerOf(DropAnswer::Failed, "/gone/", ENOENT, true)
        << "フォルダ /gone/ で端末を開けません: No such file or directory" << 5000;
    QTest::newRow("names left out") << answerOf(DropAnswer::Partial, std::string(), 0, false, 12)
                                    << "12 個のファイルは処理していません: 1 回のドロップで起動するのは 8 個までです"
                                    << 5000;
    // Both messages are wanted, the failure first and the names left out on a second line.
    QTest::newRow("a failure and names left out")
        << answerOf(DropAnswer::Failed, "/bin/gone", ENOENT, false, 3)
        << "/bin/gone を起動できません: No such file or directory\n"
           "3 個のファイルは処理していません: 1 回のドロップで起動するのは 8 個までです"
        << 5000;
}

void TestDropMargin::answerShowsItsSignAndTooltip()
{
    QFETCH(DropAnswer, answer);
    QFETCH(QString, toolTip);
    QFETCH(int, lasts);
    // An answer of no kind shows nothing, so the sign seen below comes from the second call.
    m_margin->showAnswer(answerOf(DropAnswer::None));
    QCOMPARE(m_margin->sign(), DropAnswer::None);

    m_margin->showAnswer(answer);
    QCOMPARE(m_margin->sign(), answer.kind);
    QCOMPARE(m_window->toolTip(), PlainTip(toolTip));
    auto *timer = m_margin->findChild<QTimer *>();
    QVERIFY(timer != nullptr && timer->isActive());
    // The time is checked on the timer itself. The wait below allows 5000 ms more, so that a slow
    // machine does not fail the test.
    QCOMPARE(timer->interval(), lasts);
    QTRY_COMPARE_WITH_TIMEOUT(m_margin->sign(), DropAnswer::None, lasts + 5000);
    QVERIFY(m_window->toolTip().isEmpty());
}

void TestDropMargin::marginIsPaintedInTheSignsColour_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("done: green") << int(DropAnswer::Done) << QColor(0x1e, 0x9e, 0x3c);
    QTest::newRow("names left out: amber") << int(DropAnswer::Partial) << QColor(0xd8, 0x8c, 0x00);
    QTest::newRow("failed: red") << int(DropAnswer::Failed) << QColor(0xd0, 0x1c, 0x1c);
}

void TestDropMargin::marginIsPaintedInTheSignsColour()
{
    QFETCH(int, kind);
    QFETCH(QColor, colour);
    m_pages->setAutoFillBackground(true);
    // Taken before the answer, as the reference for the pixels that must not change. The pages
    // fill their own background, so that they cover whatever lies under them.
    const QImage before = m_window->grab().toImage();
    m_margin->showAnswer(answerOf(DropAnswer::Kind(kind)));
    const QImage image = m_window->grab().toImage();
    // The two points lie in opposite corners of the margin. The pages end at x = 104 and y = 80,
    // so (106, 84) is in the narrow strip at the right and bottom.
    QCOMPARE(image.pixelColor(2, 2), colour);
    QCOMPARE(image.pixelColor(106, 84), colour);
    // The pages are left as they were.
    QCOMPARE(image.pixelColor(50, 40), before.pixelColor(50, 40));

    // A drag over the window shows the welcome instead.
    CountingMime mime(listOf(QStringLiteral("/tmp/a.txt")));
    enter(&mime);
    const QImage welcome = m_window->grab().toImage();
    // The answer's time is not over yet: the welcome has to go before a sign that is still shown.
    QCOMPARE(welcome.pixelColor(2, 2), m_window->palette().color(QPalette::Highlight));
    // Still in the left margin, which is 8 pixels wide, but not coloured: the welcome is a
    // narrower band that reaches x = 2 and not x = 6.
    QCOMPARE(welcome.pixelColor(6, 40), before.pixelColor(6, 40));
}

// The toolkit answers the drag's source when the enter and move events
// return: the margin is lit by then, so a drop that comes right on the
// answer does not wait behind that paint. The drop itself is answered at
// once, and the margin goes dark with the next paint.
void TestDropMargin::welcomeIsPaintedBeforeTheDragIsAnswered()
{
    auto *window = static_cast<PaintedWindow *>(m_window.get());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_VERIFY(window->paints > 0);
    // Works off paints still pending from the showing, so that the count taken next is a steady
    // base for the steps that follow.
    QCoreApplication::processEvents();
    const int shown = window->paints;

    CountingMime mime(listOf(QStringLiteral("/tmp/a.txt")));
    enter(&mime);
    // No events are processed between the enter and this check, so the paint must have happened
    // inside the call. One that was merely scheduled would not be counted yet.
    QCOMPARE(window->paints, shown + 1);
    QVERIFY(window->painted.contains(QPoint(2, 2)));
    // The repaint is limited to the margin: the point over the pages is not in its region.
    QVERIFY(!window->painted.contains(At));
    // Moving on over the window paints nothing more.
    QDragMoveEvent move(At, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    m_margin->dragMove(&move);
    QVERIFY(move.isAccepted());
    QCOMPARE(window->paints, shown + 1);

    QVERIFY(drop(&mime).has_value());
    // The opposite of the enter: the drop returns without having painted, and the paint that
    // darkens the margin arrives once the event loop runs.
    QCOMPARE(window->paints, shown + 1);
    QTRY_COMPARE(window->paints, shown + 2);
    QVERIFY(window->painted.contains(QPoint(2, 2)));
}

void TestDropMargin::failureIsToldElsewhereOncePerDrop_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<QList<Shown>>("shown");
    QTest::addColumn<QStringList>("notices");

    const DropAnswer gone = answerOf(DropAnswer::Failed, "/bin/gone", EACCES);
    const DropAnswer folder = answerOf(DropAnswer::Failed, "/srv/", ECHILD, true);
    const QString goneText = QStringLiteral("/bin/gone を起動できません: Permission denied");
    const QString folderText = QStringLiteral("フォルダ /srv/ で端末を開けません: No child processes");
    QTest::newRow("a failure while another window is active")
        << false << QList<Shown>{{false, gone}} << QStringList{goneText};
    QTest::newRow("a failure on the active window is seen there")
        << true << QList<Shown>{{false, gone}} << QStringList();
    QTest::newRow("done and names left out are no failures")
        << false
        << QList<Shown>{{false, answerOf(DropAnswer::Done)},
                        {false, answerOf(DropAnswer::Partial, std::string(), 0, false, 3)}}
        << QStringList();
    // The drop itself went well and gave no notice, so its late failure is the first one to be
    // told.
    QTest::newRow("a late failure after a drop done")
        << false << QList<Shown>{{false, answerOf(DropAnswer::Done)}, {true, folder}} << QStringList{folderText};
    QTest::newRow("one notice a drop, however many late failures")
        << false << QList<Shown>{{false, gone}, {true, folder}, {true, folder}} << QStringList{goneText};
    // The late failure in the middle is the first drop's and stays silent. The third step is a new
    // drop and may give its own, which makes two notices from three failures.
    QTest::newRow("each failed drop its own")
        << false << QList<Shown>{{false, gone}, {true, folder}, {false, gone}} << QStringList{goneText, goneText};
}

void TestDropMargin::failureIsToldElsewhereOncePerDrop()
{
    QFETCH(bool, active);
    QFETCH(QList<Shown>, shown);
    QFETCH(QStringList, notices);
    // In the other rows the window is never shown and so cannot be the active one.
    if (active) {
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    QStringList told;
    // Takes the place of the desktop's notification: the summary is the same for every failure,
    // and the bodies are gathered in order for the comparison.
    m_margin->NotifyElsewhere = [&told](const QString &summary, const QString &body) {
        QCOMPARE(summary, QStringLiteral("ドロップしたファイルを処理できません"));
        told << body;
    };
    for (const Shown &step : shown) {
        if (step.late)
            m_margin->showLateAnswer(step.answer);
        else
            m_margin->showAnswer(step.answer);
    }
    QCOMPARE(told, notices);
    // A failure that gives no notice of its own is still shown on the margin.
    if (!shown.isEmpty())
        QCOMPARE(m_margin->sign(), shown.back().answer.kind);
}

void TestDropMargin::endOfWaitingEndsOnlyItsOwnAmber_data()
{
    QTest::addColumn<QString>("since");
    QTest::addColumn<int>("sign");

    QTest::newRow("nothing since: the amber ends") << QString() << int(DropAnswer::None);
    QTest::newRow("a drop done") << QStringLiteral("answer") << int(DropAnswer::Done);
    // This row has the same sign as the waiting, so the margin cannot tell by the colour alone
    // whose amber it is ending.
    QTest::newRow("a drop that left names out, amber of its own")
        << QStringLiteral("left out") << int(DropAnswer::Partial);
    QTest::newRow("a registration recorded") << QStringLiteral("recorded") << int(DropAnswer::Done);
    QTest::newRow("a failure") << QStringLiteral("failed") << int(DropAnswer::Failed);
}

// The amber of a copy that waits for the window's activation ends when the
// wait does, unless another answer has come since: that one stays its time.
void TestDropMargin::endOfWaitingEndsOnlyItsOwnAmber()
{
    QFETCH(QString, since);
    QFETCH(int, sign);
    // No notification is wanted here; the failure row looks at the sign alone.
    m_margin->NotifyElsewhere = nullptr;
    m_margin->showWaiting(QStringLiteral("waiting"));
    QCOMPARE(m_margin->sign(), DropAnswer::Partial);
    if (since == QLatin1String("answer"))
        m_margin->showAnswer(answerOf(DropAnswer::Done));
    else if (since == QLatin1String("left out"))
        m_margin->showAnswer(answerOf(DropAnswer::Partial, std::string(), 0, false, 3));
    else if (since == QLatin1String("recorded"))
        m_margin->showRegistration(true, QStringLiteral("recorded"));
    else if (since == QLatin1String("failed"))
        m_margin->showFailure(QStringLiteral("failed"));
    // Called in each row, also when another answer has replaced the waiting. It then has to leave
    // that answer's sign as it is.
    m_margin->endWaiting();
    QCOMPARE(int(m_margin->sign()), sign);
    if (since.isEmpty())
        QVERIFY(m_window->toolTip().isEmpty());
}

QTEST_MAIN(TestDropMargin)
#include "tst_dropmargin.moc"
