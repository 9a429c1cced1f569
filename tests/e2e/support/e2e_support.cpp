#include "e2e_support.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/unique_handle.h"

namespace e2e {

std::string BuiltProgram(const char* variable) {
  const char* unixPath = std::getenv(variable);
  if (!unixPath) return std::string();
  std::string path = std::string("Z:") + unixPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool KeyExists(HKEY root, const std::string& path) {
  common::UniqueHkey key;
  return ::RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool CopyTo(const std::string& from, const std::string& to) { return ::CopyFileA(from.c_str(), to.c_str(), FALSE); }

std::string MakeScratchFolder(const char* prefix) {
  char temp[MAX_PATH] = {};
  const DWORD length = ::GetTempPathA(MAX_PATH, temp);
  if (length == 0 || length >= MAX_PATH) return std::string();
  const std::string folder = std::string(temp) + prefix + " " + std::to_string(::GetCurrentProcessId()) + " " +
                             std::to_string(::GetTickCount());
  return ::CreateDirectoryA(folder.c_str(), nullptr) ? folder : std::string();
}

bool RemoveTree(const std::string& path) {
  WIN32_FIND_DATAA found;
  {
    common::UniqueFind search(::FindFirstFileA((path + "\\*").c_str(), &found));
    if (search) {
      do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        const std::string child = path + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveTree(child);
        } else {
          ::SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
          ::DeleteFileA(child.c_str());
        }
      } while (::FindNextFileA(search.get(), &found));
    }
  }
  return ::RemoveDirectoryA(path.c_str()) != FALSE;
}

std::string ShellFolder(int csidl) {
  char buffer[MAX_PATH] = {};
  ::SHGetSpecialFolderPathA(nullptr, buffer, csidl, TRUE);
  return buffer;
}

bool WaitUntilGone(const std::string& path, DWORD ms) {
  const DWORD start = ::GetTickCount();
  while (Exists(path)) {
    if (::GetTickCount() - start > ms) return false;
    ::Sleep(100);
  }
  return true;
}

namespace {

// With no program, the command line names it, as it does for the system.
common::UniqueHandle StartProcess(const char* program, std::string commandLine) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessA(program, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return common::UniqueHandle();
  common::UniqueHandle thread(info.hThread);
  return common::UniqueHandle(info.hProcess);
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

common::UniqueHandle Start(const std::string& program, const std::string& arguments) {
  return StartProcess(program.c_str(), "\"" + program + "\"" + (arguments.empty() ? "" : " " + arguments));
}

void EndProcess(common::UniqueHandle& process) {
  if (process && ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) {
    ::TerminateProcess(process.get(), 0xDEAD);
    ::WaitForSingleObject(process.get(), 5000);
  }
  process.reset();
}

RunResult Run(const std::string& program, const std::string& arguments, DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  return RunToEnd(Start(program, arguments), start, timeoutMs);
}

RunResult RunCommandLine(const std::string& commandLine, DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  return RunToEnd(StartProcess(nullptr, commandLine), start, timeoutMs);
}

}  // namespace e2e
