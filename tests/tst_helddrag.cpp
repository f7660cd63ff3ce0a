// The names the window holds from each drop, paste and hand-over, and the
// drag of them from the pages' pictures.
#include "actions/urilist.h"
#include "tests/windowtest.h"
#include "ui/dropmargin.h"
#include "ui/helddrag.h"
#include "ui/plaintext.h"
#include "ui/preferencesmenu.h"

#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTabWidget>
#include <QTextDocument>

#include <optional>

// Drives the window's hold by calling its methods directly and by sending drop and mouse events,
// then looks at the results from three sides: the items held, what the clipboard and starter
// doubles recorded, and what a drag would hand to a target. Real drags never run here; the RunDrag
// hook stands in for them, gets the finished QDrag and answers with the action a target would
// give. Tests make their own window after setUpWindowTest, so preferences start at their defaults
// and the records start empty. Where a test switches a preference on or picks a page, that comes
// before the names arrive, because both decide what the arrival does.
class TestHeldDrag : public WindowTest
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around every data row as well as every plain test, so no row
    // sees names, clipboard texts or program starts left by the one before.
    void init() { setUpWindowTest(); }
    void cleanup() { tearDownWindowTest(); }

    void everyWayInReplacesOrGathersTheNamesHeld_data();
    void everyWayInReplacesOrGathersTheNamesHeld();
    void failedDropStillHoldsItsLocalNamesOnly();
    void textAndLinksAreHeldAndDraggedAsWhatTheyWere_data();
    void textAndLinksAreHeldAndDraggedAsWhatTheyWere();
    void textTooLargeIsNotHeld();
    void clearAfterDragLeavesWhatTheTargetTook_data();
    void clearAfterDragLeavesWhatTheTargetTook();
    void nameHeldDuringTheDragStays();
    void listTooLargeToActIsNotHeldEither();
    void dragCarriesTheNamesAndOffersNoMove_data();
    void dragCarriesTheNamesAndOffersNoMove();
    void clickWithoutMovingStaysAClick();
    void nothingHeldStartsNoDrag();
    void countAndTooltipShowHostileNamesAsText();
    void menuItemForgetsTheNames();

