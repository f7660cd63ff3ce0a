#include "ui/pelmoru.h"

#include "actions/launchers.h"
#include "actions/pastednames.h"
#include "actions/urilist.h"
#include "settings/associations.h"
#include "settings/settingsfile.h"
#include "settings/usererror.h"
#include "ui/aboutdialog.h"
#include "ui/appfont.h"
#include "ui/associationsdialog.h"
#include "ui/clipboardretry.h"
#include "ui/dropmargin.h"
#include "ui/errorreport.h"
#include "ui/extensionhint.h"
#include "ui/extensionvalidator.h"
#include "ui/help.h"
#include "ui/loginitem.h"
#include "ui/plaintext.h"
#include "ui/helddrag.h"
#include "ui/heldlist.h"
#include "ui/preferencesmenu.h"
#include "ui/windowdrags.h"
#include "ui/windowplacer.h"
#include "ui/x11frame.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <optional>
#include <utility>
#include <vector>

TForm1 *Form1 = nullptr;

namespace {

// A dropped list at least this long leaves megabytes of heap behind it.
constexpr qsizetype LargeDropBytes = 1024 * 1024;

// Gives the heap that the names of a large drop took back to the system:
// glibc keeps what was freed in the middle of its heap for later use.
void returnFreedHeap()
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

// Tab captions use the whole of their small tabs.
class SnugTabStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_TabBarTabHSpace || metric == PM_TabBarTabVSpace || metric == PM_TabBarTabShiftVertical)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// Tabs of a fixed size, as small as the window.
class FixedTabBar : public QTabBar
{
public:
    explicit FixedTabBar(QWidget *parent)
        : QTabBar(parent)
    {
        auto *style = new SnugTabStyle;
        style->setParent(this);
        setStyle(style);
    }

protected:
    // Also the minimum: the toolkit's minimum asks this size.
    QSize tabSizeHint(int) const override { return QSize(30, 14); }
};

class PageControl : public QTabWidget
{
public:
    explicit PageControl(QWidget *parent)
        : QTabWidget(parent)
    {
        auto *bar = new FixedTabBar(this);
        bar->setElideMode(Qt::ElideNone);
        bar->setUsesScrollButtons(false);
        bar->setExpanding(false);
        bar->setDrawBase(false);
        setTabBar(bar);
    }
};

template <class Widget>
Widget *place(Widget *widget, const char *name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, int left, int top, int width, int height)
{
    return place(new QPushButton(caption, parent), name, left, top, width, height);
}

// A picture in the top left of its page, stretched over it or at the
// pixmap's own size.
Picture *picture(QWidget *parent, const char *name, const QString &file, bool stretched)
{
    auto *picture = place(new Picture(QPixmap(file), parent), name, 0, 8, 33, 33);
    // Unstretched, the pixmap keeps its size and the rest is margin.
    if (!stretched) {
        const QSize spare = picture->size() - picture->pixmap().size();
        picture->setContentsMargins(0, 0, spare.width(), spare.height());
    }
    return picture;
}

