/*
 * Checks the help dialog Tdlg2 from outside, finding its controls by object name and comparing
 * their text, geometry, font, colours, focus and closing results with fixed expectations. Tests
 * that need the dialog modal hand a step to execWith, which runs it from a timer inside the loop
 * of exec(); the others show the dialog plainly or examine it unshown. A step mostly records what
 * it sees in local variables, and the comparisons follow once exec() has returned. Each test works
 * on a dialog of its own, so typed text and the chosen page last only within one test.
 */
#include "ui/appfont.h"
#include "ui/desktoplook.h"
#include "ui/help.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <QScopeGuard>

#include <cstdlib>
#include <functional>

namespace {

// Results exec() returns when a test's own step did not close the dialog.
constexpr int LeftOpen = 97;
// This one means that the step was not run at all. Both values differ from QDialog's 0 for
// Rejected and 1 for Accepted, so neither can pass for a proper result.
constexpr int NeverActive = 98;

// Runs the dialog modally, as the main window does, and calls whileShown once
// it is up and active. A dialog left open is then closed with LeftOpen, so a
// failing step shows up as a wrong result instead of a hanging test.
int execWith(Tdlg2 &dlg, const std::function<void()> &whileShown)
{
    // Queued before exec() starts, so it fires once the dialog's own event loop is running. With
    // the dialog as context, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, &dlg, [&dlg, whileShown] {
        // Focus and key events need an active window, so the step must wait for it.
        if (!QTest::qWaitForWindowActive(&dlg)) {
            dlg.done(NeverActive);
            return;
        }
        // A failed QVERIFY inside the step would only return from the step, not from the test.
        // That is why steps store values for the test to check afterwards.
        whileShown();
        // Skipped when the step has closed the dialog, because a second done() would overwrite the
        // result that the step produced.
        if (dlg.isVisible())
            dlg.done(LeftOpen);
    });
    return dlg.exec();
}

template <typename T>
T *child(const Tdlg2 &dlg, const char *name)
{
    // Returns null when the name or the type does not match, and the callers use the pointer
    // unchecked.
    return dlg.findChild<T *>(QLatin1String(name));
}

QStringList memoLines(const Tdlg2 &dlg, const char *memoName)
{
    // Empty lines are kept as empty strings, so a field that begins with a blank line yields a
    // first entry of "".
    return child<QPlainTextEdit>(dlg, memoName)->toPlainText().split(QLatin1Char('\n'));
}

// In the order of the pages, not of the numbers: Memo4 belongs to the first page.
const char *const MemoNames[] = {"Memo4", "Memo1", "Memo2", "Memo3"};

} // namespace

// There is no init or cleanup here. Each test makes and drops its own dialog, and the one that
// changes the application's palette puts it back itself.
class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    void fixedValuesAreExact_data();
    void fixedValuesAreExact();
    void startsHiddenOnTheFirstPage();
    void isAFixedSizeDialogWithoutMinimizeOrMaximize();
    void everyControlUsesTheJapaneseFontInBlack();
    void fontResolvesToAnInstalledJapaneseFace();
    void textIsReadableUnderADarkPalette_data();
    void textIsReadableUnderADarkPalette();
    void pageTextNamesThisSystemsPrograms_data();
    void pageTextNamesThisSystemsPrograms();
    void pageTextNamesNoForeignPrograms_data();
    void pageTextNamesNoForeignPrograms();
    void nothingIsClippedWhenShown();
    void closes_data();
    void closes();
    void returnInsideAFieldAddsALine();
    void tabOrderStartsAtOk();
    void reopensOnTheSamePageWithTheTypedText_data();
    void reopensOnTheSamePageWithTheTypedText();
    void blocksItsParentWhileShown();
    void opensCentredOnTheScreen_data();
    void opensCentredOnTheScreen();
};