private:
    // A copy of what the QDrag carried. It is filled inside the hook, since the mime data belongs
    // to the drag and need not outlive it.
    struct Drag
    {
        QStringList formats;
        QByteArray uriList;
        QByteArray text;
        Qt::DropActions offered;
    };

    // Gives the paths of local files only. Held links do not show up here, so an empty result does
    // not prove that nothing is held; tests that care also look at Items() or Count().
    std::vector<std::string> held() const { return m_form->Held().Names().Names(); }

    // Presses the picture, moves by `by` with the button down and lets go,
    // as a hand does; the drag, if one starts, is recorded.
    std::optional<Drag> pressMoveRelease(Picture *picture, QPoint by)
    {
        std::optional<Drag> seen;
        // The hook refers to this call's local, so each call installs its own before it sends an
        // event. A result that stays empty means that no drag was started.
        m_form->Held().RunDrag = [&seen](QDrag *drag, Qt::DropActions offered) {
            const QMimeData *mime = drag->mimeData();
            seen = Drag{mime->formats(), mime->data(QStringLiteral("text/uri-list")),
                        mime->data(QStringLiteral("text/plain")), offered};
            return Qt::CopyAction;
        };
        const QPoint from(10, 10);
        // sendEvent delivers at once, so a drag started by the move has ended, hook and all,
        // before the release is sent. In the move no button changes state, hence NoButton, while
        // LeftButton stays in the set of those held down.
        QMouseEvent press(QEvent::MouseButtonPress, from, picture->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(picture, &press);
        // With a null `by` no move is sent at all, which makes a plain click rather than a drag of
        // length zero.
        if (!by.isNull()) {
            const QPoint to = from + by;
            QMouseEvent move(QEvent::MouseMove, to, picture->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(picture, &move);
        }
        const QPoint at = from + by;
        QMouseEvent release(QEvent::MouseButtonRelease, at, picture->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(picture, &release);
        return seen;
    }

    // The distance is a platform setting, so tests measure their moves from it: (distance, 1) is
    // far enough to drag, (distance - 1, 0) just falls short.
    static int dragDistance() { return QGuiApplication::styleHints()->startDragDistance(); }
};

// The first way in holds a.txt, the second b.txt, a.txt again and c d.txt;
// each way replaces what the one before left, or with the preference adds
// what it has not held yet.
void TestHeldDrag::everyWayInReplacesOrGathersTheNamesHeld_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("acts");
    QTest::addColumn<bool>("gather");
    // Four ways times two settings make eight rows. Only "hold" has acts false: it keeps the names
    // without copying anything to the clipboard.
    for (const bool gather : {false, true}) {
        const char *const how = gather ? "gathered" : "replaced";
        QTest::addRow("drop, %s", how) << "drop" << true << gather;
        QTest::addRow("paste, %s", how) << "paste" << true << gather;
        QTest::addRow("hand-over, %s", how) << "hand-over" << true << gather;
        QTest::addRow("hold only, %s", how) << "hold" << false << gather;
    }
}

void TestHeldDrag::everyWayInReplacesOrGathersTheNamesHeld()
{
    QFETCH(QString, way);
    QFETCH(bool, acts);
    QFETCH(bool, gather);
    TForm1 *form = makeForm();
    // trigger() toggles, so it switches gathering on only if the item starts unchecked. The same
    // check guards the other preference test.
    QVERIFY(!form->PreferenceItems().Gather1->isChecked());
    if (gather)
        form->PreferenceItems().Gather1->trigger();
    // The CLIP page has to be current before the drop and the paste, because it is the page that
    // turns an arrival into a clipboard text, which the last check counts.
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    form->HoldNames("file:///srv/a.txt\r\n");
    QCOMPARE(held(), std::vector<std::string>{"/srv/a.txt"});
    QVERIFY(m_clipboard->texts.empty());

    // Holds a new name, one already held and one with an escaped space. Gathering starts from
    // a.txt, adds b.txt, skips the second a.txt and adds "c d.txt", giving a, b, c d. Replacing
    // drops the old a.txt first, so the list's own order b, a, c d remains.
    const QByteArray list = "file:///srv/b.txt\r\nfile:///srv/a.txt\r\nfile:///srv/c%20d.txt\r\n";
    if (way == QLatin1String("drop")) {
        dropUriList(list);
    } else if (way == QLatin1String("paste")) {
        auto *mime = new QMimeData;
        mime->setData(QStringLiteral("text/uri-list"), list);
        // The clipboard takes ownership of the mime data, so it is made with new and not deleted
        // here.
        QGuiApplication::clipboard()->setMimeData(mime);
        form->PasteFiles();
    } else if (way == QLatin1String("hand-over")) {
        form->DropOnPage(DropPage::Clip, list);
    } else {
        form->HoldNames(list);
    }
    if (gather)
        QCOMPARE(held(), (std::vector<std::string>{"/srv/a.txt", "/srv/b.txt", "/srv/c d.txt"}));
    else
        QCOMPARE(held(), (std::vector<std::string>{"/srv/b.txt", "/srv/a.txt", "/srv/c d.txt"}));
    // With the last name acting, the CLIP page copies c d.txt alone; all
    // the names are held nonetheless.
    QCOMPARE(m_clipboard->texts.size(), std::size_t(acts ? 1 : 0));
}

void TestHeldDrag::failedDropStillHoldsItsLocalNamesOnly()
{
    QFile table(settingsPath());
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write("nomal\r\n200\r\n300\r\nPDF\r\n/usr/bin/viewer\r\npdf\r\n/usr/bin/viewer\r\nDATA END\r\n");
    // Closing flushes the table to disk before the window is made. Its pdf entry names the viewer
    // that is made to fail further down.
    table.close();
    TForm1 *form = makeForm();
    form->HoldNames("file:///srv/kept.txt\r\n");
    // Only remote names: held as the links they are, and nothing acts.
    dropUriList("https://example.com/x.pdf\r\nfile://elsewhere/y.pdf\r\n");
    // kept.txt is gone because gathering is off and the links replaced it. The file: URL counts as
    // a link too, since it names another host.
    QVERIFY(held().empty());
    QCOMPARE(form->Held().Names().Items(),
             (std::vector<HeldItem>{{HeldItem::Link, "https://example.com/x.pdf"},
                                    {HeldItem::Link, "file://elsewhere/y.pdf"}}));
    QVERIFY(m_starter->starts.empty());
    // A drop whose program cannot start holds its local names, never the
    // remote ones beside them.
    m_starter->failing.insert("/usr/bin/viewer");
    dropUriList("sftp://host/z.pdf\r\nfile:///srv/new.pdf\r\nhttps://example.com/w\r\n");
    QCOMPARE(form->Margin().sign(), DropAnswer::Failed);
    QCOMPARE(held(), std::vector<std::string>{"/srv/new.pdf"});
    // held() would hide links, so the count is what proves that neither remote name was kept: of
    // three entries dropped, one is held.
    QCOMPARE(form->Held().Names().Count(), std::size_t(1));
}

// A drag of a text, or of links that are no local files, acts on nothing on
// any page, is held, and goes out again as it came.
void TestHeldDrag::textAndLinksAreHeldAndDraggedAsWhatTheyWere_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("uriList");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("a text") << "text/plain" << QByteArray("two words\nand a line") << int(HeldItem::Text)
                            << QByteArray() << QByteArray("two words\nand a line");
    // A text that begins with a program's path must stay a text; the test checks that the starter
    // was not called for it.
    QTest::newRow("a text that names a program")
        << "text/plain" << QByteArray("/usr/bin/rm -rf ~") << int(HeldItem::Text) << QByteArray()
        << QByteArray("/usr/bin/rm -rf ~");
    // The link goes out in two forms with different line ends: CRLF in the uri-list, a bare LF in
    // the plain text.
    QTest::newRow("a link") << "text/uri-list" << QByteArray("https://example.org/a?b#c\r\n") << int(HeldItem::Link)
                            << QByteArray("https://example.org/a?b#c\r\n") << QByteArray("https://example.org/a?b#c\n");
}

