// Loading of system libraries from the system folder only. The uninstaller
// runs elevated from the installation folder, so a library loaded by bare
// name could be picked up from there.
#pragma once

#include <windows.h>

// The search flag of systems with the library-search update, which older
// headers lack.
#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

namespace common {

HMODULE LoadSystemLibrary(const char* name);

// The export `name` of `module` as a pointer of the real function's exact
// type, `Fn` being decltype(&::TheFunction): a pointer typed by hand could
// miss WINAPI, which corrupts the stack on i686 only. Null when missing.
template <typename Fn>
Fn LookUp(HMODULE module, const char* name) {
  if (!module) return nullptr;
  // Through void*: the looked-up address has no prototype of its own.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

}  // namespace common
