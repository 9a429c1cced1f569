#include "common/system_library.h"

#include <string>

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

namespace common {

namespace {

HMODULE LoadFromSystemDirectory(const char* name) {
  char dir[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryA(dir, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const std::string path = std::string(dir, length) + "\\" + name;
  return ::LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

HMODULE LoadSystemLibrary(const char* name) {
  HMODULE module = ::LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  // Systems without the search flags refuse it as an invalid parameter.
  if (!module && ::GetLastError() == ERROR_INVALID_PARAMETER) module = LoadFromSystemDirectory(name);
  return module;
}

}  // namespace common
