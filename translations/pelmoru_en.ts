<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja_JP">
<context>
    <name>AboutDialog</name>
    <message>
        <source>pelmoru について</source>
        <translation>About pelmoru</translation>
    </message>
    <message>
        <source>MIT ライセンスのフリーソフトウェアです。</source>
        <translation>Free software under the MIT licence.</translation>
    </message>
    <message>
        <source>関連付けの保存先</source>
        <translation>Associations saved in</translation>
    </message>
    <message>
        <source>問題の報告先</source>
        <translation>Report problems at</translation>
    </message>
    <message>
        <source>関連付けの保存先:</source>
        <translation>Associations saved in:</translation>
    </message>
    <message>
        <source>問題の報告先:</source>
        <translation>Report problems at:</translation>
    </message>
</context>
<context>
    <name>ApplicationChooser</name>
    <message>
        <source>アプリケーション(&amp;P)</source>
        <translation>A&amp;pplication</translation>
    </message>
    <message>
        <source>名前で絞り込む</source>
        <translation>Type to narrow by name</translation>
    </message>
    <message>
        <source>アプリケーションを読み込んでいます...</source>
        <translation>Reading the installed applications...</translation>
    </message>
    <message>
        <source>その他のプログラム(&amp;O)...</source>
        <translation>&amp;Other program...</translation>
    </message>
    <message>
        <source>選択</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>インストールされたアプリケーションは見つかりません</source>
        <translation>No installed applications were found</translation>
    </message>
</context>
<context>
    <name>AssociationsDialog</name>
    <message>
        <source>拡張子</source>
        <translation>Extension</translation>
    </message>
    <message>
        <source>プログラム</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>関連付けの一覧</source>
        <translation>Associations</translation>
    </message>
    <message>
        <source>拡張子(&amp;E)</source>
        <translation>&amp;Extension</translation>
    </message>
    <message>
        <source>追加(&amp;A)...</source>
        <translation>&amp;Add...</translation>
    </message>
    <message>
        <source>変更(&amp;C)...</source>
        <translation>&amp;Change...</translation>
    </message>
    <message>
        <source>削除(&amp;D)</source>
        <translation>&amp;Remove</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>%1 に関連付けるプログラム</source>
        <translation>Program to associate with %1</translation>
    </message>
    <message>
        <source>保存先:</source>
        <translation>Saved in:</translation>
    </message>
    <message>
        <source>関連付けの保存先</source>
        <translation>Associations saved in</translation>
    </message>
    <message>
        <source>末尾が %1 の名前を開きます</source>
        <translation>Opens names ending in %1</translation>
    </message>
    <message>
        <source>末尾が %1 か %2 の名前を開きます</source>
        <translation>Opens names ending in %1 or %2</translation>
    </message>
    <message>
        <source>拡張子が .%1 の名前を開きます（末尾 3 文字の関連付けが優先）</source>
        <translation>Opens names with the extension .%1 (a key of their last three characters comes first)</translation>
    </message>
    <message>
        <source>拡張子が .%1 か .%2 の名前を開きます（末尾 3 文字の関連付けが優先）</source>
        <translation>Opens names with the extension .%1 or .%2 (a key of their last three characters comes first)</translation>
    </message>
</context>
<context>
    <name>ClipboardRetry</name>
    <message>
        <source>クリップボードはウィンドウが前面に来たときに渡します</source>
        <translation>The clipboard is offered again when the window is next activated</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>ファイルやフォルダをドロップされたように扱います。このフォルダの pelmoru.dat を使う
pelmoru が動いていればそのウィンドウに渡し、なければ起動します。</source>
        <translation>Acts as if the files or folders were dropped. If a pelmoru using this
