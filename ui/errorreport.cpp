#include "ui/errorreport.h"