std::string_view bytesOf(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

TForm1::TForm1(ProcessStarter &starter, ClipboardSink &clipboard, QWidget *parent)
    : TForm1(starter, clipboard, TableFolder{CurrentStartDir(), false}, parent)
{
}

TForm1::TForm1(ProcessStarter &starter, ClipboardSink &clipboard, TableFolder table, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , StartDir(std::move(table.Dir))
    , UserTable(table.User)
    , Settings(SettingsPathFor(StartDir))
    , Actions(Settings, starter, clipboard, StartDir)
{
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(AppTitle));
    setWindowIcon(QIcon(QPixmap(QStringLiteral(":/icons/pelmoru.png"))));
    setFont(AppFont());
    setFixedSize(108, 86);
    move(322, 177);
    // The user is in the file manager while pelmoru is the drop target: the
    // tooltips show on the window that is not the active one.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    m_placer = new WindowPlacer(*this);
    buildControls();
    buildKeyboardAccess();
    buildToolTips();
    m_margin = new DropMargin(this, PageControl1);
    m_preferencesMenu = new PreferencesMenu(PreferencesPath(), this);
    connect(m_preferencesMenu, &PreferencesMenu::Changed, this,
            [this](const ::Preferences &preferences) { Actions.SetPreferences(preferences); });
    m_held = new HeldDrag({Image3, Image2, Image1}, m_preferencesMenu->Preferences(), this);
    connect(m_held, &HeldDrag::Changed, ClearHeld1, &QAction::setEnabled);
    connect(m_held, &HeldDrag::ListRequested, this, &TForm1::OpenHeldList);
    // Every terminal of a DOS drop may end at once after the drop's answer.
    Actions.SetLateAnswer([this](const DropAnswer &answer) { m_margin->showLateAnswer(answer); });
    RunHandler([this] { FormCreate(); });
    m_preferencesMenu->Load();
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::buildControls()
{
    PageControl1 = place(new PageControl(this), "PageControl1", 8, 8, 97, 73);
    PageControl1->setContextMenuPolicy(Qt::CustomContextMenu);
    buildExePage();
    buildClipPage();
    buildDosPage();
    PageControl1->setCurrentWidget(TabSheet1);
    buildMenu();
    connectHandlers();
}

// The tab's tooltip says what a drop on the page does.
QWidget *TForm1::addPage(const char *name, const QString &caption, const QString &tip)
{
    auto *page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    PageControl1->setTabToolTip(PageControl1->addTab(page, caption), PlainTip(tip));
    return page;
}

void TForm1::buildExePage()
{
    TabSheet1 = addPage("TabSheet1", QStringLiteral("EXE"), tr("ドロップしたファイルを関連付けたプログラムで開きます"));
    Image3 = picture(TabSheet1, "Image3", QStringLiteral(":/icons/exe.png"), false);
    BitBtn1 = button(TabSheet1, "BitBtn1", QStringLiteral("Explorer"), 40, 8, 49, 17);
    BitBtn3 = button(TabSheet1, "BitBtn3", tr("設定", "opens the registration panel"), 40, 32, 49, 17);

    setTabOrder(BitBtn1, BitBtn3);
}

// The settings panel: an extension typed here gets the next dropped program.
// Made when 設定 first opens it: most runs never do.
QFrame *TForm1::Panel()
{
    if (panel != nullptr)
        return panel;
    panel = place(new QFrame(TabSheet1), "panel", 0, 8, 89, 41);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setAutoFillBackground(true);
    panel->hide();
    Label1 = place(new QLabel(tr("拡張子"), panel), "Label1", 0, 0, 36, 17);
    Edit2 = place(new QLineEdit(panel), "Edit2", 8, 16, 33, 20);
    Edit2->setMaxLength(3);
    Edit2->setValidator(new LowerCaseValidator(Edit2));
    Edit2->setAcceptDrops(false);
    Edit2->setContextMenuPolicy(Qt::NoContextMenu);
    // Beside the caption: what the field keeps, when it is not what was typed.
    new ExtensionHint(Edit2, 38, 1, 49);
    BitBtn2 = button(panel, "BitBtn2", tr("戻る"), 48, 16, 33, 17);
    setTabOrder(BitBtn3, Edit2);
    setTabOrder(Edit2, BitBtn2);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { RunHandler([this] { BitBtn2Click(); }); });
    panel->setAccessibleName(tr("関連付けの設定"));
    Label1->setAccessibleName(tr("拡張子"));
    Edit2->setAccessibleName(tr("拡張子"));
    Edit2->setAccessibleDescription(tr("3 文字までの拡張子を入力して、プログラムをドロップします"));
    BitBtn2->setAccessibleName(tr("戻る"));
    BitBtn2->setAccessibleDescription(tr("関連付けをせずに閉じます"));
    BitBtn2->setToolTip(PlainTip(tr("関連付けをせずに閉じます")));
    return panel;
}

bool TForm1::PanelOpen() const
{
    return panel != nullptr && !panel->isHidden();
}

// The panel covers the EXE page's buttons: the Tab key passes them by
// while it is open.
void TForm1::setPanelOpen(bool open)
{
    Panel()->setVisible(open);
    for (QPushButton *covered : {BitBtn1, BitBtn3})
        covered->setFocusPolicy(open ? Qt::NoFocus : Qt::StrongFocus);
}

void TForm1::buildClipPage()
{
    TabSheet2
        = addPage("TabSheet2", QStringLiteral("CLIP"), tr("ドロップしたファイルのパスをクリップボードにコピーします"));
    Image2 = picture(TabSheet2, "Image2", QStringLiteral(":/icons/clip.png"), true);
    BitBtn4 = button(TabSheet2, "BitBtn4", QStringLiteral("Explorer"), 40, 8, 49, 17);
    BitBtn7 = button(TabSheet2, "BitBtn7", QStringLiteral("Viewer"), 40, 32, 49, 17);
    setTabOrder(BitBtn4, BitBtn7);
}

void TForm1::buildDosPage()
{
    TabSheet3 = addPage("TabSheet3", QStringLiteral("DOS"), tr("ドロップしたファイルのフォルダで端末を開きます"));
    Image1 = picture(TabSheet3, "Image1", QStringLiteral(":/icons/dos.png"), true);
    Image1->onClick = [this] { RunHandler([this] { BitBtn5Click(); }); };
    BitBtn5 = button(TabSheet3, "BitBtn5", QStringLiteral("Explorer"), 40, 8, 49, 17);
}

// The menu's items are made with the window: the keys, the held names and
// the on-top setting keep them up to date.
void TForm1::buildMenu()
{
    const auto item = [this](const char *name, const QString &caption) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    K3 = item("K3", tr("常に前面に表示する"));
    K3->setCheckable(true);
    K4 = item("K4", tr("常に前面に表示しない"));
    K4->setCheckable(true);
    AssociationList1 = item("AssociationList1", tr("関連付けの一覧..."));
    K2 = item("K2", tr("ヘルプ"));
    About1 = item("About1", tr("pelmoru について"));
    HeldList1 = item("HeldList1", tr("ホールドの一覧..."));
    ClearHeld1 = item("ClearHeld1", tr("ホールドを空にする"));
    ClearHeld1->setEnabled(false);
    Exit1 = item("Exit1", tr("終了"));
}

// The pop-up menu itself is made when it first opens: most runs never open
// it, and its widgets would keep toolkit code and memory resident for
// nothing.
QMenu *TForm1::Menu()
{
    if (PopupMenu1 != nullptr)
        return PopupMenu1;
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setFont(AppFont());
    PopupMenu1->setAccessibleName(tr("メニュー"));
    K1 = PopupMenu1->addMenu(tr("設定", "menu"));
    K1->setObjectName(QStringLiteral("K1"));
    K1->setFont(AppFont());
    K1->addAction(K3);
    K1->addAction(K4);
    K1->addSeparator();
    K1->addAction(AssociationList1);
    m_preferencesMenu->AddItems(K1);
    m_loginItem = new LoginItem(K1, TableFolder{StartDir, UserTable});
    PopupMenu1->addAction(K2);
    PopupMenu1->addAction(About1);
    // After the help, so that the keys reach the items before it as always.
    PopupMenu1->addAction(HeldList1);
    PopupMenu1->addAction(ClearHeld1);
    PopupMenu1->addAction(Exit1);
    return PopupMenu1;
}

const PreferencesMenu &TForm1::PreferenceItems()
{
    Menu();
    return *m_preferencesMenu;
}

LoginItem &TForm1::LoginStart()
{
    Menu();
    return *m_loginItem;
}

void TForm1::connectHandlers()
{
    // Every handler runs through RunHandler: a failure is reported, and the
    // window carries on.
    const auto handle
        = [this](auto method) { return [this, method] { RunHandler([this, method] { (this->*method)(); }); }; };
    connect(BitBtn1, &QPushButton::clicked, this, handle(&TForm1::BitBtn1Click));
    connect(BitBtn3, &QPushButton::clicked, this, handle(&TForm1::BitBtn3Click));
    connect(BitBtn4, &QPushButton::clicked, this, handle(&TForm1::BitBtn4Click));
    connect(BitBtn5, &QPushButton::clicked, this, handle(&TForm1::BitBtn5Click));
    connect(BitBtn7, &QPushButton::clicked, this, handle(&TForm1::BitBtn7Click));
    connect(K2, &QAction::triggered, this, handle(&TForm1::K2Click));
    connect(About1, &QAction::triggered, this, handle(&TForm1::About1Click));
    connect(K3, &QAction::triggered, this, handle(&TForm1::K3Click));
    connect(K4, &QAction::triggered, this, handle(&TForm1::K4Click));
    connect(AssociationList1, &QAction::triggered, this, handle(&TForm1::AssociationList1Click));
    connect(Exit1, &QAction::triggered, this, handle(&TForm1::Exit1Click));
    connect(ClearHeld1, &QAction::triggered, this, [this] { m_held->Clear(); });
    connect(HeldList1, &QAction::triggered, this, [this] { RunHandler([this] { OpenHeldList(); }); });
    connect(PageControl1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { Menu()->popup(PageControl1->mapToGlobal(pos)); });
}

void TForm1::OpenHeldList()
{
    if (m_heldList == nullptr)
        m_heldList = new HeldList(*m_held, this);
    m_heldList->Open();
}

void TForm1::FormCreate()
{
    Settings.Load();
    ApplyOnTopSetting();
    // Lines 1 and 2 are the frame's top and left in device pixels. A bad
    // top leaves the designed place; a bad left keeps the top read.
    QPoint place = m_placer->Place();
    const auto placeOnScreen = qScopeGuard([&] { m_placer->Start(place); });
    place.setY(Settings.Top());
    place.setX(Settings.Left());
}

void TForm1::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    m_placer->Moved();
}

