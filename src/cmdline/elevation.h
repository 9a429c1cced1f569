// Whether the process must start again with a full administrator token.
#pragma once

#include <windows.h>

bool IsVistaOrLater();
// 1 on Vista or later when the token's integrity level is below high.
BOOL NeedElevation();