folder&apos;s pelmoru.dat runs, the names go to it; otherwise pelmoru starts.</translation>
    </message>
    <message>
        <source>EXE タブにドロップします (関連付けたプログラムで開く)</source>
        <translation>drop on EXE (open with the associated program)</translation>
    </message>
    <message>
        <source>CLIP タブにドロップします (パスをクリップボードにコピー)</source>
        <translation>drop on CLIP (copy the path to the clipboard)</translation>
    </message>
    <message>
        <source>DOS タブにドロップします (そのフォルダで端末を開く)</source>
        <translation>drop on DOS (open a terminal in the folder)</translation>
    </message>
    <message>
        <source>このヘルプを表示します</source>
        <translation>show this help</translation>
    </message>
    <message>
        <source>バージョンを表示します</source>
        <translation>show the version</translation>
    </message>
    <message>
        <source>ファイルかフォルダのパス、または file: URI</source>
        <translation>a path of a file or folder, or a file: URI</translation>
    </message>
    <message>
        <source>タブを指定しないときは表示中のタブにドロップします。</source>
        <translation>Without a tab option, the names are dropped on the current tab.</translation>
    </message>
    <message>
        <source>何もせずにホールドだけします (絵からドラッグできます)</source>
        <translation>hold the names only, to drag them from the picture</translation>
    </message>
    <message>
        <source>--hold はタブを選ぶオプションと一緒には使えません</source>
        <translation>--hold does not go with a tab option</translation>
    </message>
    <message>
        <source>--hold にはホールドする名前が要ります</source>
        <translation>--hold needs the names to hold</translation>
    </message>
    <message>
        <source>不明なオプション &apos;%1&apos;</source>
        <translation>unknown option &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--exe, --clip, --dos はどれか一つだけ指定できます</source>
        <translation>give only one of --exe, --clip, --dos</translation>
    </message>
    <message>
        <source>コマンドラインを読めません</source>
        <translation>cannot read the command line</translation>
    </message>
    <message>
        <source>空の名前はファイルを指していません</source>
        <translation>an empty name is not a file</translation>
    </message>
    <message>
        <source>&apos;%1&apos; はこのコンピュータのファイルを指していません</source>
        <translation>&apos;%1&apos; is not a local file</translation>
    </message>
    <message>
        <source>作業フォルダの名前がわからないので &apos;%1&apos; を探せません</source>
        <translation>cannot resolve &apos;%1&apos;: the current folder no longer exists</translation>
    </message>
    <message>
        <source>&apos;%1&apos; というファイルやフォルダはありません</source>
        <translation>there is no file or folder &apos;%1&apos;</translation>
    </message>
    <message>
        <source>このフォルダではなく ~/.config/pelmoru の pelmoru.dat を使います ($XDG_CONFIG_HOME/pelmoru)</source>
        <translation>use pelmoru.dat in ~/.config/pelmoru ($XDG_CONFIG_HOME/pelmoru), not this folder&apos;s</translation>
    </message>
    <message>
        <source>使い方: pelmoru [--user-table] [--exe | --clip | --dos | --hold] [NAME...]</source>
        <translation>Usage: pelmoru [--user-table] [--exe | --clip | --dos | --hold] [NAME...]</translation>
    </message>
</context>
<context>
    <name>DropMargin</name>
    <message>
        <source>フォルダ %1 で端末を開けません: %2</source>
        <translation>Cannot open a terminal in folder %1: %2</translation>
    </message>
    <message>
        <source>%1 を起動できません: %2</source>
        <translation>Cannot start %1: %2</translation>
    </message>
    <message>
        <source>%1 個のファイルは処理していません: 1 回のドロップで起動するのは %2 個までです</source>
        <translation>%1 files were left out: one drop starts at most %2</translation>
    </message>
    <message>
        <source>ドロップしたファイルを処理できません</source>
        <translation>The dropped files could not be handled</translation>
    </message>
</context>
<context>
    <name>ExtensionHint</name>
    <message>
        <source>「.」は不要</source>
        <translation>No “.”</translation>
    </message>
    <message>
        <source>拡張子は「.」を付けずに入力します。このままでは末尾が %1 の名前に登録します</source>
        <translation>Type the extension without the “.”. As it is, the program is registered for names ending in %1</translation>
    </message>
    <message>
        <source>3 文字まで</source>
        <translation>3 at most</translation>
    </message>
    <message>
        <source>拡張子は 3 文字までです。末尾が %1 の名前に登録します</source>
        <translation>An extension has at most 3 characters. The program is registered for names ending in %1</translation>
    </message>
