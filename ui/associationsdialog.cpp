/*
 * Shows the associations held in a SettingsLines as a list of two columns and lets the user add,
 * change and remove them. The model keeps a copy of the rows; an edit changes the lines first,
 * then refresh reads them anew and the selection is set again. Buttons, the Delete key and drops
 * all end in AddAssociation, ChangeAssociation or RemoveSelected. The table and the dialog around
 * it share one set of drag methods, where row -1 stands for a place outside the rows. A drop is
 * answered at once and carried out later from the event loop.
 */
#include "ui/associationsdialog.h"

#include "actions/launchers.h"
#include "actions/urilist.h"
#include "settings/associationlist.h"
#include "settings/associations.h"
#include "settings/settingslines.h"
#include "settings/usererror.h"
#include "ui/appfont.h"
#include "ui/applicationchooser.h"
#include "ui/takeascopy.h"
#include "ui/errorreport.h"
#include "ui/extensionvalidator.h"
#include "ui/language.h"
#include "ui/plaintext.h"

#include <QAbstractTableModel>
#include <QDragEnterEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// What a key opens: the names whose last three bytes it is, found first, or
// else the names whose own extension it is.
QString matchText(const std::string &key)
{
    const QString lower = displayText(key);
    const QString upper = lower.toUpper();
    // The size is in bytes, not characters: "txt" has 3 and takes this form, "jpeg" has 4 and
    // takes the one below. A key without letters, such as "001", is the same in upper case, so it
    // is named only once.
    if (key.size() == 3) {
        return upper == lower ? AssociationsDialog::tr("末尾が %1 の名前を開きます").arg(lower)
                              : AssociationsDialog::tr("末尾が %1 か %2 の名前を開きます").arg(lower, upper);
    }
    return upper == lower
        ? AssociationsDialog::tr("拡張子が .%1 の名前を開きます（末尾 3 文字の関連付けが優先）").arg(lower)
        : AssociationsDialog::tr("拡張子が .%1 か .%2 の名前を開きます（末尾 3 文字の関連付けが優先）")
              .arg(lower, upper);
}

} // namespace

// The list's rows, as ListAssociations gives them.
class AssociationModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The reset makes the view drop its selection, so refresh notes the selected extension before
    // this call and selects it again afterwards.
    void setEntries(std::vector<AssociationEntry> entries)
    {
        beginResetModel();
        m_entries = std::move(entries);
        endResetModel();
    }

    // The reference shows the current rows; setEntries replaces them, so a string needed after a
    // refresh must be copied first.
    const std::vector<AssociationEntry> &entries() const { return m_entries; }

    // A valid parent is a cell, and the cells of a table have no children.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(m_entries.size()); }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || std::size_t(index.row()) >= m_entries.size())
            return QVariant();
        const AssociationEntry &entry = m_entries[std::size_t(index.row())];
        // A cell is drawn as plain text; a tooltip is escaped, or a program's
        // name would be taken for markup.
        if (role == Qt::DisplayRole)
            return displayText(index.column() == 0 ? entry.extension : entry.program);
        if (role == Qt::ToolTipRole && index.column() == 1)
            return PlainTip(displayText(entry.program));
        if (role == Qt::ToolTipRole && index.column() == 0)
            return PlainTip(matchText(entry.extension));
        return QVariant();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QVariant();
        return section == 0 ? AssociationsDialog::tr("拡張子") : AssociationsDialog::tr("プログラム");
    }

private:
    // Must be in ascending order of extension, since SelectExtension finds its row by binary
    // search.
    std::vector<AssociationEntry> m_entries;
};

namespace {

// Empty when there is no mime data or it has no URI list, which lastLocalName then turns into an
// empty name.
QByteArray uriListOf(const QMimeData *mime)
{
    return mime != nullptr ? mime->data(QString::fromLatin1(UriListMime)) : QByteArray();
}

// Of several files dropped together the last one counts: a, b and c give c. An empty result means
// the list names no local file.
std::string lastLocalName(const QByteArray &uriList)
{
    const std::vector<std::string> names
        = LocalNamesFromUriList(std::string_view(uriList.constData(), std::size_t(uriList.size())));
    return names.empty() ? std::string() : names.back();
}

} // namespace

