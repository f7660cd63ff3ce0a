#include "ui/qtclipboard.h"
