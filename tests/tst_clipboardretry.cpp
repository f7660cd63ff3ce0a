/*
 * Plays one scenario over four rows with two top-level windows: the row says which of them is
 * active when text is put on the clipboard and Copied() is called. The sign, the tooltip and
 * waiting() are compared right after that, and a spy then counts the clipboard changes that follow
 * as the first window is activated twice. The window, margin and retry are built anew for each
 * row, so no wait carries over.
 */
#include "ui/clipboardretry.h"
#include "ui/dropmargin.h"
#include "ui/plaintext.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

// A copy to the clipboard made while another window is active, under a
// bridge that takes the clipboard only from the focused window: the margin
// shows amber until the window is next activated, and then the text is
// offered again, once, unless another program has copied since.
class TestClipboardRetry : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void copyIsOfferedAgainAtTheNextActivation_data();
    void copyIsOfferedAgainAtTheNextActivation();

private:
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<QWidget> m_other;
    DropMargin *m_margin = nullptr;
    ClipboardRetry *m_retry = nullptr;
};

void TestClipboardRetry::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->setFixedSize(108, 86);
    auto *pages = new QWidget(m_window.get());
    // The pages leave a margin of 8 pixels at the left and top, 108 - 105 = 3 at the right and 86
    // - 81 = 5 at the bottom.
    pages->setGeometry(8, 8, 97, 73);
    m_margin = new DropMargin(m_window.get(), pages);
    m_retry = new ClipboardRetry(*m_window, *m_margin);
    m_other = std::make_unique<QWidget>();
    m_other->setGeometry(300, 300, 100, 100);
}

void TestClipboardRetry::cleanup()
{
    m_window.reset();
    m_other.reset();
}

void TestClipboardRetry::copyIsOfferedAgainAtTheNextActivation_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("needsFocus");
    QTest::addColumn<bool>("copiedElsewhere");
    QTest::addColumn<bool>("offeredAgain");
    QTest::newRow("another window active, a bridge that needs the focus") << false << true << false << true;
    QTest::newRow("the window active") << true << true << false << false;
    QTest::newRow("a desktop that takes the clipboard without the focus") << false << false << false << false;
    QTest::newRow("another program copies before the activation") << false << true << true << false;
}

void TestClipboardRetry::copyIsOfferedAgainAtTheNextActivation()
{
    QFETCH(bool, active);
    QFETCH(bool, needsFocus);
    QFETCH(bool, copiedElsewhere);
    QFETCH(bool, offeredAgain);
    // Stands in for the desktop's own answer, so that the rows give the same result wherever the
    // test runs.
    m_retry->NeedsFocus = [needsFocus] { return needsFocus; };
    m_window->move(0, 0);
    m_window->show();
    m_other->show();
    QWidget *focused = active ? m_window.get() : m_other.get();
    focused->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(focused));

    QClipboard *clipboard = QGuiApplication::clipboard();
    const QString copied = QStringLiteral("/tmp/メモ 2024.txt\r\n");
    // The text goes on the clipboard before Copied(), which takes no argument and is told merely
    // that a copy was made.
    clipboard->setText(copied);
    m_retry->Copied();
    const bool waits = !active && needsFocus;
    QCOMPARE(m_retry->waiting(), waits);
    QCOMPARE(m_margin->sign(), waits ? DropAnswer::Partial : DropAnswer::None);
    QCOMPARE(m_window->toolTip(),
             waits ? PlainTip(QStringLiteral("クリップボードはウィンドウが前面に来たときに渡します")) : QString());

    if (copiedElsewhere) {
        clipboard->setText(QStringLiteral("another program's text"));
        // Checked with no wait in between: the other program's copy must end the amber itself, not
        // the next activation.
        QCOMPARE(m_margin->sign(), DropAnswer::None);
    }
    const QString held = clipboard->text();
    // The spy starts after both setText() calls, so what it counts is the renewed offer alone.
    QSignalSpy offers(clipboard, &QClipboard::changed);
    if (!active) {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    QCOMPARE(offers.count(), offeredAgain ? 1 : 0);
    QCOMPARE(clipboard->text(), held);
    QVERIFY(!m_retry->waiting());
    if (offeredAgain)
        QCOMPARE(m_margin->sign(), DropAnswer::Done);
    // Once: a later activation offers nothing more.
    m_other->activateWindow();
    // The focus has to leave first, as a window that is already active gets no new activation.
    QVERIFY(QTest::qWaitForWindowActive(m_other.get()));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(offers.count(), offeredAgain ? 1 : 0);
}

QTEST_MAIN(TestClipboardRetry)
#include "tst_clipboardretry.moc"