namespace {

// What the dialog shows at a place the table names: "caption", "OK", "tabs"
// (each page's object name and caption, in order), "place:NAME" (the
// control's parent and geometry) or "lines:MEMO" (the field's lines).
QStringList valuesAt(const Tdlg2 &dlg, const QString &where)
{
    if (where == QLatin1String("caption"))
        return {dlg.windowTitle()};
    if (where == QLatin1String("OK"))
        return {child<QPushButton>(dlg, "dlg2")->text()};
    if (where == QLatin1String("tabs")) {
        const auto *tabs = child<QTabWidget>(dlg, "PageControl1");
        QStringList pages;
        // An entry reads like "TabSheet1 はじめに", so a page that swaps its place or its caption with
        // another changes the list.
        for (int i = 0; i < tabs->count(); ++i)
            pages << tabs->widget(i)->objectName() + QLatin1Char(' ') + tabs->tabText(i);
        return pages;
    }
    // The part after the colon: "place:Memo4" gives "Memo4".
    const QString name = where.section(QLatin1Char(':'), 1);
    if (where.startsWith(QLatin1String("place:"))) {
        // Looks only below the dialog, not at the dialog itself. This matters for "dlg2", a name
        // that the OK button shares with its parent.
        const QList<QWidget *> found = dlg.findChildren<QWidget *>(name);
        // A missing or doubled name comes back as a sentence with the number found, so the
        // comparison fails and shows why.
        if (found.size() != 1)
            return {QStringLiteral("%1 controls named %2").arg(found.size()).arg(name)};
        const QRect r = found.first()->geometry();
        // The position is relative to the parent named in front: "TabSheet1 8,8 393x201" lies 8
        // pixels in from the corner of its page.
        return {QStringLiteral("%1 %2,%3 %4x%5")
                    .arg(found.first()->parentWidget()->objectName())
                    .arg(r.x())
                    .arg(r.y())
                    .arg(r.width())
                    .arg(r.height())};
    }
    // Whatever matched nothing above is taken as "lines:", so a misspelt place in the table ends
    // up here with a name that may not exist.
    return memoLines(dlg, name.toLatin1().constData());
}

} // namespace

void TestHelp::fixedValuesAreExact_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("the caption") << "caption" << QStringList{QStringLiteral("pelmoru HELP")};
    QTest::newRow("the button's caption") << "OK" << QStringList{QStringLiteral("OK")};
    QTest::newRow("the pages in order, with their captions")
        << "tabs"
        << QStringList{QStringLiteral("TabSheet1 はじめに"), QStringLiteral("TabSheet2 EXE モード"),
                       QStringLiteral("TabSheet3 CLIP モード"), QStringLiteral("TabSheet4 DOS モード")};
    // The button ends at 22+74=96 across and 258+24=282 down, inside the 439 by 290 dialog. The
    // tab control of the next row ends at 8+241=249, which leaves 9 pixels between the two.
    QTest::newRow("the OK button bears the dialog's name")
        << "place:dlg2" << QStringList{QStringLiteral("dlg2 22,258 74x24")};
    QTest::newRow("the tab control") << "place:PageControl1" << QStringList{QStringLiteral("dlg2 16,8 417x241")};
    QTest::newRow("the introduction's field is on the first page")
        << "place:Memo4" << QStringList{QStringLiteral("TabSheet1 8,8 393x201")};
    QTest::newRow("the EXE field is on the second page")
        << "place:Memo1" << QStringList{QStringLiteral("TabSheet2 8,8 393x201")};
    QTest::newRow("the CLIP field is on the third page")
        << "place:Memo2" << QStringList{QStringLiteral("TabSheet3 8,8 393x201")};
    QTest::newRow("the DOS field is on the fourth page")
        << "place:Memo3" << QStringList{QStringLiteral("TabSheet4 8,8 393x201")};
    // Only the opening of the field is listed. The blank entries and the padding between the
    // characters are compared exactly.
    QTest::newRow("the introduction opens with the fact block")
        << "lines:Memo4"
        << QStringList{QString(),
                       QStringLiteral("【名　         称】 pelmoru"),
                       QStringLiteral("【登    録    名】 pelmoru"),
                       QStringLiteral("【制 作   者 名】 pelmoru 開発チーム"),
                       QStringLiteral("【ｿﾌﾄｳｪｱ 種別】 フリーソフトウェア"),
                       QString(),
                       QStringLiteral("＊＊  はじめに  ＊＊")};
    QTest::newRow("the EXE page opens with the name and its heading")
        << "lines:Memo1" << QStringList{QStringLiteral("pelmoru"), QStringLiteral("＊＊  ＥＸＥ モードの説明  ＊＊")};
    QTest::newRow("the CLIP page opens with the name and its heading")
        << "lines:Memo2" << QStringList{QStringLiteral("pelmoru"), QStringLiteral("＊＊  CLIP モードの説明  ＊＊")};
    // The padding before the closing stars is wider here than on the other pages and counts in the
    // comparison.
    QTest::newRow("the DOS page opens with the name and its heading")
        << "lines:Memo3" << QStringList{QStringLiteral("pelmoru"), QStringLiteral("＊＊  DOS モードの説明    ＊＊")};
}

