#include "ui/applicationchooser.h"

#include "ui/appfont.h"
#include "ui/language.h"
#include "ui/plaintext.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QThread>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace {

// The role the filter reads: the name, the generic name, the keywords and
// the entry's id, so that typing what a program does or its own name finds it.
constexpr int FilterRole = Qt::UserRole + 1;
constexpr int PathRole = Qt::UserRole + 2;
constexpr int IconSide = 24;

} // namespace

// The applications, their icons looked up only for the rows shown.
class ApplicationModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    void setApplications(std::vector<InstalledApplication> applications)
    {
        beginResetModel();
        m_applications = std::move(applications);
        m_icons.assign(m_applications.size(), std::nullopt);
        // Two rows of one name show what tells them apart: their files.
        QHash<QString, int> named;
        for (const InstalledApplication &application : m_applications)
            ++named[application.name];
        m_shown.clear();
        for (const InstalledApplication &application : m_applications)
            m_shown << (named.value(application.name) > 1
                            ? QStringLiteral("%1 (%2)").arg(application.name, application.id)
                            : application.name);
        endResetModel();
    }

    // The list is flat: only the invisible root has rows, and an application has no children.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(m_applications.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || std::size_t(index.row()) >= m_applications.size())
            return QVariant();
        const std::size_t row = std::size_t(index.row());
        const InstalledApplication &application = m_applications[row];
        switch (role) {
        case Qt::DisplayRole:
            return m_shown.value(index.row());
        case Qt::ToolTipRole:
            return PlainTip(application.path);
        case Qt::DecorationRole:
            if (!m_icons[row])
                m_icons[row] = iconOf(application.icon);
            return *m_icons[row];
        case FilterRole:
            return QStringList{application.name, application.genericName, application.keywords.join(QLatin1Char('\n')),
                               application.id}
                .join(QLatin1Char('\n'));
        case PathRole:
            return application.path;
        default:
            return QVariant();
        }
    }

private:
    // Every row's picture is as large as the next one's, blank when the
    // entry has none, so that the names line up.
    static QPixmap iconOf(const QString &icon)
    {
        // Starts out transparent and stays so when no picture is found, which gives the blank of
        // equal size.
        QPixmap square(IconSide, IconSide);
        square.fill(Qt::transparent);
        QIcon picture;
        if (icon.startsWith(QLatin1Char('/')))
            picture = QIcon(icon);
        else if (!icon.isEmpty())
            picture = QIcon::fromTheme(icon, QIcon(pixmapOf(icon)));
        if (!picture.isNull()) {
            QPainter painter(&square);
            picture.paint(&painter, square.rect());
        }
        return square;
    }

    // An icon that no theme holds, from the pixmaps folders older entries
    // use: only a regular file, which never holds up the window.
    static QString pixmapOf(const QString &icon)
    {
        for (const QString &folder : ApplicationFolders()) {
            // Drops the last part of the folder's path: /usr/share/applications becomes
            // /usr/share, and /usr/share/pixmaps/ is searched.
            const QString pixmaps = folder.section(QLatin1Char('/'), 0, -2) + QStringLiteral("/pixmaps/");
            for (const char *suffix : {"", ".png", ".xpm", ".svg"}) {
                const QFileInfo file(pixmaps + icon + QLatin1String(suffix));
                // The size is checked before the path is handed on, so an oversized file is passed
                // over and the search continues with the next suffix or folder.
                if (file.isFile() && file.size() <= MostIconBytes)
                    return file.filePath();
            }
        }
        return QString();
    }

    std::vector<InstalledApplication> m_applications;
    QStringList m_shown;
    // One slot for each application, in the same order; mutable because data() is const but fills
    // the slots as rows are drawn.
    mutable std::vector<std::optional<QPixmap>> m_icons;
};

ApplicationChooser::ApplicationChooser(const QString &caption, const QString &language, QWidget *parent)
    : ApplicationChooser(
        caption, [language](const std::atomic<bool> &stop) { return InstalledApplications(language, &stop); }, parent)
{
}

