#include "e2e_support.h"

#include <shlobj.h>

#include <cstdio>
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

namespace {

constexpr wchar_t kSessionManagerKey[] = L"System\\CurrentControlSet\\Control\\Session Manager";
constexpr wchar_t kPendingRenames[] = L"PendingFileRenameOperations";

}  // namespace

std::vector<std::string> PendingRenames() {
  common::UniqueHkey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManagerKey, 0, KEY_READ, key.put()) != ERROR_SUCCESS) return {};
  DWORD size = 0;
  if (::RegQueryValueExW(key.get(), kPendingRenames, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) return {};
  WideText data(size / sizeof(wchar_t) + 2, L'\0');
  if (::RegQueryValueExW(key.get(), kPendingRenames, nullptr, nullptr, reinterpret_cast<BYTE*>(&data[0]), &size) !=
      ERROR_SUCCESS)
    return {};
  std::vector<std::string> entries;
  for (size_t at = 0; at < size / sizeof(wchar_t);) {
    const WideText entry(data.c_str() + at);
    entries.push_back(Utf8(entry));
    at += entry.size() + 1;
  }
  return entries;
}

namespace {

// "\??\C:\a\\b" and "C:\A\b" name the same file.
std::string Normalized(std::string path) {
  if (path.compare(0, 4, "\\??\\") == 0) path.erase(0, 4);
  std::string out;
  for (char c : path) {
    if (c == '\\' && !out.empty() && out.back() == '\\') continue;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

}  // namespace

bool IsPendingDeletion(const std::string& path) {
  const std::vector<std::string> entries = PendingRenames();
  for (size_t i = 0; i + 1 < entries.size(); i += 2)
    if (Normalized(entries[i]) == Normalized(path) && entries[i + 1].empty()) return true;
  return false;
}

bool NamesInPendingRenames(const std::string& path) {
  for (const std::string& entry : PendingRenames())
    if (Normalized(entry) == Normalized(path)) return true;
  return false;
}

SavedRestartList::SavedRestartList() {
  common::UniqueHkey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManagerKey, 0, KEY_READ, key.put()) != ERROR_SUCCESS) return;
  DWORD size = 0;
  if (::RegQueryValueExW(key.get(), kPendingRenames, nullptr, &type_, nullptr, &size) != ERROR_SUCCESS) return;
  saved_.resize(size);
  had_ = ::RegQueryValueExW(key.get(), kPendingRenames, nullptr, &type_, saved_.data(), &size) == ERROR_SUCCESS;
}

void SavedRestartList::Restore() const {
  common::UniqueHkey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManagerKey, 0, KEY_SET_VALUE, key.put()) != ERROR_SUCCESS) return;
  if (had_) {
    ::RegSetValueExW(key.get(), kPendingRenames, 0, type_, saved_.data(), static_cast<DWORD>(saved_.size()));
  } else {
    ::RegDeleteValueW(key.get(), kPendingRenames);
  }
}

RestartListRefused::RestartListRefused() {
  common::UniqueHkey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManagerKey, 0, KEY_SET_VALUE, key.put()) != ERROR_SUCCESS) return;
  const DWORD refused = 1;
  ::RegSetValueExW(key.get(), kPendingRenames, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&refused), sizeof(refused));
}

std::string FromCodePage(const std::string& bytes, UINT codepage) {
  std::string utf8;
  common::Utf8FromCodePage(bytes, codepage, &utf8);
  return utf8;
}

namespace {

constexpr DWORD kLinkTimeoutMs = 10000;

// With no program, the command line names it, as it does for the system.
// An `output` handle becomes the program's standard output.
common::UniqueHandle StartProcess(const wchar_t* program, WideText commandLine, const std::string& folder, HANDLE job,
                                  HANDLE output = nullptr) {
  const WideText workingFolder = Wide(folder);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  if (output) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
  }
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(program, &commandLine[0], nullptr, nullptr, output != nullptr, job ? CREATE_SUSPENDED : 0,
                        nullptr, folder.empty() ? nullptr : workingFolder.c_str(), &startup, &info)) {
    // A run that never started reads as an exit code of 0xFFFFFFFF; this
    // says why.
    const DWORD error = ::GetLastError();
    std::fprintf(stderr, "could not start %s: error %lu\n", Utf8(WideText(program)).c_str(),
                 static_cast<unsigned long>(error));
    return common::UniqueHandle();
  }
  common::UniqueHandle thread(info.hThread);
  common::UniqueHandle process(info.hProcess);
  if (job && !::AssignProcessToJobObject(job, process.get())) ::TerminateProcess(process.get(), 0xDEAD);
  if (job) ::ResumeThread(thread.get());
  return process;
}

