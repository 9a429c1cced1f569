// Small path helpers for 8-bit text in an ANSI code page.
#pragma once

#include <windows.h>

#include <string>

namespace common {

// Position of the last backslash that is a real separator, or npos. The
// trail byte of a double-byte character of `codepage` may be 0x5C and is
// never taken for a separator.
size_t FindLastBackslash(const std::string& path, UINT codepage = CP_ACP);

// `path` cut after its last backslash, the backslash kept; empty when the
// path holds none.
std::string DirectoryOf(const std::string& path, UINT codepage = CP_ACP);

// The full path of a module, or empty when it cannot be had or did not fit
// MAX_PATH: a cut path would name another file.
std::string ModuleFileName(HMODULE module);

}  // namespace common
