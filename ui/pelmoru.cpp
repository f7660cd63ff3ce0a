#include "ui/pelmoru.h"