void TestHelp::fixedValuesAreExact()
{
    QFETCH(QString, where);
    QFETCH(QStringList, expected);

    // Once shown, so that nothing the showing does (a layout, a style) is missed.
    Tdlg2 dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QStringList values = valuesAt(dlg, where);
    // The other places are compared whole; a field is compared by its opening lines only.
    if (!where.startsWith(QLatin1String("lines:"))) {
        QCOMPARE(values, expected);
        return;
    }
    // Strictly more, so at least one bullet must follow: Memo4 has 7 opening entries and needs 8
    // lines or more. A trailing line break would leave an empty last line and fail the bullet
    // check.
    QVERIFY(values.size() > expected.size());
    QCOMPARE(values.mid(0, expected.size()), expected);
    // Below the heading come the bullets, and nothing else.
    for (const QString &line : values.mid(expected.size()))
        QVERIFY2(line.startsWith(QStringLiteral("・")) && line.size() > 1, qPrintable(line));
}

void TestHelp::startsHiddenOnTheFirstPage()
{
    Tdlg2 dlg;
    QVERIFY(!dlg.isVisible());
    QVERIFY(child<QPushButton>(dlg, "dlg2")->isDefault());
    QCOMPARE(child<QTabWidget>(dlg, "PageControl1")->currentWidget()->objectName(), QStringLiteral("TabSheet1"));
    // The fields accept typing, which the tests for Return and for reopening build on.
    for (const char *name : MemoNames)
        QVERIFY2(!child<QPlainTextEdit>(dlg, name)->isReadOnly(), name);
}

void TestHelp::isAFixedSizeDialogWithoutMinimizeOrMaximize()
{
    QWidget owner;
    Tdlg2 dlg(&owner);
    QCOMPARE(dlg.windowType(), Qt::Dialog);
    QVERIFY(!dlg.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!dlg.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.size(), QSize(439, 290));
    // Asks for more than the fixed size. resize() is held to the widget's maximum, so the size
    // stays put only if that maximum is set.
    dlg.resize(600, 400);
    QCOMPARE(dlg.size(), QSize(439, 290));
}

void TestHelp::everyControlUsesTheJapaneseFontInBlack()
{
    Tdlg2 dlg;
    QList<QWidget *> widgets = dlg.findChildren<QWidget *>();
    // findChildren leaves out the dialog itself, so it is added by hand. The list also holds the
    // parts Qt makes inside the controls, such as the tab bar and the fields' viewports.
    widgets.prepend(&dlg);
    for (const QWidget *w : std::as_const(widgets)) {
        const QByteArray what = w->metaObject()->className() + QByteArray(" ") + w->objectName().toUtf8();
        QVERIFY2(!w->font().families().isEmpty(), what);
        // The program's one font: its face is the first of the list that the
        // system has (fontResolvesToAnInstalledJapaneseFace).
        QCOMPARE(w->font().families(), AppFont().families());
        // pixelSize() gives -1 for a font set in points, so this also requires that the size was
        // set in pixels.
        QCOMPARE(w->font().pixelSize(), 12);
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            QVERIFY2(w->palette().color(role) == Qt::black, what);
    }
}

