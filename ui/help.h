#pragma once

#include <QDialog>

// The four-page help dialog, shown modally from the main window's menu.
class Tdlg2 : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlg2(QWidget *parent = nullptr);
};
