// A stand-in for the dialogs' module, for the tests of its loader: it makes
// no dialog, and says the version it is built with (FAKE_VERSION).

#include "ui/dialogs.h"

namespace {

constexpr DialogMakers Makers{FAKE_VERSION, nullptr, nullptr, nullptr};

} // namespace

extern "C" const DialogMakers *pelmoru_dialog_makers()
{
    return &Makers;
}