</context>
<context>
    <name>HeldList</name>
    <message>
        <source>ホールドの一覧</source>
        <translation>Held Files</translation>
    </message>
    <message>
        <source>ホールド中のファイル</source>
        <translation>Held files</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>クリア</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <name>HeldNames</name>
    <message>
        <source>ホールド中のファイル: %1 件</source>
        <translation>Held files: %1</translation>
    </message>
    <message>
        <source>…ほか %1 件</source>
        <translation>…and %1 more</translation>
    </message>
</context>
<context>
    <name>LoginItem</name>
    <message>
        <source>ログイン時に起動する</source>
        <translation>Start at Login</translation>
    </message>
</context>
<context>
    <name>PreferencesMenu</name>
    <message>
        <source>ドロップしたすべてのファイルを処理する</source>
        <translation>Act on All Dropped Files</translation>
    </message>
    <message>
        <source>クリップボードの形式</source>
        <translation>Clipboard Format</translation>
    </message>
    <message>
        <source>パスと改行 (CR LF)</source>
        <translation>Path with CR LF</translation>
    </message>
    <message>
        <source>パスのみ</source>
        <translation>Path Only</translation>
    </message>
    <message>
        <source>シェル用に引用</source>
        <translation>Shell-Quoted Path</translation>
    </message>
    <message>
        <source>端末</source>
        <translation>Terminal</translation>
    </message>
    <message>
        <source>自動</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>ドロップを集める</source>
        <translation>Gather Drops</translation>
    </message>
    <message>
        <source>ドラッグしたら空にする</source>
        <translation>Clear After Dragging Out</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>pelmoru: セッションバスに接続できないので、同じ pelmoru.dat の pelmoru がほかに動いていても分かりません
</source>
        <translation>pelmoru: cannot connect to the session bus, so another pelmoru on the same pelmoru.dat cannot be found
</translation>
    </message>
    <message>
        <source>pelmoru: ほかの起動からの要求を受け付けられません
</source>
        <translation>pelmoru: cannot accept requests from other instances
</translation>
    </message>
    <message>
        <source>pelmoru: このフォルダで動いている pelmoru が要求を受け付けません
</source>
        <translation>pelmoru: the pelmoru running in this folder does not accept the request
</translation>
    </message>
    <message>
        <source>pelmoru: 名前が長すぎて、このフォルダで動いている pelmoru に渡せません
</source>
        <translation>pelmoru: the names are too long to hand to the pelmoru running in this folder
</translation>
    </message>
    <message>
        <source>pelmoru: このフォルダで動いている pelmoru が応答しません
</source>
        <translation>pelmoru: the pelmoru running in this folder does not answer
</translation>
    </message>