void TestHelp::textIsReadableUnderADarkPalette_data()
{
    QTest::addColumn<bool>("darkFirst");
    // The two orders take different paths: a dialog made afterwards starts out under the dark
    // palette, while one already shown has the change sent to it.
    QTest::newRow("dark before the dialog is made") << true;
    QTest::newRow("dark once the dialog is up") << false;
}

void TestHelp::textIsReadableUnderADarkPalette()
{
    QFETCH(bool, darkFirst);
    const QPalette before = QApplication::palette();
    // The palette belongs to the whole application and would leak into later tests. The guard also
    // restores it when a failed check returns early.
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
    if (darkFirst)
        QApplication::setPalette(PaletteFor(ColorScheme::Dark));
    Tdlg2 dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    if (!darkFirst)
        QApplication::setPalette(PaletteFor(ColorScheme::Dark));

    // Every text colour with the ground it is drawn on, far apart.
    struct Pair
    {
        // Each role is paired with the role it is painted over, because either colour alone says
        // nothing about legibility.
        QPalette::ColorRole text;
        QPalette::ColorRole ground;
    };
    QList<QWidget *> widgets = dlg.findChildren<QWidget *>();
    widgets.prepend(&dlg);
    for (const QWidget *w : std::as_const(widgets)) {
        for (const Pair pair : {Pair{QPalette::WindowText, QPalette::Window}, Pair{QPalette::Text, QPalette::Base},
                                Pair{QPalette::ButtonText, QPalette::Button}}) {
            // Lightness runs from 0 to 255. Black on white is 255 apart and passes; black on a
            // middle grey of 128 is only 128 apart and fails.
            const int apart
                = std::abs(w->palette().color(pair.text).lightness() - w->palette().color(pair.ground).lightness());
            QVERIFY2(apart > 150, w->metaObject()->className() + QByteArray(" ") + w->objectName().toUtf8());
        }
    }
    // As drawn: the first page's field is light with dark letters.
    const QImage memo = child<QPlainTextEdit>(dlg, "Memo4")->viewport()->grab().toImage();
    int dark = 0;
    int light = 0;
    for (int y = 0; y < memo.height(); ++y) {
        for (int x = 0; x < memo.width(); ++x) {
            const int lightness = memo.pixelColor(x, y).lightness();
            // Values from 96 to 200 count for neither side, which leaves out the softened edges of
            // letters.
            dark += lightness < 96 ? 1 : 0;
            light += lightness > 200 ? 1 : 0;
        }
    }
    // More than half of all pixels: a viewport of 380 by 190 has 72200, so over 36100 must be
    // light. The palette check above cannot see a style that paints something else; this one can.
    QVERIFY2(light > memo.width() * memo.height() / 2, "the field's ground is light");
    QVERIFY2(dark > 100, "its letters are dark");
}

