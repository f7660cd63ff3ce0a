#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;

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

private:
    void centreOnScreen();

    QPushButton *dlg2; // the OK button, which bears the dialog's own name
    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QWidget *TabSheet2;
    QWidget *TabSheet3;
    QWidget *TabSheet4;
    QPlainTextEdit *Memo4;
    QPlainTextEdit *Memo1;
    QPlainTextEdit *Memo2;
    QPlainTextEdit *Memo3;
};
