#include "common/path_text.h"

namespace common {

size_t FindLastBackslash(const std::string& path, UINT codepage) {
  size_t found = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    const BYTE byte = static_cast<BYTE>(path[i]);
    if (::IsDBCSLeadByteEx(codepage, byte) && i + 1 < path.size()) {
      ++i;  // the trail byte belongs to this character
    } else if (byte == '\\') {
      found = i;
    }
  }
  return found;
}

std::string DirectoryOf(const std::string& path, UINT codepage) {
  const size_t slash = FindLastBackslash(path, codepage);
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ModuleFileName(HMODULE module) {
  char buffer[MAX_PATH + 1] = {};
  const DWORD length = ::GetModuleFileNameA(module, buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::string();
  return std::string(buffer, length);
}

}  // namespace common