void TestHelp::fontResolvesToAnInstalledJapaneseFace()
{
    // The first face of the list that this system has is the one in use.
    const QStringList faces = {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"),
                               QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")};
    const QStringList installed = QFontDatabase::families();
    QString expected;
    for (const QString &face : faces) {
        // The first hit ends the search, so the order of the list decides. With only IPAGothic and
        // Noto Sans CJK JP installed, IPAGothic is expected.
        if (installed.contains(face)) {
            expected = face;
            break;
        }
    }
    // Without one of these faces there is nothing to compare with, so the test is skipped rather
    // than failed.
    if (expected.isEmpty())
        QSKIP("no Japanese face of the list is installed");

    Tdlg2 dlg;
    // QFontInfo reports the face actually found for the font, whereas the font itself would only
    // repeat what was asked for.
    QCOMPARE(QFontInfo(child<QPlainTextEdit>(dlg, "Memo4")->font()).family(), expected);
}

void TestHelp::pageTextNamesThisSystemsPrograms_data()
{
    QTest::addColumn<QString>("memo");
    // Searched for as it stands, brackets and case included, anywhere in the field.
    QTest::addColumn<QString>("mention");

    QTest::newRow("the introduction names the file manager's starter") << "Memo4"
                                                                       << "xdg-open";
    QTest::newRow("the introduction names the button that starts it") << "Memo4"
                                                                      << "「Explorer」";
    QTest::newRow("the EXE page names the settings button") << "Memo1"
                                                            << "「設定」";
    QTest::newRow("the EXE page names the back button") << "Memo1"
                                                        << "「戻る」";
    QTest::newRow("the CLIP page names the clipboard viewer") << "Memo2"
                                                              << "xclipboard";
    QTest::newRow("the CLIP page names the viewer button") << "Memo2"
                                                           << "「Viewer」";
    QTest::newRow("the CLIP page warns that the clipboard needs a manager after exit") << "Memo2"
                                                                                       << "クリップボードマネージャ";
    QTest::newRow("the DOS page names the terminal") << "Memo3"
                                                     << "x-terminal-emulator";
    // The words in front of xterm are part of the match, so the page has to present it as the last
    // choice and not merely mention it.
    QTest::newRow("the DOS page names the terminal's fallback") << "Memo3"
                                                                << "最後に xterm";
}

void TestHelp::pageTextNamesThisSystemsPrograms()
{
    QFETCH(QString, memo);
    QFETCH(QString, mention);

    Tdlg2 dlg;
    QVERIFY2(child<QPlainTextEdit>(dlg, memo.toLatin1().constData())->toPlainText().contains(mention),
             qPrintable(mention));
}

void TestHelp::pageTextNamesNoForeignPrograms_data()
{
    QTest::addColumn<QString>("word");

    // The dot belongs to the word. The search ignores case, so a bare "exe" would also strike a
    // mention of the EXE mode.
    QTest::newRow("no executable suffix in the registered name") << ".exe";
    QTest::newRow("no Windows file manager") << "エクスプローラ";
    QTest::newRow("no MS-DOS prompt") << "MS-DOS";
    QTest::newRow("no command interpreter of MS-DOS") << "COMMAND.COM";
    QTest::newRow("no Windows clipboard viewer") << "Clipbrd";
    QTest::newRow("no Windows at all") << "Windows";
}

void TestHelp::pageTextNamesNoForeignPrograms()
{
    QFETCH(QString, word);

    Tdlg2 dlg;
    for (const char *name : MemoNames) {
        const QString text = child<QPlainTextEdit>(dlg, name)->toPlainText();
        // The message is the field's name; the data row already tells which word was found.
        QVERIFY2(!text.contains(word, Qt::CaseInsensitive), name);
    }
}

void TestHelp::nothingIsClippedWhenShown()
{
    Tdlg2 dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto *tabs = child<QTabWidget>(dlg, "PageControl1");
    QTabBar *bar = tabs->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
        // Each page is brought to the front before it is measured, so the figures are those of a
        // page on show.
        tabs->setCurrentIndex(i);
        QWidget *page = tabs->widget(i);
        const QWidget *memo = page->findChild<QPlainTextEdit *>();
        // The field's geometry is in its page's coordinates, the same as the page's own rect. The
        // tab check below works likewise within the tab bar, where a strip too narrow for its
        // captions would push a tab outside.
        QVERIFY2(page->rect().contains(memo->geometry()), qPrintable(page->objectName()));
        QVERIFY2(bar->rect().contains(bar->tabRect(i)), qPrintable(tabs->tabText(i)));
    }
    QVERIFY(dlg.rect().contains(tabs->geometry()));
    QVERIFY(dlg.rect().contains(child<QPushButton>(dlg, "dlg2")->geometry()));
}

