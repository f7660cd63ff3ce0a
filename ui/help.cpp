#include "ui/help.h"

#include "ui/appfont.h"
#include "ui/language.h"

#include <QFont>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QTabWidget>

namespace {

// A page's text: one line per paragraph.
QString joinLines(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

QString introText()
{
    return joinLines({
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
    });
}

QString exeText()
{
    return joinLines({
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
    });
}

QString clipText()
{
    return joinLines({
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
    });
}

QString dosText()
{
    return joinLines({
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
    });
}

QWidget *addPage(QTabWidget *tabs, const char *name, const QString &caption)
{
    auto *page = new QWidget;
    page->setObjectName(QLatin1String(name));
    tabs->addTab(page, caption);
    return page;
}

QPlainTextEdit *addMemo(QWidget *page, const char *name, const QString &text)
{
    auto *memo = new QPlainTextEdit(page);
    memo->setObjectName(QLatin1String(name));
    memo->setGeometry(8, 8, 393, 201);
    // Tab leaves the field, so the keyboard reaches the OK button from every page.
    memo->setTabChangesFocus(true);
    memo->setPlainText(text);
    return memo;
}

} // namespace

Tdlg2::Tdlg2(QWidget *parent)
    : QDialog(parent)
{
    // The pages' fields have the toolkit's edit menu.
    NeedToolkitTranslations();
    setObjectName(QStringLiteral("dlg2"));
    setWindowTitle(tr("pelmoru HELP"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(439, 290);

    setFont(AppFont());
    // Black text, each colour set with the ground it is drawn on, so that
    // the text stays readable whatever the palette around it, a dark one
    // too.
    struct Pair
    {
        QPalette::ColorRole text;
        QPalette::ColorRole ground;
        QColor groundColour;
    };
    const QColor light(0xf0, 0xf0, 0xf0);
    QPalette pal = palette();
    for (const Pair &pair :
         {Pair{QPalette::WindowText, QPalette::Window, light}, Pair{QPalette::Text, QPalette::Base, Qt::white},
          Pair{QPalette::ButtonText, QPalette::Button, light}}) {
        pal.setColor(pair.text, Qt::black);
        pal.setColor(pair.ground, pair.groundColour);
    }
    setPalette(pal);

    // Created first, so it comes first in the tab order and has the focus.
    dlg2 = new QPushButton(QStringLiteral("OK"), this);
    dlg2->setObjectName(QStringLiteral("dlg2"));
    dlg2->setGeometry(22, 258, 74, 24);
    dlg2->setDefault(true);
    connect(dlg2, &QPushButton::clicked, this, &QDialog::accept);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(16, 8, 417, 241);
    TabSheet1 = addPage(PageControl1, "TabSheet1", tr("はじめに"));
    TabSheet2 = addPage(PageControl1, "TabSheet2", tr("EXE モード"));
    TabSheet3 = addPage(PageControl1, "TabSheet3", tr("CLIP モード"));
    TabSheet4 = addPage(PageControl1, "TabSheet4", tr("DOS モード"));
    Memo4 = addMemo(TabSheet1, "Memo4", introText());
    Memo1 = addMemo(TabSheet2, "Memo1", exeText());
    Memo2 = addMemo(TabSheet3, "Memo2", clipText());
    Memo3 = addMemo(TabSheet4, "Memo3", dosText());
    PageControl1->setCurrentWidget(TabSheet1);

    setTabOrder(dlg2, PageControl1);
    dlg2->setFocus();
}

void Tdlg2::setVisible(bool visible)
{
    if (visible && !isVisible())
        centreOnScreen();
    QDialog::setVisible(visible);
}

void Tdlg2::centreOnScreen()
{
    const QWidget *owner = parentWidget() ? parentWidget()->window() : this;
    const QScreen *screen = owner->screen();
    if (!screen)
        return;
    // The client area is centred; setting the geometry also keeps the
    // dialog from being placed over its parent, as dialogs are by default.
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
}