// The table of the list: Delete removes the selected association, and a
// program dropped on a row becomes that row's program.
class AssociationTable : public QTableView
{
public:
    explicit AssociationTable(QWidget *parent)
        : QTableView(parent)
    {
        // Drag events reach a scroll area through its viewport, so the viewport has to accept
        // drops as well.
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        // The selected row shows the target, so the line Qt draws between rows isn't needed.
        setDropIndicatorShown(false);
    }

    // While this is unset, Delete goes on to QTableView like other keys.
    std::function<void()> onDelete;
    // Whether a drop at this row (-1: below every row) would be taken.
    std::function<bool(int row)> takesDropAt;
    // Gets its own copy of the URI list, after the drop event is over. Like takesDropAt it is
    // called without a check, so both must be set before a drag can arrive.
    std::function<void(int row, const QByteArray &uriList)> onDrop;

    // A drag at the row, or (-1) below every row or beside the table.
    void enterAt(QDragEnterEvent *event, int row)
    {
        m_carriesNames = !lastLocalName(uriListOf(event->mimeData())).empty();
        answerAt(event, row);
    }

    void answerAt(QDropEvent *event, int row)
    {
        // A taken drag at row -1 leaves the selection alone, because its program goes to the typed
        // extension and not to a row.
        if (!takes(event, row))
            event->ignore();
        // The row the program would go to shows selected.
        else if (row >= 0)
            selectRow(row);
    }

    void dropAt(QDropEvent *event, int row)
    {
        // Asked again at the drop itself. The URI list is copied into the queued call because the
        // mime data may be gone when it runs; the call is dropped if the table is destroyed first.
        if (!takes(event, row))
            return;
        // The source is answered first; the change follows from the event loop.
        QMetaObject::invokeMethod(
            this, [this, row, uriList = uriListOf(event->mimeData())] { onDrop(row, uriList); }, Qt::QueuedConnection);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Delete && onDelete) {
            onDelete();
            return;
        }
        QTableView::keyPressEvent(event);
    }

    void dragEnterEvent(QDragEnterEvent *event) override { enterAt(event, rowUnder(event)); }
    void dragMoveEvent(QDragMoveEvent *event) override { answerAt(event, rowUnder(event)); }
    // The row selected while the drag passed over it stays selected.
    void dragLeaveEvent(QDragLeaveEvent *event) override { event->accept(); }
    void dropEvent(QDropEvent *event) override { dropAt(event, rowUnder(event)); }

private:
    // The position is relative to the viewport, as rowAt expects; below the last row rowAt gives
    // -1.
    int rowUnder(const QDropEvent *event) const { return rowAt(event->position().toPoint().y()); }
    // Accepts the event, as a copy, when a drop there would be taken.
    bool takes(QDropEvent *event, int row) const { return m_carriesNames && takesDropAt(row) && TakeAsCopy(event); }

    // Set when a drag enters the table or the dialog and read for its moves and its drop, so that
    // the URI list isn't parsed again at every move.
    bool m_carriesNames = false;
};

