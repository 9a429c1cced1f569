// Started by the relaunch test: writes the command-line text its entry
// received and its own parse of it to the file the environment names. It
// reads its command line as uninstall.exe does: wide, as UTF-8.
#include <windows.h>

#include <cwchar>
#include <string>

#include "cmdline/cmd_line_parser.h"
#include "common/os_text.h"
#include "common/unique_handle.h"
#include "recorder_format.h"

using cmdline::CCmdLineParser;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetEnvironmentVariableW(common::Wide(kRecordFileVariable).c_str(), path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 2;

  const std::string entryText = common::Utf8(commandLine, std::wcslen(commandLine));
  const CCmdLineParser parser(entryText.c_str(), CP_UTF8);
  const wchar_t* process = ::GetCommandLineW();
  const std::string record =
      EncodeRecord(common::Utf8(process, std::wcslen(process)).c_str(), entryText.c_str(), parser);

  common::UniqueFile file(
      ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return 3;
  DWORD written = 0;
  if (!::WriteFile(file.get(), record.data(), static_cast<DWORD>(record.size()), &written, nullptr)) return 4;
  return written == record.size() ? 0 : 5;
}