void TestHeldDrag::textAndLinksAreHeldAndDraggedAsWhatTheyWere()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, data);
    QFETCH(int, kind);
    QFETCH(QByteArray, uriList);
    QFETCH(QByteArray, text);
    TForm1 *form = makeForm();
    for (QWidget *page : {form->TabSheet1, form->TabSheet2, form->TabSheet3}) {
        form->PageControl1->setCurrentWidget(page);
        // Emptied for each page, so the items found below come from this page's drop and not from
        // the previous round.
        form->Held().Clear();
        // Both events keep only a pointer to this object, so it has to live until the drop has
        // been delivered.
        QMimeData mime;
        mime.setData(format, data);
        const QPoint at(50, 40);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form, &enter);
        QVERIFY(form->Margin().welcome());
        QDropEvent event(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form, &event);
        QVERIFY(event.isAccepted());
        // Delivers what the drop posted to the window, so that work put off until after the drop
        // has happened before the checks for no starts, texts or reports.
        QCoreApplication::sendPostedEvents(form);
        // The CRLF ends the line and is no part of the link, so its two bytes are cut from the
        // expected value. A text is held byte for byte.
        const QByteArray value = kind == HeldItem::Link ? data.chopped(2) : data;
        QCOMPARE(form->Held().Names().Items(), (std::vector<HeldItem>{{HeldItem::Kind(kind), value.toStdString()}}));
        QVERIFY(m_starter->starts.empty());
        QVERIFY(m_clipboard->texts.empty());
        QVERIFY(m_reports.isEmpty());
    }
    // The loop ends on TabSheet3, so its picture, Image1, is the one to drag from.
    const std::optional<Drag> drag = pressMoveRelease(form->Image1, QPoint(dragDistance(), 1));
    QVERIFY(drag.has_value());
    // A text must not offer the uri-list format at all, since a target could otherwise choose an
    // empty list. Comparing the data alone would not show this, as a missing format also reads as
    // empty.
    QCOMPARE(drag->formats.contains(QStringLiteral("text/uri-list")), !uriList.isEmpty());
    QCOMPARE(drag->uriList, uriList);
    QCOMPARE(drag->text, text);
    QCOMPARE(drag->offered, Qt::DropActions(Qt::CopyAction | Qt::LinkAction));
}

