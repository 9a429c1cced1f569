#include "common/path_text.h"

#include "common/os_text.h"

namespace common {

namespace {

// The longest path the system gives, in UTF-16 units.
constexpr DWORD kLongestPath = 32768;

// The path-name calls, each in one shape: the text about `subject` written
// into a buffer of `size` units.
DWORD FullPathCall(const wchar_t* path, wchar_t* buffer, DWORD size) {
  return ::GetFullPathNameW(path, size, buffer, nullptr);
}
DWORD LongPathCall(const wchar_t* path, wchar_t* buffer, DWORD size) { return ::GetLongPathNameW(path, buffer, size); }
DWORD SystemFolderCall(const wchar_t*, wchar_t* buffer, DWORD size) { return ::GetSystemDirectoryW(buffer, size); }
DWORD WindowsFolderCall(const wchar_t*, wchar_t* buffer, DWORD size) {
  return ::GetSystemWindowsDirectoryW(buffer, size);
}

// Text the system writes into a buffer and, when it does not fit, answers
// with the size it needs, its terminator counted: the path-name calls. The
// call is a plain function, so that one loop serves them all.
WideText ReadSizedText(DWORD (*read)(const wchar_t*, wchar_t*, DWORD), const wchar_t* subject = nullptr) {
  WideText text(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = read(subject, &text[0], static_cast<DWORD>(text.size()));
    if (length == 0) return WideText();
    if (length < text.size()) {
      text.resize(length);
      return text;
    }
    if (length > kLongestPath) return WideText();
    text.resize(length);
  }
}

}  // namespace

size_t FindLastBackslash(const std::string& path, UINT codepage) {
  size_t found = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    const BYTE byte = static_cast<BYTE>(path[i]);
    if (IsLeadByte(codepage, byte) && i + 1 < path.size()) {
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

// The module-name call cuts the name to the buffer without saying how much
// it needs, so the buffer grows until the name fits with room to spare.
std::string ModuleFileName(HMODULE module) {
  WideText buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(module, &buffer[0], static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::string();
    if (length < buffer.size()) return Utf8(buffer.data(), length);
    if (buffer.size() >= kLongestPath) return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

WideText FullPathName(const WideText& path) { return ReadSizedText(FullPathCall, path.c_str()); }

std::string FullPath(const std::string& path) {
  const WideText full = FullPathName(Wide(path));
  return full.empty() ? std::string() : Utf8(full);
}

WideText LongPathName(const WideText& path) { return ReadSizedText(LongPathCall, path.c_str()); }

bool PathExists(const std::string& path) {
  return ::GetFileAttributesW(SystemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = FindLastBackslash(path);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

WideText SystemFolder() { return ReadSizedText(SystemFolderCall); }

WideText WindowsFolder() { return ReadSizedText(WindowsFolderCall); }

}  // namespace common
