#include "app/uninstall_log.h"

#include "common/os_text.h"

namespace app {

namespace {

// Tells every editor, Notepad on any code page among them, that the file is
// UTF-8.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
// A time stamp, its blank and the terminating zero: 23 + 1 + 1.
constexpr int kStampSize = 25;

// The local time and a blank into `text` (kStampSize bytes); answers the
// length. The system's own formatting: the C library's would bring its
// whole printf into the shipped file.
int StampNow(char* text) {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  return ::wsprintfA(text, "%04u-%02u-%02uT%02u:%02u:%02u.%03u ", now.wYear, now.wMonth, now.wDay, now.wHour,
                     now.wMinute, now.wSecond, now.wMilliseconds);
}

}  // namespace

bool CUninstallLog::Open(const std::string& path) {
  // Others may read the log while the run writes it, but a second
  // uninstaller given the same path must not empty it.
  m_file.reset(::CreateFileW(common::SystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  m_dwStartTick = ::GetTickCount();
  WriteBytes(kByteOrderMark, sizeof(kByteOrderMark) - 1);
  return IsOpen();
}

void CUninstallLog::Write(const std::string& text) {
  if (!m_file) return;
  char stamp[kStampSize];
  std::string line(stamp, static_cast<size_t>(StampNow(stamp)));
  line += text;
  line += "\r\n";
  WriteBytes(line.data(), line.size());
}

void CUninstallLog::WriteWithoutAllocating(const char* text) {
  if (!m_file) return;
  // The stamp, at most 96 bytes of the text, the line's end: the precision
  // keeps a longer text within the buffer.
  char line[kStampSize + 96 + 2];
  int length = StampNow(line);
  length += ::wsprintfA(line + length, "%.96s\r\n", text);
  WriteBytes(line, static_cast<size_t>(length));
}

// Bytes that cannot be written are lost; the uninstall never stops for its
// log.
void CUninstallLog::WriteBytes(const char* bytes, size_t size) {
  if (!m_file) return;
  DWORD written = 0;
  ::WriteFile(m_file.get(), bytes, static_cast<DWORD>(size), &written, nullptr);
}

}  // namespace app
