// Started by the relaunch test: writes the command-line text its entry
// received and its own parse of it to the file the environment names.
#include <windows.h>

#include <string>

#include "cmdline/cmd_line_parser.h"
#include "common/unique_handle.h"
#include "recorder_format.h"

using cmdline::CCmdLineParser;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  char path[MAX_PATH] = {};
  const DWORD length = ::GetEnvironmentVariableA(kRecordFileVariable, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 2;

  const CCmdLineParser parser(commandLine);
  const std::string record = EncodeRecord(::GetCommandLineA(), commandLine, parser);

  common::UniqueFile file(
      ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return 3;
  DWORD written = 0;
  if (!::WriteFile(file.get(), record.data(), static_cast<DWORD>(record.size()), &written, nullptr)) return 4;
  return written == record.size() ? 0 : 5;
}