// The dialog keeps a reference to lines and edits them in place, so they must outlive it.
AssociationsDialog::AssociationsDialog(SettingsLines &lines, QWidget *parent)
    : QDialog(parent)
    , m_lines(lines)
{
    SetUpDialog(this, QStringLiteral("AssociationsDialog"), tr("関連付けの一覧"));
    setFixedSize(380, 300);
    setAcceptDrops(true);

    m_model = new AssociationModel(this);
    m_table = new AssociationTable(this);
    // List and m_table are the same widget; m_table is kept for the callbacks and drag methods
    // that QTableView lacks.
    List = m_table;
    List->setObjectName(QStringLiteral("List"));
    List->setModel(m_model);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next control instead of going from cell to cell, which the tab
    // order set below relies on.
    List->setTabKeyNavigation(false);
    List->setWordWrap(false);
    List->setTextElideMode(Qt::ElideMiddle);
    List->verticalHeader()->hide();
    List->verticalHeader()->setDefaultSectionSize(List->fontMetrics().height() + 4);
    List->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    List->horizontalHeader()->resizeSection(0, 60);
    List->horizontalHeader()->setStretchLastSection(true);
    List->horizontalHeader()->setHighlightSections(false);
    m_table->onDelete = [this] { RunHandler([this] { RemoveSelected(); }); };
    // A row brings its own extension, so it takes a drop at any time; outside the rows a drop
    // needs a typed key to be added for.
    m_table->takesDropAt = [this](int row) { return row >= 0 || !typedKey().isEmpty(); };
    m_table->onDrop = [this](int row, const QByteArray &uriList) { RunHandler([&] { takeDrop(row, uriList); }); };

    // The table the list is of: pelmoru.dat of the start folder, or the
    // user's own.
    auto *pathLabel = new QLabel(tr("保存先:"), this);
    TablePath = new QLineEdit(this);
    TablePath->setObjectName(QStringLiteral("TablePath"));
    TablePath->setReadOnly(true);
    // Left out of the Tab order, yet a click still lets the user select and copy the path.
    TablePath->setFocusPolicy(Qt::ClickFocus);
    TablePath->setAccessibleName(tr("関連付けの保存先"));
    pathLabel->setBuddy(TablePath);

    auto *label = new QLabel(tr("拡張子(&E)"), this);
    Extension = new QLineEdit(this);
    Extension->setObjectName(QStringLiteral("Extension"));
    Extension->setMaxLength(ExtensionKeyValidator::MostKeyCharacters + 1);
    Extension->setValidator(new ExtensionKeyValidator(Extension));
    // With its own drops off, a drag over the field goes to the dialog, which takes the file as a
    // program instead of pasting its address as text.
    Extension->setAcceptDrops(false);
    Extension->setContextMenuPolicy(Qt::NoContextMenu);
    Extension->setFixedWidth(120);
    label->setBuddy(Extension);

    // What the typed key, or else the selected row's, will open.
    Matches = new QLabel(this);
    Matches->setObjectName(QStringLiteral("Matches"));
    Matches->setTextFormat(Qt::PlainText);
    Matches->setWordWrap(true);
    // Room for two lines at all times, so the controls below don't move when the text changes.
    Matches->setFixedHeight(2 * Matches->fontMetrics().lineSpacing());
    Matches->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    AddButton = new QPushButton(tr("追加(&A)..."), this);
    AddButton->setObjectName(QStringLiteral("AddButton"));
    ChangeButton = new QPushButton(tr("変更(&C)..."), this);
    ChangeButton->setObjectName(QStringLiteral("ChangeButton"));
    RemoveButton = new QPushButton(tr("削除(&D)"), this);
    RemoveButton->setObjectName(QStringLiteral("RemoveButton"));
    CloseButton = new QPushButton(tr("閉じる"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));

    auto *addRow = new QHBoxLayout;
    addRow->addWidget(label);
    addRow->addWidget(Extension);
    addRow->addWidget(AddButton);
    addRow->addStretch();
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(ChangeButton);
    buttonRow->addWidget(RemoveButton);
    buttonRow->addStretch();
    buttonRow->addWidget(CloseButton);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(pathLabel);
    pathRow->addWidget(TablePath);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(List);
    layout->addWidget(Matches);
    layout->addLayout(pathRow);
    layout->addLayout(addRow);
    layout->addLayout(buttonRow);

    setTabOrder(List, Extension);
    setTabOrder(Extension, AddButton);
    setTabOrder(AddButton, ChangeButton);
    setTabOrder(ChangeButton, RemoveButton);
    setTabOrder(RemoveButton, CloseButton);

    connect(AddButton, &QPushButton::clicked, this, [this] { RunHandler([this] { addClick(); }); });
    connect(Extension, &QLineEdit::returnPressed, this, [this] { RunHandler([this] { addClick(); }); });
    connect(ChangeButton, &QPushButton::clicked, this, [this] { RunHandler([this] { changeClick(); }); });
    connect(RemoveButton, &QPushButton::clicked, this, [this] { RunHandler([this] { RemoveSelected(); }); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(Extension, &QLineEdit::textChanged, this, [this] { updateButtons(); });

    refresh();
    // setModel created this selection model, so the connection has to come after it; another
    // setModel would bring a new one without the connection.
    connect(List->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateButtons(); });
    if (m_model->rowCount(QModelIndex()) > 0)
        List->selectRow(0);
    // Needed for an empty list, where no row gets selected and no signal sets the buttons.
    updateButtons();
    List->setFocus();

    // An installed application (its desktop entry), or any program.
    ChooseProgram = [this](const QString &caption) {
        ApplicationChooser chooser(
            caption, PrefersJapanese(QLocale::system().uiLanguages()) ? QStringLiteral("ja_JP") : QString(), this);
        // A cancelled chooser gives an empty string, which AddAssociation and ChangeAssociation
        // take as nothing to do.
        return chooser.exec() == QDialog::Accepted ? chooser.Program() : QString();
    };
}

AssociationsDialog::~AssociationsDialog() = default;

// The selection is carried over by extension and not by row number, since an edit can shift the
// rows. If the extension is gone, no row is selected afterwards.
void AssociationsDialog::refresh()
{
    const std::string selected = SelectedExtension();
    m_model->setEntries(ListAssociations(m_lines));
    SelectExtension(selected);
}

// The typed key decides the Add button and, when there is one, the text; the selected row decides
// Change and Remove. With "txt" selected and "md" typed, the text describes md while Remove would
// still remove txt.
void AssociationsDialog::updateButtons()
{
    const std::string selected = SelectedExtension();
    const QString typed = typedKey();
    AddButton->setEnabled(!typed.isEmpty());
    ChangeButton->setEnabled(!selected.empty());
    RemoveButton->setEnabled(!selected.empty());
    // Turned into file name bytes, since matchText chooses its wording by the length in bytes.
    const std::string key = typed.isEmpty() ? selected : QFile::encodeName(typed).toStdString();
    Matches->setText(key.empty() ? QString() : matchText(key));
}

QString AssociationsDialog::typedKey() const
{
    return ExtensionKeyValidator::Key(Extension->text());
}

// Only shows the path; the rows come from the lines given to the constructor. The tooltip holds
// the whole path when the field is too narrow for it.
void AssociationsDialog::SetTablePath(const QString &path)
{
    TablePath->setText(path);
    TablePath->setCursorPosition(0);
    TablePath->setToolTip(PlainTip(path));
}

// Empty when no row is selected. The result is a copy, so it stays valid when refresh replaces the
// entries.
std::string AssociationsDialog::SelectedExtension() const
{
    const QModelIndexList rows = List->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::string();
    return m_model->entries()[std::size_t(rows.front().row())].extension;
}

void AssociationsDialog::SelectExtension(const std::string &extension)
{
    const auto &entries = m_model->entries();
    const auto found
        = std::lower_bound(entries.begin(), entries.end(), extension,
                           [](const AssociationEntry &e, const std::string &key) { return e.extension < key; });
    // The search gives the first row not below the extension, which need not be equal to it. In c,
    // md, txt a search for "md" gives row 1, and so does "js", which this test turns away; the
    // selection then stays as it is.
    if (found == entries.end() || found->extension != extension)
        return;
    const int row = int(found - entries.begin());
    List->selectRow(row);
    List->scrollTo(m_model->index(row, 0));
}

void AssociationsDialog::AddAssociation(const std::string &program)
{
    const QString typed = typedKey();
    if (typed.isEmpty() || program.empty())
        return;
    // Checked before the lines are touched, so if the check throws, the table and the typed text
    // stay as they were.
    CheckProgramToRegister(program);
    // The same four lines as a registration through the settings panel, but
    // always above the marker, where a drop finds them.
    ::AddAssociation(m_lines, typed, program);
    // Clearing the field also runs updateButtons, which turns Add off. The key lives on in typed,
    // which still selects the new row below.
    Extension->clear();
    refresh();
    SelectExtension(typed.toStdString());
}

// extension is used again after refresh, so it must not refer to a string inside the model's
// entries; the callers pass copies.
void AssociationsDialog::ChangeAssociation(const std::string &extension, const std::string &program)
{
    if (program.empty())
        return;
    CheckProgramToRegister(program);
    ::ChangeAssociation(m_lines, extension, program);
    refresh();
    SelectExtension(extension);
}

void AssociationsDialog::RemoveSelected()
{
    const std::string extension = SelectedExtension();
    if (extension.empty())
        return;
    // Noted before the removal, because refresh finds the extension gone and leaves no row
    // selected.
    const int row = List->selectionModel()->selectedRows().front().row();
    RemoveAssociation(m_lines, extension);
    refresh();
    const int rows = m_model->rowCount(QModelIndex());
    // Selects the row that moved up into the gap, or the new last one: with 5 rows, removing row 1
    // selects row 1 again, and removing row 4 gives min(4, 3), row 3.
    if (rows > 0)
        List->selectRow(std::min(row, rows - 1));
    // A model reset clears the selection without a selectionChanged signal, so when the last row
    // goes only this call turns Change and Remove off.
    updateButtons();
}

// Gives the path as file name bytes, the form in which programs are passed to the table; a
// cancelled choice stays empty.
std::string AssociationsDialog::chooseProgramFor(const QString &key)
{
    return QFile::encodeName(ChooseProgram(tr("%1 に関連付けるプログラム").arg(key))).toStdString();
}

// The key is passed on only for the chooser's caption; AddAssociation reads it from the field
// again once the chooser has closed.
void AssociationsDialog::addClick()
{
    // An empty choice adds nothing.
    if (!typedKey().isEmpty())
        AddAssociation(chooseProgramFor(typedKey()));
}

void AssociationsDialog::changeClick()
{
    // Copied before the chooser opens, so the change goes to the row that was selected at the
    // click.
    const std::string extension = SelectedExtension();
    if (!extension.empty())
        ChangeAssociation(extension, chooseProgramFor(displayText(extension)));
}

// Runs after the drop event has ended, so the row is checked against the entries of that moment.
// Row 2 changes the third association; -1 adds the program for the typed key, and AddAssociation
// does nothing if there is none.
void AssociationsDialog::takeDrop(int row, const QByteArray &uriList)
{
    const std::string program = lastLocalName(uriList);
    if (row >= 0 && std::size_t(row) < m_model->entries().size()) {
        // A copy: the rows are read anew once the table has changed.
        const std::string extension = m_model->entries()[std::size_t(row)].extension;
        ChangeAssociation(extension, program);
    } else
        AddAssociation(program);
}

void AssociationsDialog::keyPressEvent(QKeyEvent *event)
{
    // The field's Enter has asked for the program already: the default
    // button would ask a second time.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only with the focus in the field; from other controls Enter reaches QDialog and its default
    // button as usual.
    if (enter && focusWidget() == Extension) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// A program dropped anywhere else in the list is added for the extension typed.
void AssociationsDialog::dragEnterEvent(QDragEnterEvent *event)
{
    // Row -1 makes takesDropAt ask for a typed key, so without one the drag is refused here.
    m_table->enterAt(event, -1);
}

void AssociationsDialog::dragMoveEvent(QDragMoveEvent *event)
{
    m_table->answerAt(event, -1);
}

void AssociationsDialog::dropEvent(QDropEvent *event)
{
    // Relies on what enterAt noted when the drag came onto the dialog, and is carried out through
    // the table's onDrop like a drop on a row.
    m_table->dropAt(event, -1);
}
