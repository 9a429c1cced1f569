// Loading of system libraries from the system folder only. The uninstaller
// runs elevated from the installation folder, so a library loaded by bare
// name could be picked up from there.
#pragma once

#include <windows.h>

namespace common {

HMODULE LoadSystemLibrary(const char* name);

}  // namespace common
