// The list window of what is held: made when first opened, its rows, what
// it removes, and its drag of the rows picked.
#include "tests/windowtest.h"
#include "ui/helddrag.h"
#include "ui/heldlist.h"
#include "ui/preferencesmenu.h"

#include <QDrag>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleHints>
#include <QTabWidget>

#include <optional>

// Each test talks to a real form and its list window, then compares three places that must agree:
// the shelf behind Held(), the rows in Names, and the form's own count and tooltip.
class TestHeldList : public WindowTest
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each data row as well as each plain test, so the
    // fixture is set up afresh for every row of a table.
    void init() { setUpWindowTest(); }
    void cleanup() { tearDownWindowTest(); }

    void madeOnlyWhenFirstOpened_data();
    void madeOnlyWhenFirstOpened();
    void rowsShowEachItemWithItsIconAndFollowTheShelf();
    void removeTakesTheRowsPicked_data();
    void removeTakesTheRowsPicked();
    void clearEmptiesTheShelf();
    void dragCarriesTheRowsPicked_data();
    void dragCarriesTheRowsPicked();

private:
    // A form holding a file, a link, a text and another file, gathered.
    TForm1 *holdingFour()
    {
        TForm1 *form = makeForm();
        // Triggered before the first hold, because the tests expect the four calls below to add up
        // to four items.
        form->PreferenceItems().Gather1->trigger();
        form->HoldNames("file:///srv/a%20b.txt\r\n");
        form->HoldNames("https://example.org/x\r\n");
        form->HoldText("first line\nsecond line");
        // The %0A decodes to a line feed inside the file name. The shelf keeps it as "/srv/c\nd",
        // which gives the tests a name that would break a row if shown raw. The tests address the
        // items by position: 0 file, 1 link, 2 text, 3 file.
        form->HoldNames("file:///srv/c%0Ad\r\n");
        return form;
    }

    static QStringList rows(const HeldList &list)
    {
        // Read from the widget and not from the shelf, so a comparison shows what the user would
        // see.
        QStringList texts;
        for (int i = 0; i < list.Names->count(); ++i)
            texts << list.Names->item(i)->text();
        return texts;
    }

    static void pick(const HeldList &list, const QList<int> &picked)
    {
        // Cleared first, so that the rows given are the whole selection and not an addition to an
        // earlier one. Each row must exist, since item() returns null past the end.
        list.Names->clearSelection();
        for (const int row : picked)
            list.Names->item(row)->setSelected(true);
    }
};

void TestHeldList::madeOnlyWhenFirstOpened_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("the menu item") << "menu";
    QTest::newRow("a click on the count") << "count";
}

