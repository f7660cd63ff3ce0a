/*
 * Builds a fixed-size dialog of four text pages and an OK button. The constructor does all of it
 * once: it sets the colours, makes the button, then has addPage() join each page's list of lines
 * into one text field. The lists are translated at that moment and not looked up again, so the
 * translators have to be installed before the dialog is created. After that only setVisible() has
 * work to do, placing the dialog each time it goes from hidden to shown.
 */
#include "ui/help.h"

#include "ui/appfont.h"
#include "ui/language.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>

namespace {

// A page's text: one line per paragraph.
QStringList introText()
{
    // An empty QString() leaves a blank line in the field. Tdlg2::tr() lends these free functions
    // the dialog's translation context. Adjacent literals form a single string, and that whole
    // string is the key of its translation: a change to any piece of it leaves the line
    // untranslated until the translation is updated too.
    return {
        QString(),
        Tdlg2::tr("【名　         称】 pelmoru"),
        Tdlg2::tr("【登    録    名】 pelmoru"),
        Tdlg2::tr("【制 作   者 名】 pelmoru 開発チーム"),
        Tdlg2::tr("【ｿﾌﾄｳｪｱ 種別】 フリーソフトウェア"),
        QString(),
        Tdlg2::tr("＊＊  はじめに  ＊＊"),
        Tdlg2::tr("・ドラッグ＆ドロップでいろいろなことをするプログラムです。"),
        Tdlg2::tr("・モードは EXE、CLIP、DOS の３つです。"),
        Tdlg2::tr("・モードはページのタブをクリックして切り替えます。"),
        Tdlg2::tr("・ファイルマネージャと組み合わせて使うことを想定しているので、"
                  "ファイルマネージャを開く「Explorer」ボタンを用意しています"
                  "（動いているファイルマネージャ、なければ xdg-open）。"),
        Tdlg2::tr("・終了するには、右クリックでメニューを出し「終了」をクリックします。"),
        Tdlg2::tr("・「設定」メニューの「常に前面に表示する」で、常に最前面に表示します。"),
        Tdlg2::tr("・同じフォルダで２つ目を起動すると、新しいウィンドウは開かず、動いているウィンドウを前に出します。"),
        Tdlg2::tr("・Ctrl+V（Shift+Insert）で、ファイルマネージャでコピーしたファイルをドロップしたように扱います。"),
        Tdlg2::tr("・Ctrl+Tab、Ctrl+PgDn、Ctrl+PgUp でタブを切り替え、メニューキーか Shift+F10 でメニューを開きます。"),
        Tdlg2::tr("・コマンドライン: pelmoru [--exe | --clip | --dos] [名前...] "
                  "で、名前をそのタブにドロップしたように扱います。"),
        Tdlg2::tr(
            "・ドロップしたファイルはホールドされ、表示中のタブの絵からほかのウィンドウへドラッグして"
            "コピーできます。pelmoru --hold 名前... でもホールドでき、メニューの「ホールドを空にする」で忘れます。"),
        Tdlg2::tr(
            "・「設定」メニューの「ドロップを集める」で、ドロップするたびにホールドへ追加します（同じ名前は一度だけ）。"
            "「ドラッグしたら空にする」で、ドラッグして渡したものをホールドから外します。"
            "ドロップしたテキストやリンクもホールドされ、そのままドラッグできます。"),
        Tdlg2::tr(
            "・絵の隅の数をクリックする（メニューの「ホールドの一覧...」）と一覧が開きます。"
            "選んだものだけをドラッグしたり、「削除」（Delete キー）で外したり、「クリア」で空にしたりできます。"),
    };
}

QStringList exeText()
{
    // The first line is kept out of tr(), so it reads the same in every language.
    return {
        QStringLiteral("pelmoru"),
        Tdlg2::tr("＊＊  ＥＸＥ モードの説明  ＊＊"),
        Tdlg2::tr("・ファイルをドロップすると、そのファイルの拡張子に関連付けたプログラムで"
                  "ファイルを実行します。"),
        Tdlg2::tr("・この関連付けは pelmoru 独自のもので、システムの関連付けとは別です。"),
        Tdlg2::tr("・関連付けるには「設定」ボタンをクリックし、拡張子を入力してから、"
                  "関連付けるプログラムをドロップします。これで登録されます。"),
        Tdlg2::tr("・「戻る」ボタンで元の表示に戻ります。"),
        Tdlg2::tr("・拡張子は「.」を付けずに 3 文字までで入力します（txt など）。そうでないときは欄の横に"
                  "そう表示します。ドロップのあと、登録できたときはウィンドウの縁が緑に、"
                  "登録しなかったときは赤になり、ツールチップで内容を知らせます。"),
        Tdlg2::tr("・ポップアップメニューの「終了」を選ぶと終了します。"),
        Tdlg2::tr("・「設定」メニューの「ドロップしたすべてのファイルを処理する」を選ぶと、"
                  "最後のファイルだけでなく、ドロップしたすべてのファイルを実行します。"
                  "同じプログラムに関連付けたファイルは、まとめて一度に渡します。"),
        Tdlg2::tr("・ポップアップメニューの「設定」→「関連付けの一覧...」で関連付けを一覧表示し、"
                  "削除・変更・追加ができます。行にプログラムをドロップすると、そのプログラムに変わります。"),
        Tdlg2::tr("・関連付けるプログラムには、実行できるファイルのほか、アプリケーションの起動ファイル（.desktop）"
                  "も使えます。関連付けの一覧では、1～16 文字の拡張子（README.md の md など）も追加できます。"),
    };
}

QStringList clipText()
{
    return {
        QStringLiteral("pelmoru"),
        Tdlg2::tr("＊＊  CLIP モードの説明  ＊＊"),
        Tdlg2::tr("・ファイルをドロップすると、そのファイル名（フルパス）をクリップボードに"
                  "コピーします。"),
        Tdlg2::tr("・「Viewer」ボタンでクリップボードビューア（xclipboard）を起動します。"),
        Tdlg2::tr("・X11 では、コピーした名前が pelmoru の終了後もクリップボードに残るのは、"
                  "クリップボードマネージャが動いているときだけです。"),
        Tdlg2::tr("・コピーできなかったときは、ウィンドウの縁が赤くなり、理由を表示します。"),
        Tdlg2::tr("・ポップアップメニューの「終了」を選ぶと終了します。"),
        Tdlg2::tr("・「設定」メニューの「クリップボードの形式」で、名前のあとに改行（CR LF）を付けるか、"
                  "パスのみにするか、シェル用に引用するかを選べます。"
                  "すべてのファイルを処理するときは、すべての名前をコピーします。"),
    };
}

QStringList dosText()
{
    // The terminals and their order are written out as text here, not taken from the code that
    // opens one, so the two have to be kept in step by hand.
    return {
        QStringLiteral("pelmoru"),
        Tdlg2::tr("＊＊  DOS モードの説明    ＊＊"),
        Tdlg2::tr("・ファイルをドロップすると、そのファイルのあるフォルダをカレントディレクトリ"
                  "にして、端末を開きます（どの端末を開くかは次の２行のとおりです）。"),
        Tdlg2::tr("・「設定」メニューの「端末」で、PATH にある端末から使うものを選べます。「自動」では、環境変数 "
                  "TERMINAL が PATH にあるプログラムを指していればそれを最初に開きます。選んだ端末がなくなったときは"
                  "「自動」で選びます。"),
        Tdlg2::tr("・x-terminal-emulator がなければ、xdg-terminal-exec、デスクトップの端末（kgx、gnome-terminal、"
                  "konsole、xfce4-terminal、mate-terminal、qterminal、lxterminal、cosmic-term など）、kitty、"
                  "alacritty、foot、wezterm、ghostty、contour、tilix、terminator、sakura、urxvt、mlterm、"
                  "cool-retro-term、st、zutty、rio の順に探し、最後に xterm を使います。"),
        Tdlg2::tr("・ポップアップメニューの「終了」を選ぶと終了します。"),
    };
}

// A page of the tabs, named pageName, with its text in a field named memoName.
void addPage(QTabWidget *tabs, const char *pageName, const QString &caption, const char *memoName,
             const QStringList &lines)
{
    // Made without a parent: addTab() hands the page to the tab widget, which then owns it, and
    // the field goes with the page.
    auto *page = new QWidget;
    page->setObjectName(QLatin1String(pageName));
    tabs->addTab(page, caption);
    auto *memo = new QPlainTextEdit(page);
    memo->setObjectName(QLatin1String(memoName));
    // No layout is used. The field ends at 8 + 393 = 401 across and 8 + 201 = 209 down, which
    // leaves 16 and 32 pixels of the 417 by 241 tab widget for its frame and tab bar.
    memo->setGeometry(8, 8, 393, 201);
    // Tab leaves the field, so the keyboard reaches the OK button from every page.
    memo->setTabChangesFocus(true);
    memo->setPlainText(lines.join(QLatin1Char('\n')));
}

} // namespace