void TestHeldDrag::textTooLargeIsNotHeld()
{
    TForm1 *form = makeForm();
    form->HoldNames("file:///srv/kept.txt\r\n");
    // The limit is inclusive: one byte over is refused and the file stays held, while exactly the
    // limit is accepted below and replaces it, so the count remains 1.
    form->HoldText(QByteArray(qsizetype(MostUriListBytes) + 1, 'x'));
    QCOMPARE(form->Held().Names().Items(), (std::vector<HeldItem>{{HeldItem::File, "/srv/kept.txt"}}));
    form->HoldText(QByteArray(qsizetype(MostUriListBytes), 'x'));
    QCOMPARE(form->Held().Names().Count(), std::size_t(1));
    QCOMPARE(form->Held().Names().Items().front().kind, HeldItem::Text);
}

void TestHeldDrag::clearAfterDragLeavesWhatTheTargetTook_data()
{
    QTest::addColumn<bool>("clear");
    QTest::addColumn<int>("answer");
    // True means that the names have left the hold, not that they are left over. That takes both
    // the preference and an answer other than IgnoreAction.
    QTest::addColumn<bool>("left");
    QTest::newRow("off, copied") << false << int(Qt::CopyAction) << false;
    QTest::newRow("on, copied") << true << int(Qt::CopyAction) << true;
    QTest::newRow("on, linked") << true << int(Qt::LinkAction) << true;
    QTest::newRow("on, not taken") << true << int(Qt::IgnoreAction) << false;
}

void TestHeldDrag::clearAfterDragLeavesWhatTheTargetTook()
{
    QFETCH(bool, clear);
    QFETCH(int, answer);
    QFETCH(bool, left);
    TForm1 *form = makeForm();
    QVERIFY(!form->PreferenceItems().ClearAfterDrag1->isChecked());
    if (clear)
        form->PreferenceItems().ClearAfterDrag1->trigger();
    form->HoldNames("file:///srv/a.txt\r\nfile:///srv/b.txt\r\n");
    // Plays a target giving this answer. DragOut has to pass the same answer back to its caller,
    // besides using it to decide whether to clear.
    form->Held().RunDrag = [answer](QDrag *, Qt::DropActions) { return Qt::DropAction(answer); };
    auto *count = form->Image3->findChild<QWidget *>(QStringLiteral("HeldCount"));
    QVERIFY(form->Held().DragOut(form->Held().Names().Items(), form->Image3, QPixmap()) == Qt::DropAction(answer));
    QCOMPARE(held().empty(), left);
    QCOMPARE(count->isHidden(), left);
    QCOMPARE(form->ClearHeld1->isEnabled(), !left);
}

// What comes in while a drag runs is no part of it: it stays held.
void TestHeldDrag::nameHeldDuringTheDragStays()
{
    TForm1 *form = makeForm();
    form->PreferenceItems().Gather1->trigger();
    form->PreferenceItems().ClearAfterDrag1->trigger();
    form->HoldNames("file:///srv/a.txt\r\nfile:///srv/b.txt\r\n");
    form->Held().RunDrag = [form](QDrag *drag, Qt::DropActions) {
        // Arrives in the middle of the drag, with gathering on: new.txt is added, a.txt is already
        // held.
        form->HoldNames("file:///srv/new.txt\r\nfile:///srv/a.txt\r\n");
        // Two line ends mean the drag still carries just a.txt and b.txt. If new.txt had slipped
        // in, the answer would be IgnoreAction, nothing would be cleared and the final comparison
        // would fail. With CopyAction the two dragged names go and new.txt stays.
        return drag->mimeData()->data(QStringLiteral("text/uri-list")).count('\n') == 2 ? Qt::CopyAction
                                                                                        : Qt::IgnoreAction;
    };
    form->Held().DragOut(form->Held().Names().Items(), form->Image2, QPixmap());
    QCOMPARE(held(), std::vector<std::string>{"/srv/new.txt"});
}

