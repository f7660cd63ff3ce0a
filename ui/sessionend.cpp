#include "ui/sessionend.h"
