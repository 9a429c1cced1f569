#include "app/uninstall_log.h"

#include "common/os_text.h"

namespace app {

namespace {

// Tells every editor, Notepad on any code page among them, that the file is
// UTF-8.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

}  // namespace

bool CUninstallLog::Open(const std::string& path) {
  // Others may read the log while the run writes it, but a second
  // uninstaller given the same path must not empty it.
  m_file.reset(::CreateFileW(common::SystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  m_dwStartTick = ::GetTickCount();
  WriteBytes(kByteOrderMark);
  return IsOpen();
}

void CUninstallLog::Write(const std::string& text) {
  if (!m_file) return;
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  WriteBytes(IsoLocalTime(now) + " " + text + "\r\n");
}

// Bytes that cannot be written are lost; the uninstall never stops for its
// log.
void CUninstallLog::WriteBytes(const std::string& bytes) {
  if (!m_file) return;
  DWORD written = 0;
  ::WriteFile(m_file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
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
