#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// About pelmoru: its version, its licence, the table in use and where to
// report problems.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    // tablePath: the pelmoru.dat of the run.
    explicit AboutDialog(const QString &tablePath, QWidget *parent = nullptr);

    QLabel *Version = nullptr;
    QLabel *Licence = nullptr;
    QLabel *Copyright = nullptr;
    QLineEdit *TablePath = nullptr;
    QLabel *Report = nullptr;
    QPushButton *OkButton = nullptr;
};
