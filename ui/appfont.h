#pragma once

#include <QFont>

// The font of every window: the classic Japanese UI face first, then the
// Japanese faces a Linux desktop has, at 12 pixels.
QFont AppFont();