void TForm1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        m_placer->StateChanged();
}

Tdlg2 *TForm1::HelpDialog()
{
    if (m_helpDialog == nullptr)
        m_helpDialog = new Tdlg2(this);
    return m_helpDialog;
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_placer->Shown(event->spontaneous());
    FormShow();
}

void TForm1::FormShow()
{
    setAcceptDrops(true);
    WatchWindowDrags(windowHandle());
}

void TForm1::ApplyOnTopSetting()
{
    const bool onTop = Settings.OnTop();
    K3->setChecked(onTop);
    K4->setChecked(!onTop);
    Qt::WindowFlags flags = windowFlags();
    if (onTop == bool(flags & Qt::WindowStaysOnTopHint))
        return;
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (windowHandle() != nullptr && isVisible()) {
        // Switch the style of the window that is showing: re-creating it would
        // lose track of its frame, and of its place with it.
        overrideWindowFlags(flags);
        windowHandle()->setFlags(flags);
        if (!onTop)
            X11ReturnToNormalLayer(this);
    } else {
        setWindowFlags(flags);
    }
}

void TForm1::K3Click()
{
    Settings.SetOnTop(true);
    ApplyOnTopSetting();
}

void TForm1::K4Click()
{
    Settings.SetOnTop(false);
    ApplyOnTopSetting();
}

