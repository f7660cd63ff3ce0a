<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja_JP">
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
        <translation>Without a tab option the names drop on the tab showing.</translation>
    </message>
    <message>
        <source>使い方: pelmoru [--exe | --clip | --dos | --hold] [NAME...]</source>
        <translation>Usage: pelmoru [--exe | --clip | --dos | --hold] [NAME...]</translation>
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
        <translation>an empty name names no file</translation>
    </message>
    <message>
        <source>&apos;%1&apos; はこのコンピュータのファイルを指していません</source>
        <translation>&apos;%1&apos; names no file on this computer</translation>
    </message>
    <message>
        <source>作業フォルダの名前がわからないので &apos;%1&apos; を探せません</source>
        <translation>cannot find &apos;%1&apos;: the current folder has no name</translation>
    </message>
    <message>
        <source>&apos;%1&apos; というファイルやフォルダはありません</source>
        <translation>there is no file or folder &apos;%1&apos;</translation>
    </message>
</context>
<context>
    <name>InstanceChannel</name>
    <message>
        <source>pelmoru: 起動どうしをつなぐ自分だけのフォルダがないので、同じ pelmoru.dat の pelmoru がほかに動いていても分かりません
</source>
        <translation>pelmoru: no folder of this user&apos;s alone joins the starts, so another pelmoru on the same pelmoru.dat cannot be found
</translation>
    </message>
    <message>
        <source>pelmoru: ほかの起動からの要求を受け付けられません
</source>
        <translation>pelmoru: cannot take requests from other starts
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
</context>
<context>
    <name>PreferencesMenu</name>
    <message>
        <source>ドロップしたすべてのファイルを処理する</source>
        <translation>Act on every dropped file</translation>
    </message>
    <message>
        <source>クリップボードの形式</source>
        <translation>Clipboard format</translation>
    </message>
    <message>
        <source>パスと改行 (CR LF)</source>
        <translation>Path and line end (CR LF)</translation>
    </message>
    <message>
        <source>パスのみ</source>
        <translation>Path only</translation>
    </message>
    <message>
        <source>シェル用に引用</source>
        <translation>Quoted for the shell</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>設定</source>
        <comment>opens the registration panel</comment>
        <translation>Set</translation>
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
        <translation>Always on top</translation>
    </message>
    <message>
        <source>常に前面に表示しない</source>
        <translation>Not on top</translation>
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
        <translation>Exit</translation>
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
        <source>設定</source>
        <translation>Settings</translation>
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
        <translation>Associations...</translation>
    </message>
