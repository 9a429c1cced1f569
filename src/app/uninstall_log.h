// The opt-in report of one run (the -log:<path> switch): one line per step,
// in the order the steps ran, each stamped with the local time. The file is
// UTF-8 and starts with a byte-order mark.
#pragma once

#include <windows.h>

#include <string>

#include "common/unique_handle.h"

namespace app {

class CUninstallLog {
 public:
  CUninstallLog() = default;
  CUninstallLog(const CUninstallLog&) = delete;
  CUninstallLog& operator=(const CUninstallLog&) = delete;

  // Creates or empties the file at `path` (UTF-8). False when it cannot be
  // opened; the log then stays closed and every line is dropped, so the run
  // goes on as it would without the switch.
  bool Open(const std::string& path);
  bool IsOpen() const { return static_cast<bool>(m_file); }

  // One line: "<local time> <text>", the time as ISO 8601 with milliseconds
  // (2024-05-01T13:04:05.123). Nothing happens while closed.
  void Write(const std::string& text);
  // The same line built on the stack, for the end of a process whose heap
  // may be spent: nothing here allocates. Of `text`, 96 bytes at most are
  // written.
  void WriteWithoutAllocating(const char* text);
  // Milliseconds since Open.
  DWORD ElapsedMs() const { return ::GetTickCount() - m_dwStartTick; }

 private:
  void WriteBytes(const char* bytes, size_t size);

  common::UniqueFile m_file;
  DWORD m_dwStartTick = 0;
};

}  // namespace app
