// Without a standard output to write to, the usage goes to a message box,
// which Wine cannot show without a display: a stand-in takes its text.
#include "app/usage.h"

#include <gtest/gtest.h>

#include <string>

#include "common/os_text.h"
#include "support/import_patch.h"

namespace {

common::WideText g_box_text;

int WINAPI RecordingBox(HWND, LPCWSTR text, LPCWSTR, UINT) {
  g_box_text = text;
  return IDOK;
}

HANDLE WINAPI NoStandardHandle(DWORD) { return nullptr; }

TEST(Usage, GoesToAMessageBoxWithoutStandardOutput) {
  const auto output = test::Patch<&::GetStdHandle>("kernel32.dll", "GetStdHandle", &NoStandardHandle);
  const auto box = test::Patch<&::MessageBoxW>("user32.dll", "MessageBoxW", &RecordingBox);
  ASSERT_TRUE(output.found() && box.found());
  app::ShowUsage();
  EXPECT_EQ(g_box_text, common::Wide(app::kUsageText));
}

}  // namespace
