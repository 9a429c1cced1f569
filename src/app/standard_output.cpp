#include "app/standard_output.h"

#include <windows.h>

namespace app {

namespace {

HANDLE StandardOutput() {
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  // A handle of no known kind is one the program inherited by accident.
  if (output == nullptr || output == INVALID_HANDLE_VALUE || ::GetFileType(output) == FILE_TYPE_UNKNOWN) return nullptr;
  return output;
}

}  // namespace

bool HasStandardOutput() { return StandardOutput() != nullptr; }

void WriteStandardOutput(const std::string& text) {
  const HANDLE output = StandardOutput();
  if (!output) return;
  DWORD written = 0;
  ::WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace app
