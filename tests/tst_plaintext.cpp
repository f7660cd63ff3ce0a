// A name is never markup: every place that shows a name, a path or a
// program shows it as it is. A name taken for rich text would render ("<b>"),
// link ("<a>"), or have the toolkit open a file of its choosing ("<img>", which
// blocks for good on a FIFO).

#include "settings/settingslines.h"
#include "tests/windowtest.h"
#include "ui/associationsdialog.h"
#include "ui/errorreport.h"
#include "ui/plaintext.h"

#include <QAbstractItemModel>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

namespace {

// The text a label shows: rendered when the label takes it for rich text,
// as it is otherwise.
QString shownText(const QLabel &label)
{
    const bool rich = label.textFormat() == Qt::RichText
        || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    if (!rich)
        return label.text();
    QTextDocument document;
    document.setHtml(label.text());
    return document.toPlainText();
}

// The tooltip showing now, or null.
const QLabel *shownTip()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows) {
        if (window->isVisible() && window->inherits("QTipLabel"))
            return qobject_cast<const QLabel *>(window);
    }
    return nullptr;
}

// Asks the widget for its tooltip at the point, as resting the pointer there
// does, and gives the text it shows.
QString tipShownAt(QWidget *widget, const QPoint &at)
{
    QToolTip::hideText();
    QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    const QLabel *tip = shownTip();
    const QString shown = tip != nullptr ? shownText(*tip) : QStringLiteral("(no tooltip)");
    QToolTip::hideText();
    return shown;
}

} // namespace

class TestPlainText : public WindowTest
{
    Q_OBJECT

private slots:
    void init() { setUpWindowTest(); }
    void cleanup() { tearDownWindowTest(); }

    void reportBoxShowsTheTextAsItIs_data() { hostileNames(); }
    void reportBoxShowsTheTextAsItIs();
    void associationListShowsTheProgramAsItIs_data() { hostileNames(); }
    void associationListShowsTheProgramAsItIs();
    void marginTooltipShowsTheFolderAsItIs_data() { hostileNames(); }
    void marginTooltipShowsTheFolderAsItIs();
    void plainTipKeepsEveryCharacter_data();
    void plainTipKeepsEveryCharacter();

private:
    static void hostileNames();
};

void TestPlainText::hostileNames()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("an image of a FIFO") << QStringLiteral("<img src=\"/nonexistent/fifo\">");
    QTest::newRow("bold") << QStringLiteral("<b>x</b>");
    QTest::newRow("a link") << QStringLiteral("<a href=\"x\">link</a>");
    QTest::newRow("a heading") << QStringLiteral("<h1>big</h1>");
    QTest::newRow("markup around two blanks") << QStringLiteral("<i>a  b</i>");
    QTest::newRow("markup with an entity") << QStringLiteral("<u>a &amp; b</u>");
}

void TestPlainText::reportBoxShowsTheTextAsItIs()
{
    QFETCH(QString, name);
    SetErrorReporter({});

    QString shown = QStringLiteral("(no box)");
    QTimer::singleShot(0, this, [&shown] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        if (const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            shown = shownText(*label);
        box->accept();
    });
    ReportError(QStringLiteral("ﾌｧｲﾙ %1 は開けません").arg(name));

    QCOMPARE(shown, QStringLiteral("ﾌｧｲﾙ %1 は開けません.").arg(name));
}

void TestPlainText::associationListShowsTheProgramAsItIs()
{
    QFETCH(QString, name);
    const QByteArray program = "/opt/" + name.toUtf8();
    SettingsLines lines;
    const QByteArray text = "nomal\r\n0\r\n0\r\nTXT\r\n" + program + "\r\ntxt\r\n" + program + "\r\nDATA END\r\n";
    lines.SetText(std::string_view(text.constData(), std::size_t(text.size())));
    AssociationsDialog dialog(lines);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // A cell is drawn as plain text; its tooltip is what the toolkit renders.
    const QModelIndex cell = dialog.List->model()->index(0, 1);
    QCOMPARE(cell.data(Qt::DisplayRole).toString(), QString::fromUtf8(program));
    const QPoint at = dialog.List->visualRect(cell).center();
    QCOMPARE(tipShownAt(dialog.List->viewport(), at), QString::fromUtf8(program));
}

void TestPlainText::marginTooltipShowsTheFolderAsItIs()
{
    QFETCH(QString, name);
    makeForm();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // The DOS page, and a folder that is not there: the margin turns red and
    // its tooltip names the folder.
    m_form->PageControl1->setCurrentIndex(2);
    const QString folder = m_dir->path() + QLatin1Char('/') + name + QLatin1Char('/');
    drop({folder + QStringLiteral("a.txt")});

    QCOMPARE(tipShownAt(m_form.get(), QPoint(2, 40)),
             QStringLiteral("フォルダ %1 で端末を開けません: No such file or directory").arg(folder));
}

void TestPlainText::plainTipKeepsEveryCharacter_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("a line feed between tags") << QStringLiteral("<b>a</b>\n<i>b</i>");
    QTest::newRow("leading, inner and trailing blanks") << QStringLiteral("  <b>a   b</b>  ");
    QTest::newRow("a tab") << QStringLiteral("<b>a\tb</b>");
    QTest::newRow("quotes and an ampersand") << QStringLiteral("<a href='x'>\"&\"</a>");
    QTest::newRow("no markup at all") << QStringLiteral("/home/user/a.txt");
}

void TestPlainText::plainTipKeepsEveryCharacter()
{
    QFETCH(QString, text);
    QLabel label;
    label.setText(PlainTip(text));
    QCOMPARE(shownText(label), text);
    // No tooltip stays no tooltip.
    QCOMPARE(PlainTip(QString()), QString());
}

QTEST_MAIN(TestPlainText)
#include "tst_plaintext.moc"
