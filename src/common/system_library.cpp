#include "common/system_library.h"

#include "common/os_text.h"
#include "common/path_text.h"

namespace common {

namespace {

HMODULE LoadFromSystemDirectory(const WideText& name) {
  WideText path = SystemFolder();
  if (path.empty()) return nullptr;
  path.append(L"\\").append(name);
  return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

HMODULE LoadSystemLibrary(const char* name) {
  const WideText wide = Wide(name);
  HMODULE module = ::LoadLibraryExW(wide.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  // Systems without the search flags refuse it as an invalid parameter.
  if (!module && ::GetLastError() == ERROR_INVALID_PARAMETER) module = LoadFromSystemDirectory(wide);
  return module;
}

}  // namespace common