</context>
<context>
    <name>Stderr</name>
    <message>
        <source>%1 を読めません: 既定の設定を使います</source>
        <translation>cannot read %1: using the default preferences</translation>
    </message>
    <message>
        <source>%1 は INI ファイルではありません: 既定の設定を使います</source>
        <translation>%1 is not an INI file: using the default preferences</translation>
    </message>
    <message>
        <source>%1: %2 の値が不明です: 既定値を使います</source>
        <translation>%1: unknown value of %2: using its default</translation>
    </message>
    <message>
        <source>%1 を読めません: 設定は保存されません</source>
        <translation>cannot read %1: the preferences are not saved</translation>
    </message>
    <message>
        <source>%1 に書き込めません: 設定は保存されません</source>
        <translation>cannot write %1: the preferences are not saved</translation>
    </message>
    <message>
        <source>%1 で端末を開けません: %2</source>
        <translation>cannot open a terminal in %1: %2</translation>
    </message>
    <message>
        <source>%1 を起動できません: %2</source>
        <translation>cannot start %1: %2</translation>
    </message>
    <message>
        <source>ドロップした名前のうち %1 個を処理しません: 一度のドロップで起動するのは %2 個までです</source>
        <translation>%1 dropped names left out: one drop starts at most %2 programs</translation>
    </message>
    <message>
        <source>ドロップした名前のうち %1 個を処理しません: 一度のドロップで開く端末は %2 個までです</source>
        <translation>%1 dropped names left out: one drop opens at most %2 terminals</translation>
    </message>
    <message>
        <source>%1 バイトのドロップは受け付けません: 一度のドロップは %2 バイトまでです</source>
        <translation>a drop of %1 bytes is refused: at most %2 bytes a drop</translation>
    </message>
    <message>
        <source>X ディスプレイに接続できません: DISPLAY が設定されていません</source>
        <translation>no X display is reachable: DISPLAY is not set</translation>
    </message>
    <message>
        <source>DISPLAY=%1 の X ディスプレイに接続できません</source>
        <translation>no X display is reachable at DISPLAY=%1</translation>
    </message>
    <message>
        <source>Wayland では、ウィンドウの位置と常に前面に表示するかどうかはコンポジタが決めます。QT_QPA_PLATFORM=xcb で XWayland を通して動かすと、どちらも pelmoru が決めます</source>
        <translation>on Wayland the compositor decides where the window goes and whether it stays on top; QT_QPA_PLATFORM=xcb runs pelmoru through XWayland, where it does both</translation>
    </message>
    <message>
        <source>%1 は INI ファイルではありません: %2 に残して置き換えます</source>
        <translation>%1 is not an INI file: keeping it as %2 and writing a new one</translation>
    </message>
    <message>
        <source>選んだ端末 %1 が見つかりません: 自動で選びます</source>
        <translation>Cannot find the chosen terminal %1: choosing one automatically</translation>
    </message>
    <message>
        <source>不正な応答</source>
        <translation>an invalid answer</translation>
    </message>
    <message>
        <source>ドキュメントポータルでドラッグのファイルを渡せません: %1</source>
        <translation>cannot hand the drag&apos;s files over through the document portal: %1</translation>
    </message>
    <message>
        <source>ドキュメントポータルがドラッグのファイルを受け取りません: %1</source>
        <translation>the document portal does not take the drag&apos;s files: %1</translation>
    </message>
    <message>
        <source>ドロップのファイル転送キーが正しくありません</source>
        <translation>the drop&apos;s file transfer key is not valid</translation>
    </message>
    <message>
        <source>ドロップのファイル転送に使うセッションバスがありません</source>
        <translation>no session bus for the drop&apos;s file transfer</translation>
    </message>
    <message>
        <source>ドキュメントポータルからドロップのファイルを受け取れません: %1</source>
        <translation>cannot get the dropped files from the document portal: %1</translation>
    </message>
    <message>
        <source>ドキュメントポータルが答えません: 名前をそのまま使います: %1</source>
        <translation>the document portal does not answer: using the names as given: %1</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>設定</source>
        <comment>opens the registration panel</comment>
        <translation>Add...</translation>
    </message>
    <message>
        <source>拡張子</source>
        <translation>Ext.</translation>
    </message>
    <message>
        <source>戻る</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>設定</source>
        <comment>menu</comment>
        <translation>Settings</translation>
    </message>
    <message>
        <source>常に前面に表示する</source>
        <translation>Always on Top</translation>
    </message>
    <message>
        <source>常に前面に表示しない</source>
        <translation>Not Always on Top</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>ホールドを空にする</source>
        <translation>Clear Held Files</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>モード</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>EXE: 関連付けたプログラムで開く</source>
        <translation>EXE: open with the associated program</translation>
    </message>
    <message>
        <source>CLIP: パスをクリップボードにコピー</source>
        <translation>CLIP: copy the path to the clipboard</translation>
    </message>
    <message>
        <source>DOS: フォルダで端末を開く</source>
        <translation>DOS: open a terminal in the folder</translation>
    </message>
    <message>
        <source>EXE の絵</source>
        <translation>EXE picture</translation>
    </message>
    <message>
        <source>ドロップしたファイルを関連付けたプログラムで開きます</source>
        <translation>Opens the dropped file with the associated program</translation>
    </message>
    <message>
        <source>CLIP の絵</source>
        <translation>CLIP picture</translation>
    </message>
    <message>
        <source>ドロップしたファイルのパスをクリップボードにコピーします</source>
        <translation>Copies the dropped file&apos;s path to the clipboard</translation>
    </message>
    <message>
        <source>DOS の絵</source>
        <translation>DOS picture</translation>
    </message>
    <message>
        <source>ドロップしたファイルのフォルダで端末を開きます。クリックすると起動したフォルダを開きます</source>
        <translation>Opens a terminal in the dropped file&apos;s folder. Click to open the start folder</translation>
    </message>
    <message>
        <source>Explorer</source>
        <translation>Explorer</translation>
    </message>
    <message>
        <source>起動したフォルダをファイルマネージャで開きます</source>
        <translation>Opens the start folder in the file manager</translation>
    </message>
    <message>
        <source>Viewer</source>
        <translation>Viewer</translation>
    </message>
    <message>
        <source>クリップボードビューアを起動します</source>
        <translation>Starts the clipboard viewer</translation>
    </message>
    <message>
        <source>拡張子にプログラムを関連付けます</source>
        <translation>Associates a program with an extension</translation>
    </message>
    <message>
        <source>関連付けの設定</source>
        <translation>Association settings</translation>
    </message>
    <message>
        <source>3 文字までの拡張子を入力して、プログラムをドロップします</source>
        <translation>Type an extension of up to 3 characters, then drop the program</translation>
    </message>
    <message>
        <source>関連付けをせずに閉じます</source>
        <translation>Closes without associating</translation>
    </message>
    <message>
        <source>メニュー</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>関連付けの一覧...</source>
        <translation>File Associations...</translation>
    </message>
    <message>
        <source>pelmoru について</source>
        <translation>About pelmoru</translation>
    </message>
    <message>
        <source>ドロップしたファイルのフォルダで端末を開きます</source>
        <translation>Opens a terminal in the dropped file&apos;s folder</translation>
    </message>
    <message>
        <source>pelmoru.dat のあるフォルダをファイルマネージャで開きます</source>
        <translation>Shows the folder of pelmoru.dat in the file manager</translation>
    </message>
    <message>
        <source>拡張子を入力して、関連付けるプログラムをドロップします</source>
        <translation>Type an extension, then drop the program to open it with</translation>
    </message>
    <message>
        <source>%1 を登録しました: 末尾が %2 の名前を開きます</source>
        <translation>Registered %1: it opens names ending in %2</translation>
    </message>
    <message>
        <source>拡張子が空なので登録していません</source>
        <translation>Nothing registered: the extension is empty</translation>
    </message>
    <message>
        <source>ホールドの一覧...</source>
        <translation>Held Files...</translation>
    </message>