</context>
<context>
    <name>Tdlg2</name>
    <message>
        <source>【名&#x3000;         称】 pelmoru</source>
        <translation>[Name]          pelmoru</translation>
    </message>
    <message>
        <source>【登    録    名】 pelmoru</source>
        <translation>[Registered]  pelmoru</translation>
    </message>
    <message>
        <source>【制 作   者 名】 pelmoru 開発チーム</source>
        <translation>[Author]      pelmoru development team</translation>
    </message>
    <message>
        <source>【ｿﾌﾄｳｪｱ 種別】 フリーソフトウェア</source>
        <translation>[Kind]           Free software</translation>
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
        <source>・ファイルマネージャと組み合わせて使うことを想定しているので、ファイルマネージャ（xdg-open）を開く「Explorer」ボタンを用意しています。</source>
        <translation>- It is meant to be used together with a file manager, so the &quot;Explorer&quot; button opens the file manager (xdg-open).</translation>
    </message>
    <message>
        <source>・終了するには、右クリックでメニューを出し「終了」をクリックします。</source>
        <translation>- To exit, right-click to open the menu and click &quot;Exit&quot;.</translation>
    </message>
    <message>
        <source>・「設定」メニューの「常に前面に表示する」で、常に最前面に表示します。</source>
        <translation>- &quot;Always on top&quot; in the &quot;Settings&quot; menu keeps the window above all others.</translation>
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
        <translation>- These associations are pelmoru&apos;s own, apart from the system&apos;s.</translation>
    </message>
    <message>
        <source>・関連付けるには「設定」ボタンをクリックし、拡張子を入力してから、関連付けるプログラムをドロップします。これで登録されます。</source>
        <translation>- To associate, click the &quot;Set&quot; button, type the extension, then drop the program onto the window. That registers it.</translation>
    </message>
    <message>
        <source>・「戻る」ボタンで元の表示に戻ります。</source>
        <translation>- The &quot;Back&quot; button returns to the normal view.</translation>
    </message>
    <message>
        <source>・ポップアップメニューの「終了」を選ぶと終了します。</source>
        <translation>- Choose &quot;Exit&quot; in the pop-up menu to exit.</translation>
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
        <source>・ファイルをドロップすると、そのファイルのあるフォルダをカレントディレクトリにして、端末（x-terminal-emulator、なければ xterm）を開きます。</source>
        <translation>- Drop a file to open a terminal (x-terminal-emulator, else xterm) in the folder that holds it.</translation>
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
        <translation>EXE mode</translation>
    </message>
    <message>
        <source>CLIP モード</source>
        <translation>CLIP mode</translation>
    </message>
    <message>
        <source>DOS モード</source>
        <translation>DOS mode</translation>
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
        <source>・x-terminal-emulator がなければ、xdg-terminal-exec、デスクトップの端末（kgx、gnome-terminal、konsole、xfce4-terminal、mate-terminal、qterminal、lxterminal など）、kitty、alacritty、foot、wezterm、tilix、terminator、urxvt の順に探し、最後に xterm を使います。</source>
        <translation>- Without x-terminal-emulator, pelmoru looks for xdg-terminal-exec, the desktop&apos;s terminal (kgx, gnome-terminal, konsole, xfce4-terminal, mate-terminal, qterminal, lxterminal...), kitty, alacritty, foot, wezterm, tilix, terminator and urxvt in that order, and uses xterm last.</translation>
    </message>
    <message>
        <source>・「設定」メニューの「ドロップしたすべてのファイルを処理する」を選ぶと、最後のファイルだけでなく、ドロップしたすべてのファイルを実行します。同じプログラムに関連付けたファイルは、まとめて一度に渡します。</source>
        <translation>- With &quot;Act on every dropped file&quot; in the &quot;Settings&quot; menu, every dropped file is opened, not only the last; files associated with the same program are handed to it in one start.</translation>
    </message>
    <message>
        <source>・ポップアップメニューの「設定」→「関連付けの一覧...」で関連付けを一覧表示し、削除・変更・追加ができます。行にプログラムをドロップすると、そのプログラムに変わります。</source>
        <translation>- &quot;Settings&quot; › &quot;Associations...&quot; in the pop-up menu lists the associations, where you can remove, change and add them; dropping a program on a row changes it to that program.</translation>
    </message>
    <message>
        <source>・「設定」メニューの「クリップボードの形式」で、名前のあとに改行（CR LF）を付けるか、パスのみにするか、シェル用に引用するかを選べます。すべてのファイルを処理するときは、すべての名前をコピーします。</source>
        <translation>- &quot;Clipboard format&quot; in the &quot;Settings&quot; menu chooses the name followed by a line end (CR LF), the path only, or the name quoted for the shell. When every dropped file is acted on, every name is copied.</translation>
    </message>
</context>
<context>
    <name>UserError</name>
    <message>
        <source>改行を含むファイル名は登録できません</source>
        <translation>A file name with a line break cannot be registered</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ %1 は開けません</source>
        <translation>Cannot open file %1</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ %1 を作成できません</source>
        <translation>Cannot create file %1</translation>
    </message>
    <message>
        <source>ｽﾄﾘｰﾑへの書き込みｴﾗｰ</source>
        <translation>Stream write error</translation>
    </message>
    <message>
        <source>文字列の大きさが ﾒﾓ の制限を越えました</source>
        <translation>The text exceeds the memo&apos;s size limit</translation>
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
</context>
</TS>
