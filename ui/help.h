#pragma once

#include <QDialog>

// The four-page help dialog, shown modally from the main window's menu.
// One instance lives for the whole run and is only hidden between showings,
// so the page that was showing and any text typed into the pages stay.
class Tdlg2 : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlg2(QWidget *parent = nullptr);

    // Every showing opens centred on the screen of the main window.
    void setVisible(bool visible) override;
};
