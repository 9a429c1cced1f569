#include "script_start.h"

#include <cwchar>
#include <vector>

#include "common/os_text.h"
#include "e2e_support.h"

namespace sweep {

namespace {

struct ScriptStart {
  std::wstring application;
  std::wstring commandLine;
  std::wstring folder;
};

std::vector<ScriptStart> g_starts;

// Called on the routine's thread while its calls are counted: every call of
// its own goes to the system directly, never through an import slot.
using CreateEventFn = decltype(&::CreateEventW);
const CreateEventFn g_createEvent = reinterpret_cast<CreateEventFn>(
    reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "CreateEventW")));

std::wstring Text(const wchar_t* text) { return text ? std::wstring(text, std::wcslen(text)) : std::wstring(); }

// The text between the last two quotes of `line`.
std::wstring LastQuoted(const std::wstring& line) {
  const size_t close = line.rfind(L'"');
  if (close == std::wstring::npos || close == 0) return std::wstring();
  const size_t open = line.rfind(L'"', close - 1);
  return open == std::wstring::npos ? std::wstring() : line.substr(open + 1, close - open - 1);
}

// The name the script's first "del /f" deletes.
std::string TargetOf(const std::string& script) {
  const std::string marker = "del /f \"";
  const size_t start = script.find(marker);
  if (start == std::string::npos) return std::string();
  const size_t end = script.find('"', start + marker.size());
  return end == std::string::npos ? std::string() : script.substr(start + marker.size(), end - start - marker.size());
}

std::string CarryOut(const ScriptStart& start) {
  const std::string interpreter = common::Utf8(start.application.c_str(), start.application.size());
  if (interpreter.size() < 8 || interpreter.compare(interpreter.size() - 8, 8, "\\cmd.exe") != 0)
    return "started " + interpreter + ", not the command interpreter";
  const std::wstring quoted = LastQuoted(start.commandLine);
  const std::string script = common::Utf8(quoted.c_str(), quoted.size());
  const std::string text = e2e::ReadText(script);
  const std::string target = TargetOf(text);
  if (target.empty()) return "started a script that deletes nothing: " + script;
  const std::string folder = common::Utf8(start.folder.c_str(), start.folder.size());
  const std::string path = folder + (folder.empty() || folder.back() == '\\' ? "" : "\\") + target;
  e2e::SetAttributes(path, FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileW(common::SystemPath(path).c_str());
  ::DeleteFileW(common::SystemPath(script).c_str());
  return std::string();
}

}  // namespace

BOOL WINAPI RecordScriptStart(LPCWSTR application, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                              BOOL, DWORD, LPVOID, LPCWSTR folder, LPSTARTUPINFOW, LPPROCESS_INFORMATION started) {
  g_starts.push_back({Text(application), Text(commandLine), Text(folder)});
  // Handles the caller may close as a process's and its thread's.
  started->hProcess = g_createEvent(nullptr, TRUE, TRUE, nullptr);
  started->hThread = g_createEvent(nullptr, TRUE, TRUE, nullptr);
  started->dwProcessId = 0;
  started->dwThreadId = 0;
  return TRUE;
}

std::string CarryOutRecordedScripts() {
  std::string problems;
  for (const ScriptStart& start : g_starts) problems += CarryOut(start);
  g_starts.clear();
  return problems;
}

}  // namespace sweep
