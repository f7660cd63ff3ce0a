#include "ui/help.h"

Tdlg2::Tdlg2(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("pelmoru HELP"));
}