void TForm1::AssociationList1Click()
{
    AssociationsDialog dialog(Settings.Lines(), this);
    dialog.SetTablePath(displayText(Settings.Path()));
    dialog.exec();
}

void TForm1::K2Click()
{
    HelpDialog()->exec();
}

void TForm1::About1Click()
{
    AboutDialog dialog(displayText(Settings.Path()), this);
    dialog.exec();
}

void TForm1::Exit1Click()
{
    close();
}

void TForm1::BitBtn1Click()
{
    Actions.RunExplorer();
}

void TForm1::BitBtn4Click()
{
    Actions.RunExplorer();
}

void TForm1::BitBtn5Click()
{
    Actions.RunExplorer();
}

void TForm1::BitBtn7Click()
{
    Actions.RunClipboardViewer();
}

void TForm1::BitBtn3Click()
{
    setPanelOpen(true);
    panel->raise();
    Edit2->setFocus();
    Edit2->clear();
}

void TForm1::BitBtn2Click()
{
    setPanelOpen(false);
}

void TForm1::RegisterAssociation(const std::string &DroppedName)
{
    // A drop registers only while the panel is open, so it has been made.
    Panel();
    const auto hidePanel = qScopeGuard([this] { setPanelOpen(false); });
    // What would not start is not recorded: the user is told now, not at
    // the drops that would fail.
    if (!Edit2->text().isEmpty())
        CheckProgramToRegister(DroppedName);
    const bool recorded = RecordAssociation(Settings.Lines(), Edit2->text(), DroppedName);
    m_margin->showRegistration(
        recorded,
        recorded ? tr("%1 を登録しました: 末尾が %2 の名前を開きます").arg(displayText(DroppedName), Edit2->text())
                 : tr("拡張子が空なので登録していません"));
}

// The pages are in the order of DropPage.
DropPage TForm1::ShowingPage() const
{
    return DropPage(PageControl1->currentIndex());
}

void TForm1::WMDropFiles(const QByteArray &uriList)
{
    ActOnNames(uriList, ShowingPage(), PanelOpen());
}

