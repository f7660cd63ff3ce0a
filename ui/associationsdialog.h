#pragma once

#include <QDialog>

#include <functional>
#include <string>

class AssociationModel;
class AssociationTable;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class SettingsLines;

// The association list: every extension with an association and the program
// a drop would start, sorted by extension. It removes an association, gives
// one another program (dropped on its row, or chosen), and adds one. The
// edits go to the table in memory, which is saved with the rest at close.
class AssociationsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AssociationsDialog(SettingsLines &lines, QWidget *parent = nullptr);
    ~AssociationsDialog() override;

    // Asks for a program and gives its path, or nothing: the installed
    // applications (ApplicationChooser), unless a test puts its own answer
    // here. What it gives goes through AddAssociation or ChangeAssociation.
    std::function<QString(const QString &caption)> ChooseProgram;

    // Shows the path of the table the list is of.
    void SetTablePath(const QString &path);

    // The extension of the selected row; empty when none is selected.
    std::string SelectedExtension() const;
    // Selects the row of the extension, when there is one.
    void SelectExtension(const std::string &extension);

    // The list's edits, each reported on failure. A program that is neither
    // an executable file nor a launcher is refused (CheckProgramToRegister);
    // an empty one changes nothing.
    void AddAssociation(const std::string &program);
    void ChangeAssociation(const std::string &extension, const std::string &program);
    void RemoveSelected();

    QLineEdit *TablePath = nullptr;
    QTableView *List = nullptr;
    QLineEdit *Extension = nullptr;
    // What the typed key, or else the selected row's, opens.
    QLabel *Matches = nullptr;
    QPushButton *AddButton = nullptr;
    QPushButton *ChangeButton = nullptr;
    QPushButton *RemoveButton = nullptr;
    QPushButton *CloseButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void refresh();
    // The key typed in Extension, without its leading ".".
    QString typedKey() const;
    void updateButtons();
    // Asks ChooseProgram for the key's program, as the table's bytes.
    std::string chooseProgramFor(const QString &key);
    void addClick();
    void changeClick();
    // A drop's program, on the row (or below every row, -1) it fell on.
    void takeDrop(int row, const QByteArray &uriList);

    SettingsLines &m_lines;
    AssociationModel *m_model = nullptr;
    AssociationTable *m_table = nullptr;
};
