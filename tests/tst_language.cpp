/*
 * Builds the main window once, in the language the environment asks for, and compares the texts it
 * shows with that language's texts. The translators go in before the window is made, and the later
 * tests share that window and its temporary working folder. The data functions read captions,
 * fonts and widths from the live controls, and the test functions judge one row at a time. The
 * choice of language is checked apart from the window, by handing lists of UI languages to
 * PrefersJapanese(). A process speaks one language, so covering both takes two runs with different
 * environments.
 */
#include "settings/preferences.h"
#include "settings/usererror.h"
#include "tests/fakes.h"
#include "ui/errorreport.h"
#include "ui/aboutdialog.h"
#include "ui/help.h"
#include "ui/loginitem.h"
#include "ui/language.h"
#include "ui/pelmoru.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What a control shows, and how wide the space it has for that is.
struct Shown
{
    QString text;
    // In pixels, the unit that QFontMetrics::horizontalAdvance() gives, since the two are
    // compared.
    int room = 0;
};

// Asks the style for the contents rectangle, so the room is what the style in use leaves inside
// the button's frame, not the full width of the button.
Shown buttonText(const QPushButton *button)
{
    QStyleOptionButton option;
    // initFrom() fills in what widgets have in common, such as rectangle, state and font metrics.
    // The caption belongs to buttons and has to be set separately. The button's own
    // initStyleOption() would do both, but it is protected.
    option.initFrom(button);
    option.text = button->text();
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return {button->text(), contents.width()};
}

// The room is the whole tab, with the padding the style puts around the caption, so this limit is
// looser than the one for buttons.
Shown tabText(const QTabWidget *tabs, int index)
{
    return {tabs->tabText(index), tabs->tabBar()->tabRect(index).width()};
}

} // namespace

// The language pelmoru speaks follows the user's locale; the expected one is
// given by the test's environment (PELMORU_EXPECTED_LANGUAGE: ja or en),
// beside LANG and the other locale variables.
class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void choice_data();
    void choice();

    void texts_data();
    void texts();
    void textsFitTheirControls_data();
    void textsFitTheirControls();

private:
    // Whatever is not "en" counts as Japanese. That holds because initTestCase() lets no value but
    // ja and en through.
    bool inEnglish() const { return m_expected == QLatin1String("en"); }

    QString m_expected;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldDir;
    // Both recorders are declared before m_form, so a form still alive when this object goes is
    // destroyed ahead of them.
    RecordingStarter m_starter;
    RecordingClipboard m_clipboard;
    std::unique_ptr<TForm1> m_form;
};

// Qt Test runs this once, before the first data function, so the data functions can count on
// m_form.
void TestLanguage::initTestCase()
{
    m_expected = qEnvironmentVariable("PELMORU_EXPECTED_LANGUAGE");
    // When this fails, Qt Test runs none of the tests. Otherwise an unset variable would pass for
    // Japanese in inEnglish().
    QVERIFY2(m_expected == QLatin1String("ja") || m_expected == QLatin1String("en"),
             "PELMORU_EXPECTED_LANGUAGE must be ja or en");
    // Before the form is made: a widget's text set through tr() is not translated again by itself
    // when a translator arrives later.
    InstallTranslators(*qApp);

    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_oldDir = QDir::currentPath();
    // The form is made with the temporary folder as working directory, so files it reads or writes
    // by a relative name stay out of the folder the test was started from.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    m_form = std::make_unique<TForm1>(m_starter, m_clipboard);
    // The fit test reads widths from this window, so it has to be on screen and laid out first.
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // The settings panel and the pop-up menu, made when they first open,
    // have texts of their own.
    m_form->BitBtn3->click();
    m_form->Menu();
}

void TestLanguage::cleanupTestCase()
{
    // The order matters: the form goes while its working directory is still there, and the old
    // directory is restored before the temporary folder, until then the current one, is removed.
    m_form.reset();
    QDir::setCurrent(m_oldDir);
    m_dir.reset();
}

