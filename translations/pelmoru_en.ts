<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja_JP">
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
        <source>終了</source>
        <translation>Exit</translation>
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
</context>
</TS>
