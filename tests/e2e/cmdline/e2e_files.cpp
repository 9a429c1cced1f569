#include "e2e_files.h"

#include "common/path_text.h"
#include "common/unique_handle.h"

namespace {

struct FindTraits {
  using type = HANDLE;
  static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
  static void close(HANDLE h) { ::FindClose(h); }
};
using UniqueFind = common::Unique<FindTraits>;

}  // namespace

std::string MakeScratchFolder(const char* prefix) {
  char temp[MAX_PATH] = {};
  const DWORD length = ::GetTempPathA(MAX_PATH, temp);
  if (length == 0 || length >= MAX_PATH) return std::string();
  const std::string folder = std::string(temp) + prefix + " " + std::to_string(::GetCurrentProcessId()) + " " +
                             std::to_string(::GetTickCount());
  return ::CreateDirectoryA(folder.c_str(), nullptr) ? folder : std::string();
}

bool RemoveScratchFolder(const std::string& folder) {
  WIN32_FIND_DATAA found = {};
  UniqueFind find(::FindFirstFileA((folder + "\\*").c_str(), &found));
  if (find) {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        ::DeleteFileA((folder + "\\" + found.cFileName).c_str());
    } while (::FindNextFileA(find.get(), &found));
  }
  find.reset();
  return ::RemoveDirectoryA(folder.c_str()) != FALSE;
}

std::string TestProgramFolder() { return common::DirectoryOf(common::ModuleFileName(nullptr)); }

std::string WindowsPath(const std::string& path) {
  if (path.empty() || path[0] != '/') return path;
  std::string out = "Z:" + path;
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

bool ReadWholeFile(const std::string& path, std::string* text) {
  common::UniqueFile file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  text->clear();
  char buffer[4096];
  DWORD read = 0;
  while (::ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) text->append(buffer, read);
  return true;
}

bool WaitUntilGone(const std::string& path, DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  while (::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
    if (::GetTickCount() - start >= timeoutMs) return false;
    ::Sleep(200);
  }
  return true;
}