// The ways a user can end the dialog. The key column of the table matters for Key alone and is 0
// for the others. The macro below lets the enum serve as a column type.
enum class Closing { ClickOk, Key, WindowClose };
Q_DECLARE_METATYPE(Closing)

void TestHelp::closes_data()
{
    QTest::addColumn<Closing>("how");
    QTest::addColumn<QString>("focusOn"); // "tabbar" stands for the tab strip
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");

    QTest::newRow("clicking OK accepts") << Closing::ClickOk << "dlg2" << 0 << int(QDialog::Accepted);
    QTest::newRow("Return on the OK button accepts")
        << Closing::Key << "dlg2" << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("keypad Enter on the OK button accepts")
        << Closing::Key << "dlg2" << int(Qt::Key_Enter) << int(QDialog::Accepted);
    QTest::newRow("Return on the tab strip accepts through the default button")
        << Closing::Key << "tabbar" << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("keypad Enter on the tab strip accepts through the default button")
        << Closing::Key << "tabbar" << int(Qt::Key_Enter) << int(QDialog::Accepted);
    QTest::newRow("the window's close command rejects")
        << Closing::WindowClose << "dlg2" << 0 << int(QDialog::Rejected);
    // The focus is in a text field here, so the field must not swallow Escape.
    QTest::newRow("Escape acts as the close command")
        << Closing::Key << "Memo4" << int(Qt::Key_Escape) << int(QDialog::Rejected);
}

void TestHelp::closes()
{
    QFETCH(Closing, how);
    QFETCH(QString, focusOn);
    QFETCH(int, key);
    QFETCH(int, result);

    Tdlg2 dlg;
    auto *tabs = child<QTabWidget>(dlg, "PageControl1");
    // The tab bar is reached through the tab control, since the table's "tabbar" is a word of this
    // test and not an object name.
    QWidget *target = focusOn == QLatin1String("tabbar") ? static_cast<QWidget *>(tabs->tabBar())
                                                         : dlg.findChild<QWidget *>(focusOn);
    QVERIFY(target);
    const QString textBefore = child<QPlainTextEdit>(dlg, "Memo4")->toPlainText();

    bool focused = false;
    const int got = execWith(dlg, [&] {
        target->setFocus(Qt::OtherFocusReason);
        // Recorded here and checked after the loop. Without the focus in the right place, a key
        // row could pass for the wrong reason.
        focused = QApplication::focusWidget() == target;
        switch (how) {
        case Closing::ClickOk:
            QTest::mouseClick(child<QPushButton>(dlg, "dlg2"), Qt::LeftButton);
            break;
        case Closing::Key:
            // Sent to the window, not to a widget, so that Qt passes it on to whichever control
            // has the focus, as with a real key.
            QTest::keyClick(dlg.windowHandle(), Qt::Key(key));
            break;
        case Closing::WindowClose:
            // Closes the native window instead of calling reject(), so the dialog has to turn the
            // close event into a result by itself.
            dlg.windowHandle()->close();
            break;
        }
    });

    QVERIFY(focused);
    QCOMPARE(got, result);
    QVERIFY(!dlg.isVisible());
    // Closing must leave the text alone, including when a key did it.
    QCOMPARE(child<QPlainTextEdit>(dlg, "Memo4")->toPlainText(), textBefore);
}

void TestHelp::returnInsideAFieldAddsALine()
{
    Tdlg2 dlg;
    auto *memo = child<QPlainTextEdit>(dlg, "Memo4");
    const QString before = memo->toPlainText();

    bool stayedOpen = false;
    const int got = execWith(dlg, [&] {
        memo->setFocus(Qt::OtherFocusReason);
        // At the end of the text, so the two line breaks can be expected as a plain suffix.
        memo->moveCursor(QTextCursor::End);
        // Return and the keypad's Enter are separate keys, and each must add one line. The default
        // button would close the dialog if the field let either of them through.
        QTest::keyClick(dlg.windowHandle(), Qt::Key_Return);
        QTest::keyClick(dlg.windowHandle(), Qt::Key_Enter);
        stayedOpen = dlg.isVisible();
        QTest::mouseClick(child<QPushButton>(dlg, "dlg2"), Qt::LeftButton);
    });

    QVERIFY(stayedOpen);
    QCOMPARE(got, int(QDialog::Accepted));
    QCOMPARE(memo->toPlainText(), before + QStringLiteral("\n\n"));
}

