// The GDI+ headers, set up for this code base. Only the files that call
// GDI+ include them: the PNG pool, the PNG skin's drawing and the tools.
#pragma once

#include <windows.h>
// windows.h first: the COM and GDI+ headers build on it.
#include <objidl.h>

// The GDI+ headers use unqualified min and max.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>