Tdlg2::Tdlg2(QWidget *parent)
    : QDialog(parent)
{
    // The pages' fields have the toolkit's edit menu.
    NeedToolkitTranslations();
    SetUpDialog(this, QStringLiteral("dlg2"), tr("pelmoru HELP"));
    // The children are placed by fixed coordinates, so the size must not change: the tabs end at
    // 16 + 417 = 433 of 439 across and 8 + 241 = 249 down, above the button, which runs from 258
    // to 282 of 290.
    setFixedSize(439, 290);

    // Black text, each colour set with the ground it is drawn on, so that
    // the text stays readable whatever the palette around it, a dark one
    // too.
    const QColor light(0xf0, 0xf0, 0xf0);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Window, light);
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::ButtonText, Qt::black);
    pal.setColor(QPalette::Button, light);
    // The copy changed above has no effect until it is set here; the child widgets then inherit
    // its colours.
    setPalette(pal);

    // The OK button, which bears the dialog's own name. Created first, so
    // it comes first in the tab order and has the focus.
    auto *dlg2 = new QPushButton(QStringLiteral("OK"), this);
    dlg2->setObjectName(QStringLiteral("dlg2"));
    dlg2->setGeometry(22, 258, 74, 24);
    // Return clicks the default button from the tabs, but within a page's field it types a new
    // line.
    dlg2->setDefault(true);
    connect(dlg2, &QPushButton::clicked, this, &QDialog::accept);

    auto *PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(16, 8, 417, 241);
    // The fields' names do not follow the order of the tabs: the first page holds Memo4, and Memo1
    // to Memo3 come after it.
    addPage(PageControl1, "TabSheet1", tr("はじめに"), "Memo4", introText());
    addPage(PageControl1, "TabSheet2", tr("EXE モード"), "Memo1", exeText());
    addPage(PageControl1, "TabSheet3", tr("CLIP モード"), "Memo2", clipText());
    addPage(PageControl1, "TabSheet4", tr("DOS モード"), "Memo3", dosText());

    setTabOrder(dlg2, PageControl1);
    // The dialog is still hidden, so this only marks the button as the one to get the focus once
    // the window becomes active.
    dlg2->setFocus();
}

// An already visible dialog is left where the user moved it, and without a known screen the
// position stays as it was. On an available area 1080 high that starts at 0, the client area's top
// goes to (1080 - 290) / 2 = 395.
void Tdlg2::setVisible(bool visible)
{
    // window() climbs to the top-level window if the parent is a widget inside one; without a
    // parent the dialog's own screen counts.
    const QWidget *owner = parentWidget() ? parentWidget()->window() : this;
    // The client area is centred; setting the geometry also keeps the
    // dialog from being placed over its parent, as dialogs are by default.
    if (visible && !isVisible() && owner->screen())
        setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), owner->screen()->availableGeometry()));
    QDialog::setVisible(visible);
}