// The rows fix the rule by the first entry of the list: Japanese there gives Japanese, and so does
// a list with nothing in it or only C or POSIX. Another language in front gives English, even when
// Japanese follows, as in "en,en-Latn-US,en-US,ja,ja-Jpan-JP,ja-JP".
void TestLanguage::choice_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<bool>("japanese");

    // Splits at the commas, so "ja,en-US" becomes the two entries ja and en-US, in that order.
    const auto list = [](const char *languages) { return QString::fromLatin1(languages).split(QLatin1Char(',')); };
    QTest::newRow("Japanese in Japan") << list("ja-JP,ja-Jpan-JP,ja") << true;
    QTest::newRow("Japanese without a country") << list("ja") << true;
    QTest::newRow("Japanese first, English after") << list("ja,en-US") << true;
    QTest::newRow("no locale at all") << list("C") << true;
    QTest::newRow("POSIX locale") << list("POSIX") << true;
    QTest::newRow("nothing known") << QStringList() << true;
    QTest::newRow("American English") << list("en-US,en-Latn-US,en") << false;
    QTest::newRow("English first, Japanese after") << list("en,en-Latn-US,en-US,ja,ja-Jpan-JP,ja-JP") << false;
    QTest::newRow("German gets English") << list("de-DE,de-Latn-DE,de") << false;
    QTest::newRow("Chinese gets English, though it shares the script") << list("zh-CN,zh-Hans-CN,zh") << false;
    QTest::newRow("an unknown language gets English") << list("xx") << false;
}

void TestLanguage::choice()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(bool, japanese);
    QCOMPARE(PrefersJapanese(uiLanguages), japanese);
}

// A row takes copies of the text shown now and of both translations, and texts() picks the one to
// compare. The dialogs made here therefore need not outlive this function.
void TestLanguage::texts_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("japanese");
    QTest::addColumn<QString>("english");

    TForm1 *form = m_form.get();
    const auto row = [](const char *name, const QString &shown, const char *japanese, const char *english) {
        QTest::newRow(name) << shown << QString::fromUtf8(japanese) << QString::fromUtf8(english);
    };
    row("window title", form->windowTitle(), "pelmoru", "pelmoru");
    row("EXE tab", form->PageControl1->tabText(0), "EXE", "EXE");
    row("CLIP tab", form->PageControl1->tabText(1), "CLIP", "CLIP");
    row("DOS tab", form->PageControl1->tabText(2), "DOS", "DOS");
    row("EXE page Explorer button", form->BitBtn1->text(), "Explorer", "Explorer");
    row("button that opens the panel", form->BitBtn3->text(), "設定", "Add...");
    row("its accessible name, the same", form->BitBtn3->accessibleName(), "設定", "Add...");
    row("extension label", form->Label1->text(), "拡張子", "Ext.");
    row("button that closes the panel", form->BitBtn2->text(), "戻る", "Back");
    row("CLIP page Viewer button", form->BitBtn7->text(), "Viewer", "Viewer");
    row("settings menu", form->K1->title(), "設定", "Settings");
    row("always on top item", form->K3->text(), "常に前面に表示する", "Always on Top");
    row("not on top item", form->K4->text(), "常に前面に表示しない", "Not Always on Top");
    row("help item", form->K2->text(), "ヘルプ", "Help");
    row("exit item", form->Exit1->text(), "終了", "Quit");
    row("about item", form->About1->text(), "pelmoru について", "About pelmoru");
    row("start at login item", form->LoginStart().StartAtLogin1->text(), "ログイン時に起動する", "Start at Login");
    const AboutDialog about(QStringLiteral("/home/u/pelmoru.dat"));
    row("about caption", about.windowTitle(), "pelmoru について", "About pelmoru");
    row("about's licence", about.Licence->text(), "MIT ライセンスのフリーソフトウェアです。",
        "Free software under the MIT licence.");

    Tdlg2 *help = form->HelpDialog();
    const auto *helpTabs = help->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    row("help caption", help->windowTitle(), "pelmoru HELP", "pelmoru Help");
    row("help's first page", helpTabs->tabText(0), "はじめに", "Introduction");
    row("help's EXE page", helpTabs->tabText(1), "EXE モード", "EXE Mode");

    // A report as the user reads it: its name filled in, its period added.
    QString report;
    // The reporter holds a reference to the local variable report, so it is replaced again before
    // this function returns. RunHandler() has to have delivered the report by the time it comes
    // back, because the row copies it right after.
    SetErrorReporter([&report](const QString &text) { report = text; });
    RunHandler([] { throw CannotOpenError("/nowhere/pelmoru.dat"); });
    SetErrorReporter({});
    row("report of a file that cannot be opened", report, "ﾌｧｲﾙ /nowhere/pelmoru.dat は開けません.",
        "Cannot open file /nowhere/pelmoru.dat.");

    // A line on stderr: the preferences file that is not one.
    QTemporaryDir dir;
    const QString conf = dir.filePath(QStringLiteral("pelmoru.conf"));
    QFile file(conf);
    // The section header has no closing bracket, which is what makes the file malformed.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("[drop\neveryName=true\n") > 0);
    // Closed before Load() reads the file, because the bytes may still be in QFile's buffer until
    // then.
    file.close();
    QString problem;
    PreferencesStore(conf).Load(&problem);
    // Put together without the row helper, which takes fixed literals: both expected texts begin
    // with the path of this run's temporary folder.
    QTest::newRow("line on stderr") << problem
                                    << conf + QString::fromUtf8(" は INI ファイルではありません: 既定の設定を使います")
                                    << conf + QStringLiteral(" is not an INI file: using the default preferences");
}

