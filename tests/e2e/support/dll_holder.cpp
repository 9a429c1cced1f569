// Keeps a DLL loaded, as a process of the product would keep
// orvaneconf.dll, until it is ended:
//
//   dll_holder.exe DLLPATH READY_EVENT
//
// Sets the named event once the DLL is loaded. It never runs longer than 60
// seconds.
#include <windows.h>

#include "common/unique_handle.h"

namespace {
constexpr DWORD kLifetimeMs = 60000;
}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  common::UniqueModule library(::LoadLibraryW(argv[1]));
  if (!library) return 3;
  common::UniqueHandle ready(::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]));
  if (!ready || !::SetEvent(ready.get())) return 4;
  ::Sleep(kLifetimeMs);
  return 0;
}
