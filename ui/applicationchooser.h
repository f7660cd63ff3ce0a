#pragma once

#include "actions/desktopentries.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class ApplicationModel;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QSortFilterProxyModel;

// Offers the installed applications for an association, with their names
// and icons, narrowed to those whose name, generic name, keywords or file
// holds what the user types, and "Other program..." for any file. The
// entries are read on a thread of their own, so the dialog shows at once
// however many there are, and closes at once however long they take.
class ApplicationChooser : public QDialog
{
    Q_OBJECT

public:
    // language chooses the entries' names: a locale name ("ja_JP"), or empty
    // for the plain Name.
    ApplicationChooser(const QString &caption, const QString &language, QWidget *parent = nullptr);
    // Reads the applications to offer, on the thread of the reading; stop is
    // set once the chooser is gone, and what it returns then is dropped.
    using Reader = std::function<std::vector<InstalledApplication>(const std::atomic<bool> &stop)>;
    ApplicationChooser(const QString &caption, Reader reader, QWidget *parent = nullptr);
    ~ApplicationChooser() override;

    // The program chosen: the path of an application's desktop entry or of
    // the file chosen; empty until one is.
    QString Program() const { return m_program; }

    // Whether the installed applications have been read and listed.
    bool Listed() const { return m_listed; }

    // Asks for a file and gives its path, or nothing: the file dialog,
    // opened in folder, unless a test puts its own answer here.
    std::function<QString(const QString &caption, const QString &folder)> ChooseFile;

    QLineEdit *Filter = nullptr;
    QListView *List = nullptr;
    QPushButton *ChooseButton = nullptr;
    QPushButton *OtherButton = nullptr;
    QPushButton *CancelButton = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takeApplications(std::vector<InstalledApplication> applications);
    void updateButtons();
    void chooseSelected();
    void chooseOther();

    ApplicationModel *m_model = nullptr;
    QSortFilterProxyModel *m_filtered = nullptr;
    QLabel *m_status = nullptr;
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
    QString m_program;
    bool m_listed = false;
};
