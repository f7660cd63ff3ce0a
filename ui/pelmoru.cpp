#include "ui/pelmoru.h"

#include "actions/urilist.h"
#include "settings/associations.h"
#include "settings/settingsfile.h"
#include "settings/strtoint.h"
#include "settings/usererror.h"
#include "ui/appfont.h"
#include "ui/associationsdialog.h"
#include "ui/dropanswer.h"
#include "ui/errorreport.h"
#include "ui/extensionvalidator.h"
#include "ui/help.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include <system_error>

TForm1 *Form1 = nullptr;

namespace {

const char UriListMime[] = "text/uri-list";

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
    QSize tabSizeHint(int) const override { return QSize(30, 14); }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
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

// A picture that can be clicked.
class Picture : public QLabel
{
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (onClick && rect().contains(event->position().toPoint()) && event->button() == Qt::LeftButton)
            onClick();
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

// Our pictures are PNG resources: read them as such, without asking every
// image plugin whether it knows the bytes better.
QPixmap resourcePicture(const QString &resource)
{
    QImageReader reader(resource, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImageReader(&reader);
}

Picture *picture(QWidget *parent, const char *name, const QString &resource, bool stretched)
{
    auto *image = place(new Picture(parent), name, 0, 8, 33, 33);
    image->setPixmap(resourcePicture(resource));
    image->setScaledContents(stretched);
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return image;
}

// The text/uri-list a drag carries. Asking for the data directly costs one
// fetch from the source; asking first whether it is there costs one more.
QByteArray uriListOf(const QMimeData *mime)
{
    return mime != nullptr ? mime->data(QString::fromLatin1(UriListMime)) : QByteArray();
}

bool holdsLocalNames(const QByteArray &uriList)
{
    return !LocalNamesFromUriList(std::string_view(uriList.constData(), std::size_t(uriList.size()))).empty();
}

} // namespace

TForm1::TForm1(ProcessStarter &starter, ClipboardSink &clipboard, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , StartDir(CurrentStartDir())
    , Settings(SettingsPathFor(StartDir))
    , Actions(Settings, starter, clipboard, StartDir)
{
    Q_INIT_RESOURCE(resources);
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(AppTitle));
    setWindowIcon(QIcon(resourcePicture(QStringLiteral(":/icons/pelmoru.png"))));
    setFont(AppFont());
    setFixedSize(108, 86);
    move(322, 177);
    buildControls();
    RunHandler([this] { FormCreate(); });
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

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet1, QStringLiteral("EXE"));
    PageControl1->addTab(TabSheet2, QStringLiteral("CLIP"));
    PageControl1->addTab(TabSheet3, QStringLiteral("DOS"));

    // EXE
    Image3 = picture(TabSheet1, "Image3", QStringLiteral(":/icons/exe.png"), false);
    BitBtn1 = button(TabSheet1, "BitBtn1", QStringLiteral("Explorer"), 40, 8, 49, 17);
    BitBtn3 = button(TabSheet1, "BitBtn3", QStringLiteral("設定"), 40, 32, 49, 17);
    panel = place(new QFrame(TabSheet1), "panel", 0, 8, 89, 41);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setAutoFillBackground(true);
    panel->hide();
    Label1 = place(new QLabel(QStringLiteral("拡張子"), panel), "Label1", 0, 0, 36, 17);
    Edit2 = place(new QLineEdit(panel), "Edit2", 8, 16, 33, 20);
    Edit2->setMaxLength(3);
    Edit2->setValidator(new LowerCaseValidator(Edit2));
    Edit2->setAcceptDrops(false);
    Edit2->setContextMenuPolicy(Qt::NoContextMenu);
    BitBtn2 = button(panel, "BitBtn2", QStringLiteral("戻る"), 48, 16, 33, 17);
    setTabOrder(BitBtn1, BitBtn3);
    setTabOrder(BitBtn3, Edit2);
    setTabOrder(Edit2, BitBtn2);

    // CLIP
    Image2 = picture(TabSheet2, "Image2", QStringLiteral(":/icons/clip.png"), true);
    BitBtn4 = button(TabSheet2, "BitBtn4", QStringLiteral("Explorer"), 40, 8, 49, 17);
    BitBtn7 = button(TabSheet2, "BitBtn7", QStringLiteral("Viewer"), 40, 32, 49, 17);
    setTabOrder(BitBtn4, BitBtn7);

    // DOS
    Image1 = picture(TabSheet3, "Image1", QStringLiteral(":/icons/dos.png"), true);
    static_cast<Picture *>(Image1)->onClick = [this] { RunHandler([this] { BitBtn5Click(); }); };
    BitBtn5 = button(TabSheet3, "BitBtn5", QStringLiteral("Explorer"), 40, 8, 49, 17);