void TestHeldList::madeOnlyWhenFirstOpened()
{
    QFETCH(QString, way);
    TForm1 *form = makeForm();
    // On the DOS page a click on the picture opens the file manager; one on
    // the count opens the list alone.
    form->PageControl1->setCurrentWidget(form->TabSheet3);
    form->HoldNames("file:///srv/a.txt\r\nfile:///srv/b.txt\r\n");
    form->Menu();
    // Neither holding the names nor Menu() may have made the window. The search among the form's
    // children also catches a window that exists without being reported by the accessor.
    QVERIFY(form->HeldListWindow() == nullptr);
    QVERIFY(form->findChild<HeldList *>() == nullptr);
    QCOMPARE(form->HeldList1->text(), QStringLiteral("ホールドの一覧..."));

    if (way == QLatin1String("menu")) {
        form->HeldList1->trigger();
    } else {
        // Any value of the column other than "menu" takes this path.
        auto *count = form->Image1->findChild<QWidget *>(QStringLiteral("HeldCount"));
        QVERIFY(count != nullptr && !count->isHidden());
        // geometry() is in the parent's coordinates, and the events below go to Image1, so the
        // point fits as long as the count sits directly on the picture.
        const QPoint at = count->geometry().center();
        QMouseEvent press(QEvent::MouseButtonPress, at, form->Image1->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(form->Image1, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, form->Image1->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(form->Image1, &release);
        // A click that fell through to the picture would have recorded a start here.
        QVERIFY(m_starter->starts.empty());
    }
    HeldList *list = form->HeldListWindow();
    QVERIFY(list != nullptr);
    QVERIFY(list->isVisible());
    QVERIFY(list->isWindow());
    QCOMPARE(rows(*list), (QStringList{QStringLiteral("/srv/a.txt"), QStringLiteral("/srv/b.txt")}));
    // Opened again, the same window.
    form->HeldList1->trigger();
    // One child after two openings: the second reuses the window instead of adding another.
    QCOMPARE(form->findChildren<HeldList *>().size(), 1);
    QVERIFY(m_reports.isEmpty());
}

void TestHeldList::rowsShowEachItemWithItsIconAndFollowTheShelf()
{
    // A file that exists on disk, unlike the /srv names, which the test never creates. Rows of
    // both kinds must have an icon.
    QFile real(QDir::current().filePath(QStringLiteral("real.txt")));
    QVERIFY(real.open(QIODevice::WriteOnly));
    real.close();
    TForm1 *form = holdingFour();
    form->OpenHeldList();
    HeldList &list = *form->HeldListWindow();
    QCOMPARE(list.windowTitle(), QStringLiteral("ホールドの一覧"));
    QCOMPARE(list.Remove1->text(), QStringLiteral("削除"));
    QCOMPARE(list.Clear1->text(), QStringLiteral("クリア"));
    // A name a line, its controls as symbols; a text shortened to its first line.
    QCOMPARE(rows(list),
             (QStringList{QStringLiteral("/srv/a b.txt"), QStringLiteral("https://example.org/x"),
                          QStringLiteral("first line…"), QStringLiteral("/srv/c\u240Ad")}));
    for (int i = 0; i < list.Names->count(); ++i)
        QVERIFY2(!list.Names->item(i)->icon().isNull(), qPrintable(list.Names->item(i)->text()));
    // The shelf changes, and the list with it.
    form->HoldNames(uriList({real.fileName()}));
    // Four held before plus this one. The window stays open throughout, so the new row can only
    // come from the list following the shelf.
    QCOMPARE(list.Names->count(), 5);
    QCOMPARE(list.Names->item(4)->text(), real.fileName());
    QVERIFY(!list.Names->item(4)->icon().isNull());
    form->ClearHeld1->trigger();
    QCOMPARE(list.Names->count(), 0);
}

void TestHeldList::removeTakesTheRowsPicked_data()
{
    QTest::addColumn<bool>("key");
    QTest::newRow("the Delete key") << true;
    QTest::newRow("削除") << false;
}

void TestHeldList::removeTakesTheRowsPicked()
{
    QFETCH(bool, key);
    TForm1 *form = holdingFour();
    form->OpenHeldList();
    HeldList &list = *form->HeldListWindow();
    QVERIFY(!list.Remove1->isEnabled());
    // The rows are apart on purpose. Removing row 0 first moves the others up, so a stale index 2
    // would then hit the last file instead of the text; the expected rest is the link and that
    // file.
    pick(list, {0, 2});
    QVERIFY(list.Remove1->isEnabled());
    if (key)
        QTest::keyClick(list.Names, Qt::Key_Delete);
    else
        list.Remove1->click();
    // The shelf holds the real line feed, while the rows compared next show it as a symbol.
    QCOMPARE(form->Held().Names().Items(),
             (std::vector<HeldItem>{{HeldItem::Link, "https://example.org/x"}, {HeldItem::File, "/srv/c\nd"}}));
    QCOMPARE(rows(list), (QStringList{QStringLiteral("https://example.org/x"), QStringLiteral("/srv/c\u240Ad")}));
    QVERIFY(form->Image3->toolTip().contains(QStringLiteral("ホールド中のファイル: 2 件")));
    // Nothing picked: nothing removed.
    list.Names->clearSelection();
    QVERIFY(!list.Remove1->isEnabled());
    // The key does not pass through the disabled button, so the list itself has to cope with an
    // empty selection.
    QTest::keyClick(list.Names, Qt::Key_Delete);
    QCOMPARE(form->Held().Names().Count(), std::size_t(2));
}

void TestHeldList::clearEmptiesTheShelf()
{
    TForm1 *form = holdingFour();
    form->OpenHeldList();
    HeldList &list = *form->HeldListWindow();
    QVERIFY(list.Clear1->isEnabled());
    list.Clear1->click();
    QVERIFY(form->Held().Names().Empty());
    QCOMPARE(list.Names->count(), 0);
    // Emptying from the list must also reach the form: its own clear action goes grey, the count
    // hides and the tooltip becomes empty.
    QVERIFY(!list.Clear1->isEnabled());
    QVERIFY(!form->ClearHeld1->isEnabled());
    QVERIFY(form->Image3->findChild<QWidget *>(QStringLiteral("HeldCount"))->isHidden());
    QVERIFY(form->Image3->toolTip().isEmpty());
}

// Rows 0 and 2 (a file and a text) picked, dragged from row 2 as a hand
// does; the target answers as the row says.
void TestHeldList::dragCarriesTheRowsPicked_data()
{
    QTest::addColumn<bool>("clear");
    QTest::addColumn<int>("answer");
    // Items left of the four: 2 when the two picked are cleared, 4 when they are kept. An ignored
    // drop keeps them even with clearing switched on.
    QTest::addColumn<int>("left");
    QTest::newRow("kept after a copy") << false << int(Qt::CopyAction) << 4;
    QTest::newRow("cleared after a copy") << true << int(Qt::CopyAction) << 2;
    QTest::newRow("cleared after a link") << true << int(Qt::LinkAction) << 2;
    QTest::newRow("kept when not taken") << true << int(Qt::IgnoreAction) << 4;
}

void TestHeldList::dragCarriesTheRowsPicked()
{
    QFETCH(bool, clear);
    QFETCH(int, answer);
    QFETCH(int, left);
    TForm1 *form = holdingFour();
    if (clear)
        form->PreferenceItems().ClearAfterDrag1->trigger();
    form->OpenHeldList();
    HeldList &list = *form->HeldListWindow();
    pick(list, {0, 2});

    // Copies of what the drag carried, because the QDrag owns its mime data and may be gone by the
    // time the checks run.
    struct Seen
    {
        QStringList formats;
        QByteArray uriList;
        QByteArray text;
        Qt::DropActions offered;
    };
    std::optional<Seen> seen;
    // Takes the place of running the drag and answers as the drop target would. If the view never
    // starts a drag, seen stays empty and the first check below fails.
    form->Held().RunDrag = [&seen, answer](QDrag *drag, Qt::DropActions offered) {
        const QMimeData *mime = drag->mimeData();
        seen = Seen{mime->formats(), mime->data(QStringLiteral("text/uri-list")),
                    mime->data(QStringLiteral("text/plain")), offered};
        return Qt::DropAction(answer);
    };
    QWidget *viewport = list.Names->viewport();
    const QPoint from = list.Names->visualItemRect(list.Names->item(2)).center();
    // Five pixels beyond the threshold: with a start distance of 10 the pointer travels 15.
    const QPoint to = from + QPoint(QGuiApplication::styleHints()->startDragDistance() + 5, 0);
    QMouseEvent press(QEvent::MouseButtonPress, from, viewport->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The press lands on a row that is already selected and must not narrow the selection to it,
    // since row 0 is expected in the data too.
    QApplication::sendEvent(viewport, &press);
    // The view starts its drag at the second move, past the distance.
    for (const QPoint at : {from + QPoint(1, 0), to}) {
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, to, viewport->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);

    QVERIFY(seen.has_value());
    // The same data as the pictures' drag, of the rows picked alone.
    QCOMPARE(seen->uriList, QByteArray("file:///srv/a%20b.txt\r\n"));
    // Two items but three lines, as the held text brings its own line break. The text has no
    // address, so only the file appears in the URI list.
    QCOMPARE(seen->text, QByteArray("/srv/a b.txt\nfirst line\nsecond line"));
    QCOMPARE(seen->offered, Qt::DropActions(Qt::CopyAction | Qt::LinkAction));
    QCOMPARE(int(form->Held().Names().Count()), left);
    if (left == 2)
        QCOMPARE(rows(list), (QStringList{QStringLiteral("https://example.org/x"), QStringLiteral("/srv/c\u240Ad")}));
}

QTEST_MAIN(TestHeldList)
#include "tst_heldlist.moc"