void TestHelp::tabOrderStartsAtOk()
{
    Tdlg2 dlg;
    auto *tabs = child<QTabWidget>(dlg, "PageControl1");
    // The tab bar is recognised by its pointer and given a fixed word. No focus at all is written
    // out as "(none)", so it shows up in the comparison instead of crashing.
    const auto focusName = [&]() -> QString {
        QWidget *w = QApplication::focusWidget();
        if (!w)
            return QStringLiteral("(none)");
        if (w == tabs->tabBar())
            return QStringLiteral("tabbar");
        return w->objectName();
    };

    QStringList forward;
    QStringList backward;
    // The step leaves the dialog open, so execWith closes it with LeftOpen; the result is not used
    // here.
    execWith(dlg, [&] {
        // Index 2 is the CLIP page, which is why Memo2 is the field in the expected order.
        tabs->setCurrentIndex(2);
        forward << focusName();
        // The first entry is noted before any key. Three Tabs then make a full round back to OK,
        // which works only if the field hands Tab on instead of inserting it.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(dlg.windowHandle(), Qt::Key_Tab);
            forward << focusName();
        }
        for (int i = 0; i < 3; ++i) {
            // Shift with Backtab is what Qt reports for Shift+Tab. This round starts on OK, where
            // the forward one ended.
            QTest::keyClick(dlg.windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
            backward << focusName();
        }
    });

    QCOMPARE(forward, (QStringList{"dlg2", "tabbar", "Memo2", "dlg2"}));
    QCOMPARE(backward, (QStringList{"Memo2", "tabbar", "dlg2"}));
}

void TestHelp::reopensOnTheSamePageWithTheTypedText_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("memo");

    // The index and the field must belong together: the test clicks the tab by index and types
    // into the field by name.
    QTest::newRow("left on the introduction") << 0 << "Memo4";
    QTest::newRow("left on the EXE page") << 1 << "Memo1";
    QTest::newRow("left on the CLIP page") << 2 << "Memo2";
    QTest::newRow("left on the DOS page") << 3 << "Memo3";
}

void TestHelp::reopensOnTheSamePageWithTheTypedText()
{
    QFETCH(int, page);
    QFETCH(QString, memo);

    Tdlg2 dlg;
    auto *tabs = child<QTabWidget>(dlg, "PageControl1");
    auto *field = dlg.findChild<QPlainTextEdit *>(memo);
    const QString typed = QStringLiteral("typed note ");

    const int first = execWith(dlg, [&] {
        // Choose the page the way the user does, by clicking its tab.
        QTabBar *bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
        field->setFocus(Qt::OtherFocusReason);
        // Typing at the start lets the check below find the note as a prefix, whatever the page's
        // own text is.
        field->moveCursor(QTextCursor::Start);
        QTest::keyClicks(field, typed);
        QTest::mouseClick(child<QPushButton>(dlg, "dlg2"), Qt::LeftButton);
    });
    QCOMPARE(first, int(QDialog::Accepted));
    const QString edited = field->toPlainText();
    QVERIFY(edited.startsWith(typed));

    // No page has this index, so the comparison fails if the second step never runs.
    int pageOnReopen = -1;
    QString textOnReopen;
    // The same object is run again. Nothing is saved or loaded in between, so page and text must
    // survive in the dialog itself.
    const int second = execWith(dlg, [&] {
        pageOnReopen = tabs->currentIndex();
        textOnReopen = field->toPlainText();
        QTest::mouseClick(child<QPushButton>(dlg, "dlg2"), Qt::LeftButton);
    });
    QCOMPARE(second, int(QDialog::Accepted));
    QCOMPARE(pageOnReopen, page);
    QCOMPARE(textOnReopen, edited);
}