void TForm1::ActOnNames(const QByteArray &uriList, DropPage page, bool panelOpen)
{
    // Read once: the same names are held and act.
    const std::optional<std::vector<std::string>> names = DropActions::DroppedNames(bytesOf(uriList));
    if (!names)
        return;
    hold(uriList, *names);
    if (names->empty())
        return;
    try {
        // With the panel open, the EXE page registers the last name instead,
        // and the margin answers with what it recorded.
        if (page == DropPage::Exe && panelOpen) {
            RegisterAssociation(names->back());
            return;
        }
        const DropAnswer answer = Actions.ActOnNames(*names, page);
        m_margin->showAnswer(answer);
        if (page == DropPage::Clip && answer.kind == DropAnswer::Done) {
            // Made at the first copy: a run that copies nothing asks the
            // clipboard nothing.
            if (m_clipboardRetry == nullptr)
                m_clipboardRetry = new ClipboardRetry(*this, *m_margin);
            m_clipboardRetry->Copied();
        }
    } catch (const UserError &failure) {
        // The margin answers this drop too; the report follows.
        m_margin->showFailure(failure.text());
        throw;
    }
}

// Saves for a close. Returns nothing when the window may go: after a save,
// or when the file could not be read and is left as it is; otherwise what
// the user must be told.
std::optional<QString> TForm1::saveForClose()
{
    try {
        const QPoint place = m_placer->PlaceToSave();
        Settings.Save(place.y(), place.x());
    } catch (const UserError &failure) {
        return failure.text();
    }
    return std::nullopt;
}

bool TForm1::FormCloseQuery()
{
    const std::optional<QString> error = saveForClose();
    if (error)
        reportCloseFailure(*error);
    return !error;
}

void TForm1::reportCloseFailure(const QString &error)
{
    m_closeReportUp = true;
    ReportError(error);
    m_closeReportUp = false;
    if (m_closeAgain) {
        m_closeAgain = false;
        close();
    }
}

void TForm1::SaveAtExit()
{
    // Nothing is left to report to: a failed save leaves the old file whole.
    if (!m_closed)
        m_closed = !saveForClose();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (!m_closed) {
        const std::optional<QString> error = saveForClose();
        m_closed = !error;
        if (m_closeReportUp) {
            // A request while the report of the last try is up (a signal,
            // the session ending) saves now when it can; otherwise the save
            // is tried again once the report is gone.
            m_closeAgain = !m_closed;
        } else if (error) {
            // The report shows once this close has returned: a close that
            // waits inside a box would take every further request for done.
            QMetaObject::invokeMethod(
                this, [this, error = *error] { reportCloseFailure(error); }, Qt::QueuedConnection);
        }
    }
    // The window goes once nothing is left unsaved.
    event->setAccepted(m_closed);
}

void TForm1::HoldNames(const QByteArray &uriList)
{
    if (const std::optional<std::vector<std::string>> names = DropActions::DroppedNames(bytesOf(uriList)))
        hold(uriList, *names);
}

// Links that are no local files act on nothing, and are held.
void TForm1::hold(const QByteArray &uriList, const std::vector<std::string> &names)
{
    if (names.empty())
        m_held->Take(HeldNames::LinksOf(bytesOf(uriList)));
    else
        m_held->Take(names);
}

void TForm1::HoldText(const QByteArray &text)
{
    if (!text.isEmpty() && UriListFits(std::size_t(text.size())))
        m_held->Take(std::vector<HeldItem>{{HeldItem::Text, text.toStdString()}});
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    m_margin->dragEnter(event);
}

void TForm1::dragMoveEvent(QDragMoveEvent *event)
{
    m_margin->dragMove(event);
}

void TForm1::dragLeaveEvent(QDragLeaveEvent *event)
{
    QWidget::dragLeaveEvent(event);
    m_margin->dragLeave();
}

