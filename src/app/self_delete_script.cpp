#include "app/self_delete_script.h"

#include <cstring>

#include "common/os_text.h"
#include "common/path_text.h"
#include "common/unique_handle.h"

namespace app {

namespace {

bool IsPlainScriptCharacter(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return c != '\0' && std::strchr(" ._-:\\()", c) != nullptr;
}

}  // namespace

bool IsPlainScriptText(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (!IsPlainScriptCharacter(c)) return false;
  return true;
}

std::string BuildSelfDeleteScript(const std::string& targetName, const std::string& ping) {
  const std::string quotedTarget = "\"" + targetName + "\"";
  // `ping` is the one-second pause that works both on Windows and in
  // command interpreters without `timeout`. Named by its full path, as a
  // bare name would be looked up in the working folder, the installation,
  // first. %~nx0 is the script's own name, which the interpreter fills in
  // from what it was started with: plain ASCII.
  return "set /a n=0\r\n"
         ":Repeat\r\n"
         "del /f " +
         quotedTarget +
         "\r\n"
         "if not exist " +
         quotedTarget +
         " goto Done\r\n"
         "set /a n+=1\r\n"
         "if %n% geq " +
         std::to_string(kSelfDeleteAttempts) +
         " goto Done\r\n"
         "\"" +
         ping +
         "\" -n 2 127.0.0.1 >nul\r\n"
         "goto Repeat\r\n"
         ":Done\r\n"
         "del /f \"%~nx0\"";
}

bool StartScript(const std::string& scriptName, const common::WideText& folder) {
  const common::WideText system = common::SystemFolder();
  if (system.empty() || !IsPlainScriptText(scriptName)) return false;
  const common::WideText interpreter = system + L"\\cmd.exe";
  // ".\" keeps the interpreter from looking the script up along PATH.
  common::WideText commandLine =
      L"\"" + interpreter + L"\" /d /v:off /e:on /c \".\\" + common::Wide(scriptName) + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION started = {};
  if (!::CreateProcessW(interpreter.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        folder.c_str(), &startup, &started))
    return false;
  common::UniqueHandle process(started.hProcess);
  common::UniqueHandle thread(started.hThread);
  return true;
}

}  // namespace app
