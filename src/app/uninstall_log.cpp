#include "app/uninstall_log.h"

namespace app {

bool CUninstallLog::Open(const std::string& path) {
  // Others may read the log while the run writes it, but a second
  // uninstaller given the same path must not empty it.
  m_file.reset(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  m_dwStartTick = ::GetTickCount();
  return IsOpen();
}

void CUninstallLog::Write(const std::string& text) {
  if (!m_file) return;
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  const std::string line = IsoLocalTime(now) + " " + text + "\r\n";
  DWORD written = 0;
  // A line that cannot be written is lost; the uninstall never stops for
  // its log.
  ::WriteFile(m_file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

void CUninstallLog::Finish(bool restartNeeded) {
  const DWORD elapsed = ::GetTickCount() - m_dwStartTick;
  Write("finished in " + std::to_string(elapsed) + " ms; restart needed: " + (restartNeeded ? "yes" : "no"));
}

std::string IsoLocalTime(const SYSTEMTIME& time) {
  char text[32] = {};
  // The system's own formatting: the C library's would bring its whole
  // printf into the shipped file. At most 23 characters of the 32 here.
  ::wsprintfA(text, "%04u-%02u-%02uT%02u:%02u:%02u.%03u", time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute,
              time.wSecond, time.wMilliseconds);
  return text;
}

}  // namespace app
