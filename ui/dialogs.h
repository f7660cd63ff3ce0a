#pragma once

class QDialog;
class QString;
class QWidget;
class SettingsLines;

// The dialogs the pop-up menu opens: the help pages, the association list
// (with the application chooser it opens) and About. pelmoru carries their
// code in a module of its own, pelmoru-dialogs.so, and reads it in the
// first time one of them opens: a window that never opens them does not
// keep their code, their symbols and their relocations.
//
// The makers return a dialog owned by parent.
struct DialogMakers
{
    int version;
    QDialog *(*help)(QWidget *parent);
    QDialog *(*associations)(SettingsLines &lines, const QString &tablePath, QWidget *parent);
    QDialog *(*about)(const QString &tablePath, QWidget *parent);
};

// Changes whenever DialogMakers does: a module from another build is
// refused, not called.
inline constexpr int DialogMakersVersion = 1;

// The module's one entry point.
extern "C" const DialogMakers *pelmoru_dialog_makers();

// The makers, reading the module in on the first call. On a failure:
// nullptr, and error says which file could not be read, and why. The
// program tries again at the next call.
const DialogMakers *Dialogs(QString &error);
