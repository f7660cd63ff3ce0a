#include "ui/heldlist.h"

#include "ui/appfont.h"
#include "ui/helddrag.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The list itself: its drag is the shelf's own, offering Copy and Link
// with the data every drag out of the window carries.
class ItemList : public QListWidget
{
public:
    ItemList(HeldDrag &held, QWidget *parent)
        : QListWidget(parent)
        , m_held(held)
    {
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
        setUniformItemSizes(true);
        // The end of a long path names the file.
        setTextElideMode(Qt::ElideMiddle);
    }

    // What the rows selected stand for, in the shelf's order.
    std::vector<HeldItem> selectedItems() const
    {
        // A list's indexes sort by their rows.
        QModelIndexList selected = selectionModel()->selectedIndexes();
        std::sort(selected.begin(), selected.end());
        std::vector<HeldItem> items;
        const std::vector<HeldItem> &held = m_held.Names().Items();
        for (const QModelIndex &index : selected) {
            if (std::size_t(index.row()) < held.size())
                items.push_back(held[std::size_t(index.row())]);
        }
        return items;
    }

    void removeSelected()
    {
        const std::vector<HeldItem> items = selectedItems();
        if (!items.empty())
            m_held.Remove(items);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->matches(QKeySequence::Delete))
            removeSelected();
        else
            QListWidget::keyPressEvent(event);
    }

    void startDrag(Qt::DropActions) override
    {
        const std::vector<HeldItem> items = selectedItems();
        const QListWidgetItem *current = currentItem();
        m_held.DragOut(items, this, current != nullptr ? current->icon().pixmap(32) : QPixmap());
    }

private:
    HeldDrag &m_held;
};

// A file's own icon (a folder's, a document's by its type); a link's and a
// text's from the theme. A file gone meanwhile shows as a plain file.
QIcon iconOf(const HeldItem &item, const QFileIconProvider &icons)
{
    QIcon icon;
    switch (item.kind) {
    case HeldItem::File:
        icon = icons.icon(QFileInfo(QFile::decodeName(QByteArray::fromStdString(item.value))));
        break;
    case HeldItem::Link:
        icon = QIcon::fromTheme(QStringLiteral("text-html"), icons.icon(QFileIconProvider::Network));
        break;
    case HeldItem::Text:
        icon = QIcon::fromTheme(QStringLiteral("text-x-generic"));
        break;
    }
    return icon.isNull() ? icons.icon(QFileIconProvider::File) : icon;
}

} // namespace

HeldList::HeldList(HeldDrag &held, QWidget *parent)
    : QWidget(parent, Qt::Tool)
    , m_held(held)
{
    setObjectName(QStringLiteral("HeldList"));
    setWindowTitle(tr("ホールドの一覧"));
    setFont(AppFont());
    resize(360, 240);
    auto *list = new ItemList(held, this);
    Names = list;
    Names->setObjectName(QStringLiteral("HeldNames"));
    Names->setAccessibleName(tr("ホールド中のファイル"));
    Remove1 = new QPushButton(tr("削除"), this);
    Remove1->setObjectName(QStringLiteral("Remove1"));
    Clear1 = new QPushButton(tr("クリア"), this);
    Clear1->setObjectName(QStringLiteral("Clear1"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Remove1);
    buttons->addWidget(Clear1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Names);
    layout->addLayout(buttons);

    connect(Remove1, &QPushButton::clicked, list, &ItemList::removeSelected);
    connect(Clear1, &QPushButton::clicked, &m_held, &HeldDrag::Clear);
    // Shut, the list waits for its next opening: a shelf of thousands of
    // names is not looked at on every drop.
    connect(&m_held, &HeldDrag::Changed, this, [this] {
        if (isVisible())
            fill();
    });
    connect(Names, &QListWidget::itemSelectionChanged, this,
            [this] { Remove1->setEnabled(!Names->selectedItems().isEmpty()); });
}

void HeldList::Open()
{
    fill();
    show();
    raise();
    activateWindow();
    Names->setFocus();
}

void HeldList::fill()
{
    Names->clear();
    const QFileIconProvider icons;
    for (const HeldItem &item : m_held.Names().Items()) {
        new QListWidgetItem(iconOf(item, icons), HeldNames::LineOf(item), Names);
    }
    Remove1->setEnabled(false);
    Clear1->setEnabled(!m_held.Names().Empty());
}