    PageControl1->setCurrentWidget(TabSheet1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setFont(AppFont());
    K1 = PopupMenu1->addMenu(QStringLiteral("設定"));
    K1->setObjectName(QStringLiteral("K1"));
    K1->setFont(AppFont());
    K3 = K1->addAction(QStringLiteral("常に前面に表示する"));
    K3->setObjectName(QStringLiteral("K3"));
    K3->setCheckable(true);
    K4 = K1->addAction(QStringLiteral("常に前面に表示しない"));
    K4->setObjectName(QStringLiteral("K4"));
    K4->setCheckable(true);
    K1->addSeparator();
    AssociationList1 = K1->addAction(tr("関連付けの一覧..."));
    AssociationList1->setObjectName(QStringLiteral("AssociationList1"));
    K2 = PopupMenu1->addAction(QStringLiteral("ヘルプ"));
    K2->setObjectName(QStringLiteral("K2"));
    Exit1 = PopupMenu1->addAction(QStringLiteral("終了"));
    Exit1->setObjectName(QStringLiteral("Exit1"));

    const auto handle = [this](auto method) { return [this, method] { RunHandler([this, method] { (this->*method)(); }); }; };
    connect(BitBtn1, &QPushButton::clicked, this, handle(&TForm1::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, handle(&TForm1::BitBtn2Click));
    connect(BitBtn3, &QPushButton::clicked, this, handle(&TForm1::BitBtn3Click));
    connect(BitBtn4, &QPushButton::clicked, this, handle(&TForm1::BitBtn4Click));
    connect(BitBtn5, &QPushButton::clicked, this, handle(&TForm1::BitBtn5Click));
    connect(BitBtn7, &QPushButton::clicked, this, handle(&TForm1::BitBtn7Click));
    connect(K2, &QAction::triggered, this, handle(&TForm1::K2Click));
    connect(K3, &QAction::triggered, this, handle(&TForm1::K3Click));
    connect(K4, &QAction::triggered, this, handle(&TForm1::K4Click));
    connect(AssociationList1, &QAction::triggered, this, handle(&TForm1::AssociationList1Click));
    connect(Exit1, &QAction::triggered, this, handle(&TForm1::Exit1Click));
    connect(PageControl1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(PageControl1->mapToGlobal(pos)); });
}

void TForm1::FormCreate()
{
    Settings.Load();
    ApplyOnTopSetting();
    const int top = Settings.Top();
    move(x(), top);
    const int left = Settings.Left();
    move(left, top);
}

// What start-up leaves until the window has painted: the rest of a large
// table, and the associations worked out from it.
void TForm1::finishStartUp()
{
    Settings.Complete();
    Actions.PrepareAssociations();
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
    FormShow();
}

void TForm1::FormShow()
{
    setAcceptDrops(true);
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
    dialog.exec();
}

void TForm1::K2Click()
{
    HelpDialog()->exec();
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
    panel->show();
    panel->raise();
    Edit2->setFocus();
    Edit2->clear();
}

void TForm1::BitBtn2Click()
{
    panel->hide();
}

void TForm1::RegisterAssociation()
{
    const auto hidePanel = qScopeGuard([this] { panel->hide(); });
    RecordAssociation(Settings.Lines(), Edit2->text(), Actions.DroppedName);
}

DropPage TForm1::ShowingPage() const
{
    const int index = PageControl1->currentIndex();
    return index == PageControl1->indexOf(TabSheet2) ? DropPage::Clip
        : index == PageControl1->indexOf(TabSheet3)  ? DropPage::Dos
                                                     : DropPage::Exe;
}

void TForm1::WMDropFiles(const QByteArray &uriList)
{
    ActOnNames(uriList, ShowingPage(), !panel->isHidden());
}

void TForm1::ActOnNames(const QByteArray &uriList, DropPage page, bool panelOpen)
{
    Actions.WMDropFiles(std::string_view(uriList.constData(), std::size_t(uriList.size())), page, panelOpen,
                        [this] { RegisterAssociation(); });
    showDropAnswer();
}

// Saves for a close, and says whether the window may go: after a save, or
// when the file could not be read and is left as it is. error gets what
// the user must be told.
bool TForm1::saveForClose(QString &error)
{
    try {
        Settings.Complete();
    } catch (const UserError &failure) {
        error = failure.text();
    }
    try {
        Settings.Save(y(), x());
    } catch (const UserError &failure) {
        error = failure.text();
        return false;
    }
    return true;
}

bool TForm1::FormCloseQuery()
{
    QString error;
    const bool mayClose = saveForClose(error);
    if (!error.isEmpty())
        reportCloseFailure(error);
    return mayClose;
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
    if (m_closed)
        return;
    QString error;
    // Nothing is left to report to: a failed save leaves the old file whole.
    m_closed = saveForClose(error);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    event->ignore();
    if (m_closeReportUp) {
        // A request while the report of the last try is up (a signal, the
        // session ending) saves now when it can; otherwise the save is tried
        // again once the report is gone.
        QString error;
        m_closed = saveForClose(error);
        event->setAccepted(m_closed);
        m_closeAgain = !m_closed;
        return;
    }
    // The report of a failure shows once this close has returned: a close
    // that waits inside a box would take every further request for done.
    QString error;
    m_closed = saveForClose(error);
    if (m_closed) {
        // Nothing is left unsaved: a further request may end the program.
        if (!error.isEmpty())
            ReportError(error);
        event->accept();
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, error] { reportCloseFailure(error); }, Qt::QueuedConnection);
}

void TForm1::showDropWelcome(bool welcome)
{
    if (m_dropWelcome == welcome)
        return;
    m_dropWelcome = welcome;
    // Only the margin around the pages changes.
    update(QRegion(rect()) - QRegion(PageControl1->geometry()));
}

QRegion TForm1::margin() const
{
    return QRegion(rect()) - QRegion(PageControl1->geometry());
}

// The answer of the drop that has just acted, for a moment: a failure stays
// longer, and its tooltip names what could not be started.
void TForm1::showDropAnswer()
{
    const DropAnswer &answer = Actions.LastAnswer;
    if (answer.kind == DropAnswer::None)
        return;
    if (answer.kind == DropAnswer::Done) {
        setToolTip(QString());
        showDropSign(DropSign::Done);
        m_dropSignTimer->start(1000);
        return;
    }
    const QString reason = QString::fromStdString(std::generic_category().message(answer.error));
    setToolTip(answer.folder ? tr("フォルダ %1 で端末を開けません: %2").arg(displayText(answer.what), reason)
                             : tr("%1 を起動できません: %2").arg(displayText(answer.what), reason));
    showDropSign(DropSign::Failed);
    m_dropSignTimer->start(5000);
}

void TForm1::showDropSign(DropSign sign)
{
    if (m_dropSignTimer == nullptr) {
        m_dropSignTimer = new QTimer(this);
        m_dropSignTimer->setSingleShot(true);
        connect(m_dropSignTimer, &QTimer::timeout, this, [this] {
            setToolTip(QString());
            showDropSign(DropSign::None);
        });
    }
    if (m_dropSign == sign)
        return;
    m_dropSign = sign;
    update(margin());
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    // What the drag carries is the same until it leaves: look once.
    m_dragCarriesNames = holdsLocalNames(uriListOf(event->mimeData()));
    showDropWelcome(m_dragCarriesNames && TakeAsCopy(event));
}

void TForm1::dragMoveEvent(QDragMoveEvent *event)
{
    showDropWelcome(m_dragCarriesNames && TakeAsCopy(event));
}

void TForm1::dragLeaveEvent(QDragLeaveEvent *event)
{
    QWidget::dragLeaveEvent(event);
    showDropWelcome(false);
}

void TForm1::dropEvent(QDropEvent *event)
{
    showDropWelcome(false);
    if (!m_dragCarriesNames || !TakeAsCopy(event))
        return;
    // The source is told that the drop is done as soon as this returns; the
    // action, and any report of it, follow from the event loop.
    const auto act = [this, uriList = uriListOf(event->mimeData()), page = ShowingPage(),
                      panelOpen = !panel->isHidden()] {
        if (!m_closed)
            RunHandler([&] { ActOnNames(uriList, page, panelOpen); });
    };
    QMetaObject::invokeMethod(this, act, Qt::QueuedConnection);
}

void TForm1::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_startUpFinished) {
        // Once the window shows, the rest of start-up can run.
        m_startUpFinished = true;
        QMetaObject::invokeMethod(
            this, [this] { RunHandler([this] { finishStartUp(); }); }, Qt::QueuedConnection);
    }
    if (!m_dropWelcome) {
        if (m_dropSign != DropSign::None) {
            // Green for a drop done, red for one that could start nothing.
            QPainter painter(this);
            painter.setClipRegion(margin());
            painter.fillRect(rect(), m_dropSign == DropSign::Done ? QColor(0x1e, 0x9e, 0x3c) : QColor(0xd0, 0x1c, 0x1c));
        }
        return;
    }
    // The margin around the pages lights up while a drop would be taken.
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Highlight));
    pen.setWidth(4);
    painter.setPen(pen);
    painter.drawRect(rect().adjusted(2, 2, -2, -2));
}
