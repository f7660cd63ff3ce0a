/*
 * Builds the three dialogs and hands out their makers through one entry point, whose C name and
 * default visibility let dlsym find it; the initialisers of Makers must follow the field order of
 * DialogMakers.
 */
#include "ui/aboutdialog.h"
#include "ui/associationsdialog.h"
#include "ui/dialogs.h"
#include "ui/help.h"

namespace {

QDialog *makeHelp(QWidget *parent)
{
    return new Tdlg2(parent);
}

QDialog *makeAssociations(SettingsLines &lines, const QString &tablePath, QWidget *parent)
{
    auto *dialog = new AssociationsDialog(lines, parent);
    dialog->SetTablePath(tablePath);
    return dialog;
}

QDialog *makeAbout(const QString &tablePath, QWidget *parent)
{
    return new AboutDialog(tablePath, parent);
}

constexpr DialogMakers Makers{DialogMakersVersion, makeHelp, makeAssociations, makeAbout};

} // namespace

extern "C" __attribute__((visibility("default"))) const DialogMakers *pelmoru_dialog_makers()
{
    return &Makers;
}