// A list a drop may not be is refused whole, as one to act on and as one to
// hold: what was held stays, and nothing acts.
void TestHeldDrag::listTooLargeToActIsNotHeldEither()
{
    TForm1 *form = makeForm();
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    form->HoldNames("file:///srv/kept.txt\r\n");
    const QByteArray line = "file:///srv/big.txt\r\n";
    // Whole-number division rounds down, so one more line always passes the limit. With a limit of
    // 100 and this line of 21 bytes, 100 / 21 gives 4, and 5 lines make 105.
    const QByteArray list = line.repeated(qsizetype(MostUriListBytes / std::size_t(line.size())) + 1);
    QVERIFY(std::size_t(list.size()) > MostUriListBytes);
    form->DropOnPage(DropPage::Clip, list);
    form->HoldNames(list);
    QCOMPARE(held(), std::vector<std::string>{"/srv/kept.txt"});
    QVERIFY(m_clipboard->texts.empty());
}

void TestHeldDrag::dragCarriesTheNamesAndOffersNoMove_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("EXE") << 0;
    QTest::newRow("CLIP") << 1;
    QTest::newRow("DOS") << 2;
}

void TestHeldDrag::dragCarriesTheNamesAndOffersNoMove()
{
    QFETCH(int, page);
    TForm1 *form = makeForm();
    form->PageControl1->setCurrentIndex(page);
    form->HoldNames("file:///srv/a%20b.pdf\r\nfile:///srv/caf%E9\r\nfile:///srv/x%0Ay\r\n");
    // The pictures are numbered against the order of the pages: page 0 shows Image3, page 1 Image2
    // and page 2 Image1.
    Picture *picture = QList<Picture *>{form->Image3, form->Image2, form->Image1}.at(page);
    const std::optional<Drag> drag = pressMoveRelease(picture, QPoint(dragDistance(), 1));
    QVERIFY(drag.has_value());
    QVERIFY(drag->formats.contains(QStringLiteral("text/uri-list")));
    QVERIFY(drag->formats.contains(QStringLiteral("text/plain")));
    QCOMPARE(drag->uriList, QByteArray("file:///srv/a%20b.pdf\r\nfile:///srv/caf%E9\r\nfile:///srv/x%0Ay\r\n"));
    // Plain text gives a readable path where it can: %20 becomes a space. The byte E9 alone is not
    // valid UTF-8, and a line feed inside a name would split it over two lines, so those two names
    // stay in their escaped URL form.
    QCOMPARE(drag->text, QByteArray("/srv/a b.pdf\nfile:///srv/caf%E9\nfile:///srv/x%0Ay\n"));
    QCOMPARE(drag->offered, Qt::DropActions(Qt::CopyAction | Qt::LinkAction));
    QVERIFY(!(drag->offered & Qt::MoveAction));
    // The end of the drag is no click: the DOS picture's file manager stays shut.
    QVERIFY(m_starter->starts.empty());
}

void TestHeldDrag::clickWithoutMovingStaysAClick()
{
    TForm1 *form = makeForm();
    form->PageControl1->setCurrentWidget(form->TabSheet3);
    form->HoldNames("file:///srv/a.txt\r\n");
    // Short of the drag distance, a press and release is a click: the DOS
    // picture opens the start folder, as it does with nothing held.
    QVERIFY(!pressMoveRelease(form->Image1, QPoint(dragDistance() - 1, 0)).has_value());
    QCOMPARE(m_starter->starts.size(), std::size_t(1));
    // Starts add up over the test, so the second click, made without any movement, brings the
    // count from 1 to 2.
    QVERIFY(!pressMoveRelease(form->Image1, QPoint()).has_value());
    QCOMPARE(m_starter->starts.size(), std::size_t(2));
}

void TestHeldDrag::nothingHeldStartsNoDrag()
{
    TForm1 *form = makeForm();
    QVERIFY(!pressMoveRelease(form->Image3, QPoint(40, 40)).has_value());
    form->HoldNames("file:///srv/a.txt\r\n");
    // The same movement does start a drag once a name is held. This shows that the distance is
    // enough, and that the refusals before and after come from the empty hold.
    QVERIFY(pressMoveRelease(form->Image3, QPoint(40, 40)).has_value());
    form->ClearHeld1->trigger();
    QVERIFY(!pressMoveRelease(form->Image3, QPoint(40, 40)).has_value());
}