</context>
<context>
    <name>Tdlg2</name>
    <message>
        <source>【名&#x3000;         称】 pelmoru</source>
        <translation>[Name]	pelmoru</translation>
    </message>
    <message>
        <source>【登    録    名】 pelmoru</source>
        <translation>[File name]	pelmoru</translation>
    </message>
    <message>
        <source>【制 作   者 名】 pelmoru 開発チーム</source>
        <translation>[Author]	pelmoru development team</translation>
    </message>
    <message>
        <source>【ｿﾌﾄｳｪｱ 種別】 フリーソフトウェア</source>
        <translation>[License]	MIT License</translation>
    </message>
    <message>
        <source>＊＊  はじめに  ＊＊</source>
        <translation>**  Introduction  **</translation>
    </message>
    <message>
        <source>・ドラッグ＆ドロップでいろいろなことをするプログラムです。</source>
        <translation>- A program that does various things with drag and drop.</translation>
    </message>
    <message>
        <source>・モードは EXE、CLIP、DOS の３つです。</source>
        <translation>- It has three modes: EXE, CLIP and DOS.</translation>
    </message>
    <message>
        <source>・モードはページのタブをクリックして切り替えます。</source>
        <translation>- Click a page&apos;s tab to switch modes.</translation>
    </message>
    <message>
        <source>・ファイルマネージャと組み合わせて使うことを想定しているので、ファイルマネージャを開く「Explorer」ボタンを用意しています（動いているファイルマネージャ、なければ xdg-open）。</source>
        <translation>- It is meant to be used together with a file manager, so the &quot;Explorer&quot; button opens the folder in the file manager (the one running in your session, or else xdg-open).</translation>
    </message>
    <message>
        <source>・終了するには、右クリックでメニューを出し「終了」をクリックします。</source>
        <translation>- To quit, right-click to open the menu and click &quot;Quit&quot;.</translation>
    </message>
    <message>
        <source>・「設定」メニューの「常に前面に表示する」で、常に最前面に表示します。</source>
        <translation>- &quot;Always on Top&quot; in the &quot;Settings&quot; menu keeps the window above all others.</translation>
    </message>
    <message>
        <source>＊＊  ＥＸＥ モードの説明  ＊＊</source>
        <translation>**  EXE mode  **</translation>
    </message>
    <message>
        <source>・ファイルをドロップすると、そのファイルの拡張子に関連付けたプログラムでファイルを実行します。</source>
        <translation>- Drop a file to open it with the program associated with its extension.</translation>
    </message>
    <message>
        <source>・この関連付けは pelmoru 独自のもので、システムの関連付けとは別です。</source>
        <translation>- These associations are pelmoru&apos;s own, separate from the desktop&apos;s file associations.</translation>
    </message>
    <message>
        <source>・関連付けるには「設定」ボタンをクリックし、拡張子を入力してから、関連付けるプログラムをドロップします。これで登録されます。</source>
        <translation>- To associate, click the &quot;Add...&quot; button, type the extension, then drop the program onto the window. That registers it.</translation>
    </message>
    <message>
        <source>・「戻る」ボタンで元の表示に戻ります。</source>
        <translation>- The &quot;Back&quot; button returns to the normal view.</translation>
    </message>
    <message>
        <source>・ポップアップメニューの「終了」を選ぶと終了します。</source>
        <translation>- Choose &quot;Quit&quot; in the pop-up menu to quit.</translation>
    </message>
    <message>
        <source>＊＊  CLIP モードの説明  ＊＊</source>
        <translation>**  CLIP mode  **</translation>
    </message>
    <message>
        <source>・ファイルをドロップすると、そのファイル名（フルパス）をクリップボードにコピーします。</source>
        <translation>- Drop a file to copy its name (full path) to the clipboard.</translation>
    </message>
    <message>
        <source>・「Viewer」ボタンでクリップボードビューア（xclipboard）を起動します。</source>
        <translation>- The &quot;Viewer&quot; button starts the clipboard viewer (xclipboard).</translation>
    </message>
    <message>
        <source>・X11 では、コピーした名前が pelmoru の終了後もクリップボードに残るのは、クリップボードマネージャが動いているときだけです。</source>
        <translation>- On X11, a copied name stays on the clipboard after pelmoru exits only while a clipboard manager runs.</translation>
    </message>
    <message>
        <source>＊＊  DOS モードの説明    ＊＊</source>
        <translation>**  DOS mode  **</translation>
    </message>
    <message>
        <source>・ファイルをドロップすると、そのファイルのあるフォルダをカレントディレクトリにして、端末を開きます（どの端末を開くかは次の２行のとおりです）。</source>
        <translation>- Drop a file to open a terminal in the folder that holds it (which terminal opens, the next two lines say).</translation>
    </message>
    <message>
        <source>pelmoru HELP</source>
        <translation>pelmoru Help</translation>
    </message>
    <message>
        <source>はじめに</source>
        <translation>Introduction</translation>
    </message>
    <message>
        <source>EXE モード</source>
        <translation>EXE Mode</translation>
    </message>
    <message>
        <source>CLIP モード</source>
        <translation>CLIP Mode</translation>
    </message>
    <message>
        <source>DOS モード</source>
        <translation>DOS Mode</translation>
    </message>
    <message>
        <source>・同じフォルダで２つ目を起動すると、新しいウィンドウは開かず、動いているウィンドウを前に出します。</source>
        <translation>- A second start in the same folder opens no new window: it brings the running one forward.</translation>
    </message>
    <message>
        <source>・Ctrl+V（Shift+Insert）で、ファイルマネージャでコピーしたファイルをドロップしたように扱います。</source>
        <translation>- Ctrl+V (Shift+Insert) acts on files copied in the file manager as if they were dropped.</translation>
    </message>
    <message>
        <source>・Ctrl+Tab、Ctrl+PgDn、Ctrl+PgUp でタブを切り替え、メニューキーか Shift+F10 でメニューを開きます。</source>
        <translation>- Ctrl+Tab, Ctrl+PgDn and Ctrl+PgUp change tabs; the Menu key or Shift+F10 opens the menu.</translation>
    </message>
    <message>
        <source>・コマンドライン: pelmoru [--exe | --clip | --dos] [名前...] で、名前をそのタブにドロップしたように扱います。</source>
        <translation>- Command line: pelmoru [--exe | --clip | --dos] [NAME...] acts on the names as if they were dropped on that tab.</translation>
    </message>
    <message>
        <source>・「設定」メニューの「ドロップしたすべてのファイルを処理する」を選ぶと、最後のファイルだけでなく、ドロップしたすべてのファイルを実行します。同じプログラムに関連付けたファイルは、まとめて一度に渡します。</source>
        <translation>- With &quot;Act on All Dropped Files&quot; in the &quot;Settings&quot; menu, every dropped file is opened, not only the last; files associated with the same program are passed to it together.</translation>
    </message>
    <message>
        <source>・ポップアップメニューの「設定」→「関連付けの一覧...」で関連付けを一覧表示し、削除・変更・追加ができます。行にプログラムをドロップすると、そのプログラムに変わります。</source>
        <translation>- &quot;Settings&quot; › &quot;File Associations...&quot; in the pop-up menu lists the associations, where you can remove, change and add them; dropping a program on a row changes it to that program.</translation>
    </message>
    <message>
        <source>・関連付けるプログラムには、実行できるファイルのほか、アプリケーションの起動ファイル（.desktop）も使えます。関連付けの一覧では、1～16 文字の拡張子（README.md の md など）も追加できます。</source>
        <translation>- The program may be an executable file or an application launcher (.desktop). In the association list, extensions of 1 to 16 characters (such as md for README.md) can be added too.</translation>
    </message>
    <message>
        <source>・「設定」メニューの「クリップボードの形式」で、名前のあとに改行（CR LF）を付けるか、パスのみにするか、シェル用に引用するかを選べます。すべてのファイルを処理するときは、すべての名前をコピーします。</source>
        <translation>- &quot;Clipboard Format&quot; in the &quot;Settings&quot; menu chooses what is copied: the path followed by CR LF, the path alone, or the path quoted for the shell. When every dropped file is acted on, every name is copied.</translation>
    </message>
    <message>
        <source>・ドロップしたファイルはホールドされ、表示中のタブの絵からほかのウィンドウへドラッグしてコピーできます。pelmoru --hold 名前... でもホールドでき、メニューの「ホールドを空にする」で忘れます。</source>
        <translation>- Dropped files are held: drag them from the picture of the tab showing into another window to copy them there. pelmoru --hold NAME... holds files too; &quot;Clear Held Files&quot; in the menu forgets them.</translation>
    </message>
    <message>
        <source>・「設定」メニューの「端末」で、PATH にある端末から使うものを選べます。「自動」では、環境変数 TERMINAL が PATH にあるプログラムを指していればそれを最初に開きます。選んだ端末がなくなったときは「自動」で選びます。</source>
        <translation>- &quot;Terminal&quot; in the &quot;Settings&quot; menu chooses one of the terminals found on PATH. With &quot;Automatic&quot;, the program named by the TERMINAL environment variable opens first when it is on PATH. When the chosen terminal is gone, pelmoru chooses one automatically.</translation>
    </message>
    <message>
        <source>・x-terminal-emulator がなければ、xdg-terminal-exec、デスクトップの端末（kgx、gnome-terminal、konsole、xfce4-terminal、mate-terminal、qterminal、lxterminal、cosmic-term など）、kitty、alacritty、foot、wezterm、ghostty、contour、tilix、terminator、sakura、urxvt、mlterm、cool-retro-term、st、zutty、rio の順に探し、最後に xterm を使います。</source>
        <translation>- Without x-terminal-emulator, pelmoru looks for xdg-terminal-exec, the desktop&apos;s terminal (kgx, gnome-terminal, konsole, xfce4-terminal, mate-terminal, qterminal, lxterminal, cosmic-term...), kitty, alacritty, foot, wezterm, ghostty, contour, tilix, terminator, sakura, urxvt, mlterm, cool-retro-term, st, zutty and rio in that order, and uses xterm last.</translation>
    </message>
    <message>
        <source>・拡張子は「.」を付けずに 3 文字までで入力します（txt など）。そうでないときは欄の横にそう表示します。ドロップのあと、登録できたときはウィンドウの縁が緑に、登録しなかったときは赤になり、ツールチップで内容を知らせます。</source>
        <translation>- Type the extension without the “.”, in at most 3 characters (txt, say); otherwise a word beside the field says so. After the drop the window&apos;s margin turns green when the program is registered, red when nothing is; its tooltip says what.</translation>
    </message>
    <message>
        <source>・コピーできなかったときは、ウィンドウの縁が赤くなり、理由を表示します。</source>
        <translation>- When the name cannot be copied, the window&apos;s margin turns red and the reason is shown.</translation>
    </message>
    <message>
        <source>・「設定」メニューの「ドロップを集める」で、ドロップするたびにホールドへ追加します（同じ名前は一度だけ）。「ドラッグしたら空にする」で、ドラッグして渡したものをホールドから外します。ドロップしたテキストやリンクもホールドされ、そのままドラッグできます。</source>
        <translation>- &quot;Gather Drops&quot; in the settings menu adds each drop to the held files (each name once); &quot;Clear After Dragging Out&quot; takes what a drag handed over off the shelf. Dropped texts and links are held too, and drag out as they came.</translation>
    </message>
    <message>
        <source>・絵の隅の数をクリックする（メニューの「ホールドの一覧...」）と一覧が開きます。選んだものだけをドラッグしたり、「削除」（Delete キー）で外したり、「クリア」で空にしたりできます。</source>
        <translation>- A click on the count in the picture&apos;s corner (or &quot;Held Files...&quot; in the menu) opens their list: drag only the ones you pick, take them off with &quot;Remove&quot; (the Delete key), or empty it with &quot;Clear&quot;.</translation>
    </message>