ApplicationChooser::ApplicationChooser(const QString &caption, Reader reader, QWidget *parent)
    : QDialog(parent)
{
    SetUpDialog(this, QStringLiteral("ApplicationChooser"), caption);
    resize(360, 380);

    auto *label = new QLabel(tr("アプリケーション(&P)"), this);
    Filter = new QLineEdit(this);
    Filter->setObjectName(QStringLiteral("Filter"));
    Filter->setPlaceholderText(tr("名前で絞り込む"));
    Filter->setClearButtonEnabled(true);
    label->setBuddy(Filter);

    m_model = new ApplicationModel(this);
    m_filtered = new QSortFilterProxyModel(this);
    m_filtered->setSourceModel(m_model);
    m_filtered->setFilterRole(FilterRole);
    m_filtered->setFilterCaseSensitivity(Qt::CaseInsensitive);

    List = new QListView(this);
    List->setObjectName(QStringLiteral("Applications"));
    List->setModel(m_filtered);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setUniformItemSizes(true);
    List->setTextElideMode(Qt::ElideRight);
    List->setIconSize(QSize(IconSide, IconSide));

    m_status = new QLabel(tr("アプリケーションを読み込んでいます..."), this);
    m_status->setTextFormat(Qt::PlainText);

    OtherButton = new QPushButton(tr("その他のプログラム(&O)..."), this);
    OtherButton->setObjectName(QStringLiteral("OtherButton"));
    ChooseButton = new QPushButton(tr("選択"), this);
    ChooseButton->setObjectName(QStringLiteral("ChooseButton"));
    ChooseButton->setDefault(true);
    CancelButton = new QPushButton(tr("キャンセル"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(label);
    filterRow->addWidget(Filter, 1);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(OtherButton);
    buttonRow->addStretch();
    buttonRow->addWidget(ChooseButton);
    buttonRow->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addLayout(filterRow);
    layout->addWidget(List, 1);
    layout->addWidget(m_status);
    layout->addLayout(buttonRow);

    setTabOrder(Filter, List);
    setTabOrder(List, ChooseButton);
    setTabOrder(ChooseButton, CancelButton);
    setTabOrder(CancelButton, OtherButton);

    connect(Filter, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_filtered->setFilterFixedString(text);
        // The first match is the current row after every change: a row
        // left current from before may no longer match.
        List->setCurrentIndex(m_filtered->index(0, 0));
        updateButtons();
    });
    // Up and Down in the filter move through the list, so that typing and
    // choosing need no change of focus.
    Filter->installEventFilter(this);
    connect(List, &QListView::activated, this, [this] { chooseSelected(); });
    connect(List->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { updateButtons(); });
    connect(ChooseButton, &QPushButton::clicked, this, [this] { chooseSelected(); });
    connect(OtherButton, &QPushButton::clicked, this, [this] { chooseOther(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    updateButtons();
    Filter->setFocus();

    ChooseFile = [this](const QString &caption, const QString &folder) {
        NeedToolkitTranslations();
        return QFileDialog::getOpenFileName(this, caption, folder);
    };

    // Reading hundreds of small files, some on a slow disk, waits for none of
    // them here: the list fills when they are read. The result comes back
    // through a shared slot and a queued call, so a dialog closed first is
    // never touched, and the thread ends on its own: a folder that stops
    // answering never holds the window.
    auto result = std::make_shared<std::vector<InstalledApplication>>();
    QThread *thread = QThread::create([result, stop = m_stop, reader = std::move(reader)] { *result = reader(*stop); });
    connect(thread, &QThread::finished, this, [this, result] { takeApplications(std::move(*result)); });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::LowPriority);
}

ApplicationChooser::~ApplicationChooser()
{
    // The reading stops between two files, and what it read is dropped.
    m_stop->store(true);
}

bool ApplicationChooser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Filter && event->type() == QEvent::KeyPress) {
        // The cast relies on the event type checked just above.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            // The list handles the key while the focus stays in the filter. Returning true then
            // keeps the line edit from handling it too; Left, Right, Home and End still edit the
            // text.
            QCoreApplication::sendEvent(List, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ApplicationChooser::takeApplications(std::vector<InstalledApplication> applications)
{
    const bool none = applications.empty();
    m_model->setApplications(std::move(applications));
    List->setCurrentIndex(m_filtered->index(0, 0));
    m_status->setText(none ? tr("インストールされたアプリケーションは見つかりません") : QString());
    m_status->setVisible(none);
    m_listed = true;
    updateButtons();
}

// Called after each change of filter, current row or contents, so that the button is enabled
// exactly when chooseSelected() has a row to take.
void ApplicationChooser::updateButtons()
{
    ChooseButton->setEnabled(List->currentIndex().isValid());
}

void ApplicationChooser::chooseSelected()
{
    const QModelIndex current = List->currentIndex();
    if (!current.isValid())
        return;
    // The index belongs to the proxy, which passes the role on to the model, so no mapping of rows
    // is needed. The program is stored before accept(), which ends the dialog and lets the caller
    // read it.
    m_program = current.data(PathRole).toString();
    accept();
}

void ApplicationChooser::chooseOther()
{
    // The file dialog opens where programs live.
    const QString program = ChooseFile(windowTitle(), QStringLiteral("/usr/bin"));
    if (program.isEmpty())
        return;
    m_program = program;
    accept();
}