void TForm1::dropEvent(QDropEvent *event)
{
    QByteArray text;
    const std::optional<QByteArray> taken = m_margin->drop(event, &text);
    if (!taken)
        return;
    // The source is told that the drop is done as soon as this returns; the
    // action, and any report of it, follow from the event loop.
    const auto act = [this, uriList = *taken, text, page = ShowingPage(), panelOpen = PanelOpen()] {
        if (!m_closed)
            RunHandler([&] { text.isEmpty() ? ActOnNames(uriList, page, panelOpen) : HoldText(text); });
        // Once this call, and the list it holds, are gone.
        if (uriList.size() + text.size() >= LargeDropBytes)
            QMetaObject::invokeMethod(qApp, returnFreedHeap, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(this, act, Qt::QueuedConnection);
}

void TForm1::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    m_margin->paint();
}

void TForm1::buildKeyboardAccess()
{
    const auto shortcut = [this](const QList<QKeySequence> &keys, const std::function<void()> &action) {
        auto *keysShortcut = new QShortcut(this);
        keysShortcut->setKeys(keys);
        connect(keysShortcut, &QShortcut::activated, this, [action] { RunHandler(action); });
    };
    // The extension field keeps its own paste: a line edit claims the keys
    // while it has the focus.
    shortcut(QKeySequence::keyBindings(QKeySequence::Paste), [this] { PasteFiles(); });
    shortcut({QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}, [this] { popUpMenuFromKeyboard(); });
    shortcut({QKeySequence(Qt::Key_F1)}, [this] { K2Click(); });
    shortcut({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
             [this] { stepPage(1); });
    shortcut({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
             [this] { stepPage(-1); });
    // Window managers close on Alt+F4 themselves; where none does, the key
    // closes the same way.
    shortcut({QKeySequence(Qt::ALT | Qt::Key_F4)}, [this] { close(); });

    setAccessibleName(QString::fromLatin1(AppTitle));
    PageControl1->setAccessibleName(tr("モード"));
    TabSheet1->setAccessibleName(tr("EXE: 関連付けたプログラムで開く"));
    TabSheet2->setAccessibleName(tr("CLIP: パスをクリップボードにコピー"));
    TabSheet3->setAccessibleName(tr("DOS: フォルダで端末を開く"));
    Image3->setAccessibleName(tr("EXE の絵"));
    Image3->setAccessibleDescription(tr("ドロップしたファイルを関連付けたプログラムで開きます"));
    Image2->setAccessibleName(tr("CLIP の絵"));
    Image2->setAccessibleDescription(tr("ドロップしたファイルのパスをクリップボードにコピーします"));
    Image1->setAccessibleName(tr("DOS の絵"));
    Image1->setAccessibleDescription(
        tr("ドロップしたファイルのフォルダで端末を開きます。クリックすると起動したフォルダを開きます"));
    for (QPushButton *explorer : {BitBtn1, BitBtn4, BitBtn5}) {
        explorer->setAccessibleName(tr("Explorer"));
        explorer->setAccessibleDescription(tr("起動したフォルダをファイルマネージャで開きます"));
    }
    BitBtn7->setAccessibleName(tr("Viewer"));
    BitBtn7->setAccessibleDescription(tr("クリップボードビューアを起動します"));
    BitBtn3->setAccessibleName(BitBtn3->text());
    BitBtn3->setAccessibleDescription(tr("拡張子にプログラムを関連付けます"));
}

// What each button does, shown when the pointer rests on it.
void TForm1::buildToolTips()
{
    for (QPushButton *explorer : {BitBtn1, BitBtn4, BitBtn5})
        explorer->setToolTip(PlainTip(tr("pelmoru.dat のあるフォルダをファイルマネージャで開きます")));
    BitBtn7->setToolTip(PlainTip(tr("クリップボードビューアを起動します")));
    BitBtn3->setToolTip(PlainTip(tr("拡張子を入力して、関連付けるプログラムをドロップします")));
}

void TForm1::popUpMenuFromKeyboard()
{
    // Below the control that has the focus, as a right click there would.
    QWidget *focus = focusWidget();
    if (focus == nullptr || !focus->isVisible())
        focus = PageControl1;
    Menu()->popup(focus->mapToGlobal(QPoint(0, focus->height())));
}

void TForm1::stepPage(int step)
{
    const int count = PageControl1->count();
    PageControl1->setCurrentIndex((PageControl1->currentIndex() + step + count) % count);
}

void TForm1::DropOnPage(std::optional<DropPage> page, const QByteArray &uriList)
{
    if (page)
        PageControl1->setCurrentIndex(int(*page));
    if (!uriList.isEmpty())
        WMDropFiles(uriList);
}

void TForm1::BringToFront()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TForm1::PasteFiles()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (mime == nullptr)
        return;
    // The owner is asked for its formats once, and the first one offered of
    // ours decides: one more round trip fetches it. An owner that does not
    // answer offers nothing, and is not asked again.
    const QStringList formats = mime->formats();
    QByteArray uriList;
    QByteArray copiedFiles;
    QByteArray text;
    if (formats.contains(QLatin1String(UriListMime)))
        uriList = mime->data(QLatin1String(UriListMime));
    else if (formats.contains(QLatin1String(GnomeCopiedFilesFormat)))
        copiedFiles = mime->data(QLatin1String(GnomeCopiedFilesFormat));
    else if (formats.contains(QLatin1String("text/plain")))
        text = mime->text().toUtf8();
    const std::string pasted = PastedUriList(bytesOf(uriList), bytesOf(copiedFiles), bytesOf(text));
    if (!pasted.empty())
        WMDropFiles(QByteArray::fromStdString(pasted));
}