</context>
<context>
    <name>UserError</name>
    <message>
        <source>改行を含むファイル名は登録できません</source>
        <translation>A file name with a line break cannot be registered</translation>
    </message>
    <message>
        <source>%1 は実行できるファイルでもアプリケーションの起動ファイル (.desktop) でもないので、登録しませんでした</source>
        <translation>%1 is neither an executable file nor an application launcher (.desktop), so it was not registered</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ %1 は開けません</source>
        <translation>Cannot open file %1</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ %1 を作成できません</source>
        <translation>Cannot save %1</translation>
    </message>
    <message>
        <source>ｽﾄﾘｰﾑへの書き込みｴﾗｰ</source>
        <translation>Cannot write the settings file</translation>
    </message>
    <message>
        <source>文字列の大きさが ﾒﾓ の制限を越えました</source>
        <translation>The settings file would grow past 16 MiB</translation>
    </message>
    <message>
        <source>&apos;%1&apos; は整数ではありません</source>
        <translation>&apos;%1&apos; is not an integer</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ名をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰできません</source>
        <translation>Cannot copy the file name to the clipboard</translation>
    </message>
    <message>
        <source>pelmoru.dat が大きさの制限に達しているため、ウィンドウの位置は前のまま保存します</source>
        <translation>pelmoru.dat is at its size limit: it is saved with the window&apos;s old place</translation>
    </message>
    <message>
        <source>%1 は名前に使えない文字を含むので、ログイン時に起動できません</source>
        <translation>%1 holds a character a login entry cannot hold, so pelmoru cannot start at login from there</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ %1 に書き込めません: %2</source>
        <translation>Cannot write the file %1: %2</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ %1 を削除できません: %2</source>
        <translation>Cannot remove the file %1: %2</translation>
    </message>
    <message>
        <source>フォルダ %1 を作れません: %2</source>
        <translation>Cannot make the folder %1: %2</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ %1 は 16 MiB を越えているので読めません</source>
        <translation>The settings file %1 is larger than 16 MiB and cannot be read</translation>
    </message>
    <message>
        <source>%1 を登録しませんでした: プログラム %2 が見つかりません</source>
        <translation>%1 was not registered: the program %2 was not found</translation>
    </message>
    <message>
        <source>「DATA END」は表の終わりを示す行なので、拡張子として登録できません</source>
        <translation>&quot;DATA END&quot; is the line that ends the table, so it cannot be registered as an extension</translation>
    </message>
    <message>
        <source>ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰできません: X ｻｰﾊﾞｰが拒否しました</source>
        <translation>Cannot copy to the clipboard: the X server refused</translation>
    </message>
</context>
</TS>