RunResult RunToEnd(common::UniqueHandle process, DWORD start, DWORD timeoutMs) {
  RunResult result;
  if (!process) return result;
  if (::WaitForSingleObject(process.get(), timeoutMs) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.get(), 0xDEAD);
    ::WaitForSingleObject(process.get(), INFINITE);
  }
  result.elapsedMs = ::GetTickCount() - start;
  ::GetExitCodeProcess(process.get(), &result.exitCode);
  return result;
}

}  // namespace

common::UniqueHandle Start(const std::string& program, const std::string& arguments, const std::string& folder,
                           HANDLE job) {
  const WideText commandLine = L"\"" + Wide(program) + L"\"" + (arguments.empty() ? L"" : L" " + Wide(arguments));
  return StartProcess(SystemPath(program).c_str(), commandLine, folder, job);
}

void EndProcess(common::UniqueHandle& process) {
  if (process && ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) {
    ::TerminateProcess(process.get(), 0xDEAD);
    ::WaitForSingleObject(process.get(), 5000);
  }
  process.reset();
}

RunResult Run(const std::string& program, const std::string& arguments, DWORD timeoutMs, const std::string& folder,
              HANDLE job) {
  const DWORD start = ::GetTickCount();
  return RunToEnd(Start(program, arguments, folder, job), start, timeoutMs);
}

RunResult RunWithOutput(const std::string& program, const std::string& arguments, DWORD timeoutMs,
                        const std::string& output) {
  SECURITY_ATTRIBUTES inherited = {sizeof(inherited), nullptr, TRUE};
  common::UniqueFile file(::CreateFileW(SystemPath(output).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  const WideText commandLine = L"\"" + Wide(program) + L"\"" + (arguments.empty() ? L"" : L" " + Wide(arguments));
  const DWORD start = ::GetTickCount();
  return RunToEnd(StartProcess(SystemPath(program).c_str(), commandLine, std::string(), nullptr, file.get()), start,
                  timeoutMs);
}

bool SymbolicLink(const std::string& link, const std::string& target) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  const auto unixName = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!unixName) return false;
  std::string names[2];
  const std::string* paths[2] = {&target, &link};
  for (int i = 0; i < 2; ++i) {
    // The link does not exist yet; its folder does.
    const std::string path = i == 0 ? *paths[i] : paths[i]->substr(0, paths[i]->rfind('\\'));
    char* name = unixName(Wide(path).c_str());
    if (!name) return false;
    names[i] = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
  }
  names[1] += "/" + link.substr(link.rfind('\\') + 1);
  // Wine gives a host program's exit code no meaning, and its end may come
  // before the link: the link itself tells.
  RunCommandLine("Z:\\bin\\ln -s \"" + names[0] + "\" \"" + names[1] + "\"", kLinkTimeoutMs);
  const DWORD kind = ::GetFileAttributesW(SystemPath(target).c_str()) & FILE_ATTRIBUTE_DIRECTORY;
  const DWORD start = ::GetTickCount();
  for (;;) {
    const DWORD attributes = ::GetFileAttributesW(SystemPath(link).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == kind) return true;
    if (::GetTickCount() - start > kLinkTimeoutMs) return false;
    ::Sleep(50);
  }
}

RunResult RunCommandLine(const std::string& commandLine, DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  return RunToEnd(StartProcess(nullptr, Wide(commandLine), std::string(), nullptr), start, timeoutMs);
}

namespace {

constexpr DWORD kHolderReadyMs = 10000;
constexpr char kHolderReadyEvent[] = "orvane e2e dll holder ready";

}  // namespace

common::UniqueFile HoldWithoutDeleteSharing(const std::string& path) {
  return common::UniqueFile(::CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
}

DllHolder::DllHolder(const std::string& dll) {
  ready_.reset(::CreateEventA(nullptr, TRUE, FALSE, kHolderReadyEvent));
  process_ = Start(BuiltProgram("ORVANE_DLL_HOLDER_EXE"), "\"" + dll + "\" \"" + kHolderReadyEvent + "\"");
}

bool DllHolder::WaitUntilLoaded() const {
  return ready_ && process_ && ::WaitForSingleObject(ready_.get(), kHolderReadyMs) == WAIT_OBJECT_0;
}

}  // namespace e2e
