#include "e2e_support.h"

#include <shlobj.h>

#include <cstdlib>

#include "common/os_text.h"
#include "common/unique_handle.h"

namespace e2e {

using common::SystemPath;
using common::Utf8;
using common::Wide;
using common::WideText;

std::string BuiltProgram(const char* variable) {
  const char* unixPath = std::getenv(variable);
  if (!unixPath) return std::string();
  std::string path = std::string("Z:") + unixPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

bool Exists(const std::string& path) {
  return ::GetFileAttributesW(SystemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool KeyExists(HKEY root, const std::string& path) {
  common::UniqueHkey key;
  return ::RegOpenKeyExW(root, Wide(path).c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

bool MakeFolders(const std::string& path) {
  if (Exists(path)) return true;
  const size_t slash = path.rfind('\\');
  if (slash != std::string::npos && slash > 2 && !MakeFolders(path.substr(0, slash))) return false;
  // A folder must leave room for an 8.3 name below MAX_PATH.
  return ::CreateDirectoryW(common::ExtendedPath(path).c_str(), nullptr) != FALSE;
}

void WriteText(const std::string& path, const std::string& text) {
  common::UniqueFile file(::CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (file) ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string ReadText(const std::string& path) {
  common::UniqueFile file(::CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  while (file && ::ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) text.append(buffer, read);
  return text;
}

bool CopyTo(const std::string& from, const std::string& to) {
  return ::CopyFileW(SystemPath(from).c_str(), SystemPath(to).c_str(), FALSE) != FALSE;
}

bool SetAttributes(const std::string& path, DWORD attributes) {
  return ::SetFileAttributesW(SystemPath(path).c_str(), attributes) != FALSE;
}

std::vector<std::string> NamesIn(const std::string& folder, const char* pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  common::UniqueFind search(::FindFirstFileW(SystemPath(folder + "\\" + pattern).c_str(), &found));
  if (!search) return names;
  do {
    const std::string name = Utf8(WideText(found.cFileName));
    if (name != "." && name != "..") names.push_back(name);
  } while (::FindNextFileW(search.get(), &found));
  return names;
}

std::string MakeScratchFolder(const char* prefix) {
  wchar_t temp[MAX_PATH] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH, temp);
  if (length == 0 || length >= MAX_PATH) return std::string();
  const std::string folder = Utf8(WideText(temp)) + prefix + " " + std::to_string(::GetCurrentProcessId()) + " " +
                             std::to_string(::GetTickCount());
  return ::CreateDirectoryW(SystemPath(folder).c_str(), nullptr) ? folder : std::string();
}

bool RemoveTree(const std::string& path) {
  WIN32_FIND_DATAW found;
  {
    common::UniqueFind search(::FindFirstFileW(SystemPath(path + "\\*").c_str(), &found));
    if (search) {
      do {
        const std::string name = Utf8(WideText(found.cFileName));
        if (name == "." || name == "..") continue;
        const std::string child = path + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveTree(child);
        } else {
          SetAttributes(child, FILE_ATTRIBUTE_NORMAL);
          ::DeleteFileW(SystemPath(child).c_str());
        }
      } while (::FindNextFileW(search.get(), &found));
    }
  }
  return ::RemoveDirectoryW(SystemPath(path).c_str()) != FALSE;
}

std::string ShellFolder(int csidl) {
  wchar_t buffer[MAX_PATH] = {};
  ::SHGetSpecialFolderPathW(nullptr, buffer, csidl, TRUE);
  return Utf8(WideText(buffer));
}

bool WaitUntilGone(const std::string& path, DWORD ms) {
  const DWORD start = ::GetTickCount();
  while (Exists(path)) {
    if (::GetTickCount() - start > ms) return false;
    ::Sleep(100);
  }
  return true;
}

std::string RemovalScriptFolder() {
  wchar_t windows[MAX_PATH] = {};
  const UINT length = ::GetSystemWindowsDirectoryW(windows, MAX_PATH);
  return Utf8(windows, length) + "\\Temp";
}

std::vector<std::string> RemovalScripts() { return NamesIn(RemovalScriptFolder(), "orvane-*.bat"); }

bool WaitUntilNoRemovalScript(DWORD ms) {
  const DWORD start = ::GetTickCount();
  while (!RemovalScripts().empty()) {
    if (::GetTickCount() - start > ms) return false;
    ::Sleep(100);
  }
  return true;
}

std::string FromCodePage(const std::string& bytes, UINT codepage) {
  std::string utf8;
  common::Utf8FromCodePage(bytes, codepage, &utf8);
  return utf8;
}

common::UniqueHandle Start(const std::string& program, const std::string& arguments, const std::string& folder) {
  WideText commandLine = L"\"" + Wide(program) + L"\"" + (arguments.empty() ? L"" : L" " + Wide(arguments));
  const WideText workingFolder = Wide(folder);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(SystemPath(program).c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : workingFolder.c_str(), &startup, &info))
    return common::UniqueHandle();
  common::UniqueHandle thread(info.hThread);
  return common::UniqueHandle(info.hProcess);
}

void EndProcess(common::UniqueHandle& process) {
  if (process && ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) {
    ::TerminateProcess(process.get(), 0xDEAD);
    ::WaitForSingleObject(process.get(), 5000);
  }
  process.reset();
}

RunResult Run(const std::string& program, const std::string& arguments, DWORD timeoutMs, const std::string& folder) {
  RunResult result;
  const DWORD start = ::GetTickCount();
  common::UniqueHandle process = Start(program, arguments, folder);
  if (!process) return result;
  if (::WaitForSingleObject(process.get(), timeoutMs) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.get(), 0xDEAD);
    ::WaitForSingleObject(process.get(), INFINITE);
  }
  result.elapsedMs = ::GetTickCount() - start;
  ::GetExitCodeProcess(process.get(), &result.exitCode);
  return result;
}

}  // namespace e2e
