#include "app/self_delete_script.h"

#include <vector>

#include "common/unique_handle.h"

namespace app {

namespace {

// Every character of `text` in `codepage`, with no best-fit stand-in such
// as "a" for "ä"; false when one is missing.
bool Encode(const common::WideText& text, UINT codepage, std::string* out) {
  out->clear();
  if (text.empty()) return true;
  // UTF-8 holds every character and refuses the used-default flag.
  const bool utf8 = codepage == CP_UTF8;
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* used = utf8 ? nullptr : &usedDefault;
  const int length = static_cast<int>(text.size());
  const int size = ::WideCharToMultiByte(codepage, flags, text.data(), length, nullptr, 0, nullptr, used);
  if (size <= 0 || usedDefault) return false;
  std::string encoded(static_cast<size_t>(size), '\0');
  if (::WideCharToMultiByte(codepage, flags, text.data(), length, &encoded[0], size, nullptr, used) != size ||
      usedDefault)
    return false;
  *out = std::move(encoded);
  return true;
}

common::WideText ShortPath(const common::WideText& path) {
  const DWORD needed = ::GetShortPathNameW(path.c_str(), nullptr, 0);
  if (needed == 0) return common::WideText();
  std::vector<wchar_t> buffer(needed);
  const DWORD length = ::GetShortPathNameW(path.c_str(), buffer.data(), needed);
  if (length == 0 || length >= needed) return common::WideText();
  return common::WideText(buffer.data(), length);
}

}  // namespace

std::string ScriptPathText(const common::WideText& path, UINT codepage, ScriptPathForm* form) {
  std::string text;
  if (Encode(path, codepage, &text)) {
    *form = ScriptPathForm::kConsoleCodePage;
    return text;
  }
  const common::WideText shortPath = ShortPath(path);
  if (!shortPath.empty() && Encode(shortPath, codepage, &text)) {
    *form = ScriptPathForm::kShortPath;
    return text;
  }
  *form = ScriptPathForm::kNone;
  return std::string();
}

std::string EscapeForBatch(const std::string& path) {
  std::string escaped;
  escaped.reserve(path.size());
  for (char c : path) {
    escaped += c;
    if (c == '%') escaped += '%';
  }
  return escaped;
}

std::string BuildSelfDeleteScript(const std::string& target, const std::string& script, const std::string& ping) {
  const std::string quotedTarget = "\"" + EscapeForBatch(target) + "\"";
  // `ping` is the one-second pause that works both on Windows and in
  // command interpreters without `timeout`. Named by its full path, as a
  // bare name would be looked up in the current folder first.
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
         EscapeForBatch(ping) +
         "\" -n 2 127.0.0.1 >nul\r\n"
         "goto Repeat\r\n"
         ":Done\r\n"
         "del /f \"" +
         EscapeForBatch(script) + "\"";
}

bool StartScript(const common::WideText& script) {
  const common::WideText system = SystemFolder();
  if (system.empty()) return false;
  const common::WideText interpreter = system + L"\\cmd.exe";
  // /c strips the outer pair of quotes and keeps the script path in its own.
  common::WideText commandLine = L"\"" + interpreter + L"\" /d /v:off /e:on /c \"\"" + script + L"\"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION started = {};
  if (!::CreateProcessW(interpreter.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        system.c_str(), &startup, &started))
    return false;
  common::UniqueHandle process(started.hProcess);
  common::UniqueHandle thread(started.hThread);
  return true;
}

common::WideText WideFromAnsi(const std::string& text) {
  if (text.empty()) return common::WideText();
  const int length = static_cast<int>(text.size());
  const int size = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (size <= 0) return common::WideText();
  common::WideText wide(static_cast<size_t>(size), L'\0');
  if (::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), length, &wide[0], size) != size)
    return common::WideText();
  return wide;
}

common::WideText SystemFolder() {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return common::WideText();
  return common::WideText(folder, length);
}

}  // namespace app
