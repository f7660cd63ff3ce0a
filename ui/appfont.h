#pragma once

#include <QFont>

class QDialog;

// The font of every window: the classic Japanese UI face first, then the
// Japanese faces a Linux desktop has, at 12 pixels.
QFont AppFont();

// What every dialog of pelmoru's shares: its object name and title, a title
// bar with the system menu and the close button alone, modal to the whole
// program, in AppFont.
void SetUpDialog(QDialog *dialog, const QString &name, const QString &title);