void TestHelp::blocksItsParentWhileShown()
{
    QWidget owner;
    owner.setGeometry(10, 10, 108, 86);
    auto *button = new QPushButton(QStringLiteral("x"), &owner);
    // Fills the owner entirely, so the click at 50,40 is sure to land on the button if it gets
    // through.
    button->setGeometry(0, 0, 108, 86);
    int clicks = 0;
    connect(button, &QPushButton::clicked, this, [&clicks] { ++clicks; });
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    Tdlg2 dlg(&owner);
    QWidget *modal = nullptr;
    // Starts at -1 so that a step that did not run cannot look like zero clicks.
    int clicksWhileShown = -1;
    const int got = execWith(dlg, [&] {
        modal = QApplication::activeModalWidget();
        // Goes through the window system, where a modal dialog holds back input.
        QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, QPoint(50, 40));
        // Noted before the dialog closes, so a later click cannot blur the count.
        clicksWhileShown = clicks;
        QTest::keyClick(dlg.windowHandle(), Qt::Key_Return);
    });

    QCOMPARE(got, int(QDialog::Accepted));
    QCOMPARE(modal, &dlg);
    QCOMPARE(clicksWhileShown, 0);

    // Once the dialog is gone, the same click reaches the window again.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // The counter-check: the same click now arrives, so the earlier zero was due to the modal
    // dialog and not to a bad position. A count of exactly 1 also shows that the held back click
    // was not delivered late.
    QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, QPoint(50, 40));
    QCOMPARE(clicks, 1);
}

void TestHelp::opensCentredOnTheScreen_data()
{
    // Without an owner, ownerAt has no effect on the dialog, so that row passes an empty point.
    QTest::addColumn<bool>("withOwner");
    QTest::addColumn<QPoint>("ownerAt");
    QTest::addColumn<bool>("movedBefore");

    QTest::newRow("without a main window") << false << QPoint() << false;
    QTest::newRow("main window in the top-left corner") << true << QPoint(0, 0) << false;
    QTest::newRow("main window near the bottom-right corner") << true << QPoint(600, 450) << false;
    QTest::newRow("reopened after the user moved it") << true << QPoint(0, 0) << true;
}

void TestHelp::opensCentredOnTheScreen()
{
    QFETCH(bool, withOwner);
    QFETCH(QPoint, ownerAt);
    QFETCH(bool, movedBefore);

    QWidget owner;
    owner.setGeometry(QRect(ownerAt, QSize(108, 86)));
    if (withOwner) {
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
    }
    Tdlg2 dlg(withOwner ? &owner : nullptr);
    // A first run moves the dialog to the corner and closes it. The run below must centre it again
    // instead of keeping that position.
    if (movedBefore) {
        execWith(dlg, [&] {
            dlg.move(0, 0);
            QTest::mouseClick(child<QPushButton>(dlg, "dlg2"), Qt::LeftButton);
        });
    }

    QRect shownAt;
    execWith(dlg, [&] {
        // Taken while the dialog is up, as the place is only settled by showing it.
        shownAt = dlg.geometry();
        QTest::mouseClick(child<QPushButton>(dlg, "dlg2"), Qt::LeftButton);
    });

    // The available area leaves out panels and docks, so the centre can differ from that of the
    // full screen.
    const QPoint screenCentre = dlg.screen()->availableGeometry().center();
    QCOMPARE(shownAt.size(), QSize(439, 290));
    // Two pixels in all allow for rounding one pixel on each axis. On an area of 800 by 600,
    // centred at 399,299, a dialog placed at 180,155 has its centre at 399,299 and is 0 off.
    QVERIFY2((shownAt.center() - screenCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("centre %1,%2 on a screen centred at %3,%4")
                            .arg(shownAt.center().x())
                            .arg(shownAt.center().y())
                            .arg(screenCentre.x())
                            .arg(screenCentre.y())));
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