void TestLanguage::texts()
{
    QFETCH(QString, shown);
    QFETCH(QString, japanese);
    QFETCH(QString, english);
    // For the button that opens the panel, a run in English compares with "Add..." and a run in
    // Japanese with "設定".
    QCOMPARE(shown, inEnglish() ? english : japanese);
}

// The texts are those of the run's own language, so a caption that is too long in one language
// shows up only in that language's run. The font travels with the row, since the width of a text
// depends on it.
void TestLanguage::textsFitTheirControls_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("room");

    TForm1 *form = m_form.get();
    const auto row = [](const char *name, const QWidget *control, const Shown &shown) {
        QTest::newRow(name) << shown.text << control->font() << shown.room;
    };
    row("EXE tab", form->PageControl1, tabText(form->PageControl1, 0));
    row("CLIP tab", form->PageControl1, tabText(form->PageControl1, 1));
    row("DOS tab", form->PageControl1, tabText(form->PageControl1, 2));
    // BitBtn4 and BitBtn5 are measured here although texts_data() does not compare their captions.
    // The rows are named after the objects, and Qt Test copies the name, so qPrintable's
    // short-lived buffer is enough.
    for (QPushButton *button :
         {form->BitBtn1, form->BitBtn3, form->BitBtn2, form->BitBtn4, form->BitBtn7, form->BitBtn5})
        row(qPrintable(button->objectName()), button, buttonText(button));
    row("Label1", form->Label1, Shown{form->Label1->text(), form->Label1->contentsRect().width()});
}

void TestLanguage::textsFitTheirControls()
{
    QFETCH(QString, text);
    QFETCH(QFont, font);
    QFETCH(int, room);
    // A text exactly as wide as its room passes: 60 pixels fit in 60 and fail in 59.
    const int width = QFontMetrics(font).horizontalAdvance(text);
    QVERIFY2(width <= room,
             qPrintable(QStringLiteral("\"%1\" is %2 pixels wide in a space of %3").arg(text).arg(width).arg(room)));
}

// Makes the main() that creates the QApplication behind qApp. The moc file is included because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