void TestHeldDrag::countAndTooltipShowHostileNamesAsText()
{
    TForm1 *form = makeForm();
    for (Picture *picture : {form->Image1, form->Image2, form->Image3}) {
        QVERIFY(picture->toolTip().isEmpty());
        const QWidget *count = picture->findChild<QWidget *>(QStringLiteral("HeldCount"));
        // The count label may not exist before anything has been held, so both a missing and a
        // hidden one pass.
        QVERIFY(count == nullptr || count->isHidden());
    }
    const QStringList names = {QStringLiteral("/srv/<b>bold</b>"),
                               QStringLiteral("/srv/<img src=\"/etc/x.png\">"),
                               QStringLiteral("/srv/&amp; a  b"),
                               QStringLiteral("/srv/l1\nl2"),
                               QStringLiteral("/srv/e"),
                               QStringLiteral("/srv/f"),
                               QStringLiteral("/srv/g")};
    form->HoldNames(uriList(names));
    // Five of the seven names are listed and the last line counts the other 2. The line feed
    // inside a name appears as the symbol U+240A, so that one name cannot pass for two lines.
    const QString expected
        = QStringLiteral("ホールド中のファイル: 7 件\n/srv/<b>bold</b>\n/srv/<img "
                         "src=\"/etc/x.png\">\n/srv/&amp; a  b\n/srv/l1\u240Al2\n/srv/e\n…ほか 2 件");
    for (Picture *picture : {form->Image1, form->Image2, form->Image3}) {
        QCOMPARE(picture->toolTip(), PlainTip(expected));
        // Shown as rich text, the tooltip reads exactly as the names are.
        QTextDocument shown;
        // Parsing the tooltip as HTML and reading it back catches lost escaping: an unescaped <b>
        // would vanish and &amp; would shrink to &.
        shown.setHtml(picture->toolTip());
        QCOMPARE(shown.toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n')), expected);
        auto *count = picture->findChild<QWidget *>(QStringLiteral("HeldCount"));
        QVERIFY(!count->isHidden());
        // A corner of the picture: most of it stays to be seen.
        QVERIFY(picture->rect().contains(count->geometry()));
        // The label must cover less than a fifth of the picture: one of 30 by 20 has 600 pixels,
        // times 5 is 3000, which fits a picture of 64 by 64 with its 4096.
        QVERIFY(count->width() * count->height() * 5 < picture->width() * picture->height());
        QCOMPARE(count->geometry().bottomRight(), picture->rect().bottomRight());
    }
}

void TestHeldDrag::menuItemForgetsTheNames()
{
    TForm1 *form = makeForm();
    // After the help and About: the keys reach 設定 and ヘルプ as they always
    // did.
    const QList<QAction *> items = form->Menu()->actions();
    QCOMPARE(items.indexOf(form->HeldList1), items.indexOf(form->About1) + 1);
    QCOMPARE(items.indexOf(form->ClearHeld1), items.indexOf(form->HeldList1) + 1);
    // indexOf gives -1 for an action that is not in the menu. Being above another index puts
    // About1 at 0 or later, and so the steps of one prove the other three present as well.
    QVERIFY(items.indexOf(form->About1) > items.indexOf(form->K2));
    QCOMPARE(items.indexOf(form->Exit1), items.indexOf(form->ClearHeld1) + 1);
    QCOMPARE(form->ClearHeld1->text(), QStringLiteral("ホールドを空にする"));
    QVERIFY(!form->ClearHeld1->isEnabled());
    form->HoldNames("file:///srv/a.txt\r\n");
    // Has to hold before the trigger below, since triggering a disabled action does nothing.
    QVERIFY(form->ClearHeld1->isEnabled());
    form->ClearHeld1->trigger();
    QVERIFY(held().empty());
    QVERIFY(!form->ClearHeld1->isEnabled());
    QVERIFY(form->Image3->toolTip().isEmpty());
    QVERIFY(form->Image3->findChild<QWidget *>(QStringLiteral("HeldCount"))->isHidden());
    QVERIFY(m_reports.isEmpty());
}

QTEST_MAIN(TestHeldDrag)
#include "tst_helddrag.moc"
