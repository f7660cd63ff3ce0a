#pragma once

#include "actions/dropactions.h"
#include "settings/settings.h"
#include "settings/tablefolder.h"
#include "ui/picture.h"

#include <QWidget>

#include <optional>
#include <string>

class ClipboardSink;
class ClipboardRetry;
class DropMargin;
class LoginItem;
class HeldDrag;
class HeldList;
class PreferencesMenu;
class ProcessStarter;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class Tdlg2;
class WindowPlacer;

// The main window: three drop pages, their buttons, the EXE page's settings
// panel and the pop-up menu. It loads the settings when it is created and
// saves them when it is asked to close; it ends only once they are saved.
class TForm1 : public QWidget
{
    Q_OBJECT

public:
    // The table of the start folder.
    TForm1(ProcessStarter &starter, ClipboardSink &clipboard, QWidget *parent = nullptr);
    // The table of the folder given: the window runs as if started there.
    TForm1(ProcessStarter &starter, ClipboardSink &clipboard, TableFolder table, QWidget *parent = nullptr);
    ~TForm1() override;

    // The help dialog shown by the menu, made once and kept for the run.
    Tdlg2 *HelpDialog();

    // Writes the window's top and left into the settings and saves them.
    // Reports a failure and returns false, so that the close does not happen.
    bool FormCloseQuery();

    // Whether the window has been closed for good, its settings saved (or
    // deliberately left alone).
    bool Closed() const { return m_closed; }

    // The last save, for ends of the program that close no window (the X
    // connection lost): best effort, silent.
    void SaveAtExit();

    // The names of a text/uri-list act for the page showing.
    void WMDropFiles(const QByteArray &uriList);
    // The names act for the given page; with the panel open on the EXE page
    // the last one is registered instead.
    void ActOnNames(const QByteArray &uriList, DropPage page, bool panelOpen);
    DropPage ShowingPage() const;

    // The road of the command line and of a later start: the page comes
    // forward (none: the page showing stays), then the names of the
    // text/uri-list, if any, act there as a drop.
    void DropOnPage(std::optional<DropPage> page, const QByteArray &uriList);
    // The names of a text/uri-list are held for a drag from the pictures,
    // and act on nothing.
    void HoldNames(const QByteArray &uriList);
    // The text of a drop that carried no URI is held, and acts on nothing.
    void HoldText(const QByteArray &text);
    // The names held: those of the last drop, paste or hand-over, or of
    // every one when they gather.
    HeldDrag &Held() const { return *m_held; }
    // The list of the held names, made when first opened; nullptr before.
    HeldList *HeldListWindow() const { return m_heldList; }
    void OpenHeldList();
    // Shows the window, no longer minimized, above the others, with the focus.
    void BringToFront();
    // The paste keys: the clipboard's files act as a drop on the page showing.
    void PasteFiles();

    void ApplyOnTopSetting();
    // The extension typed in the panel gets the dropped program; the margin
    // says what was recorded.
    void RegisterAssociation(const std::string &DroppedName);

    // The margin around the pages: the welcome of a drag, the sign of a drop.
    const DropMargin &Margin() const { return *m_margin; }
    // The pop-up menu, made when it first opens.
    QMenu *Menu();
    // The user's preferences in the 設定 submenu, read when the window is
    // made and written whenever the menu changes them.
    const PreferencesMenu &PreferenceItems();
    // The 設定 submenu's item that starts pelmoru at login on this table.
    LoginItem &LoginStart();

    // The folder of the table, which the Explorer buttons show.
    std::string StartDir;
    // Whether the table is the user's own (--user-table).
    bool UserTable = false;
    ::Settings Settings;
    DropActions Actions;

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *TabSheet3 = nullptr;
    Picture *Image1 = nullptr;
    Picture *Image2 = nullptr;
    Picture *Image3 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    // The settings panel and its controls, made when 設定 first opens it.
    QFrame *panel = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn4 = nullptr;
    QPushButton *BitBtn7 = nullptr;
    QPushButton *BitBtn5 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *K1 = nullptr;
    QAction *K3 = nullptr;
    QAction *K4 = nullptr;
    QAction *AssociationList1 = nullptr;
    QAction *HeldList1 = nullptr;
    QAction *ClearHeld1 = nullptr;
    QAction *K2 = nullptr;
    QAction *About1 = nullptr;
    QAction *Exit1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildControls();
    QWidget *addPage(const char *name, const QString &caption, const QString &tip);
    void buildExePage();
    QFrame *Panel();
    bool PanelOpen() const;
    void setPanelOpen(bool open);
    void buildClipPage();
    void buildDosPage();
    void buildMenu();
    void connectHandlers();
    void buildKeyboardAccess();
    void buildToolTips();
    void popUpMenuFromKeyboard();
    void stepPage(int step);
    void FormCreate();
    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn7Click();
    void K2Click();
    void K3Click();
    void K4Click();
    void About1Click();
    void AssociationList1Click();
    void Exit1Click();
    std::optional<QString> saveForClose();
    void reportCloseFailure(const QString &error);
    // The names of a drop, or its links when it has none, held.
    void hold(const QByteArray &uriList, const std::vector<std::string> &names);

    Tdlg2 *m_helpDialog = nullptr;
    // Set once the settings are saved for the close: the window may go.
    bool m_closed = false;
    // While the report of a failed save is up, a further request to close
    // waits for it, then tries the save again.
    bool m_closeReportUp = false;
    bool m_closeAgain = false;
    // Where the window opens, and the place a close saves.
    WindowPlacer *m_placer = nullptr;
    DropMargin *m_margin = nullptr;
    ClipboardRetry *m_clipboardRetry = nullptr;
    HeldDrag *m_held = nullptr;
    HeldList *m_heldList = nullptr;
    PreferencesMenu *m_preferencesMenu = nullptr;
    LoginItem *m_loginItem = nullptr;
};

// The main window of the running program.
extern TForm1 *Form1;
