// For programs that carry the dialogs' code themselves (the tests): the
// makers are at hand, with nothing to read in.

#include "ui/dialogs.h"

#include <QString>

const DialogMakers *Dialogs(QString &error)
{
    error.clear();
    return pelmoru_dialog_makers();
}
