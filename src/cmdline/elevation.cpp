#include "cmdline/elevation.h"

bool IsVistaOrLater() { return true; }

BOOL NeedElevation() { return FALSE; }
