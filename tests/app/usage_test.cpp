// Without a standard output to write to, the usage goes to a message box,
// and only where someone can see one: a box in a window station with no
// display (SYSTEM in session 0) would hold a deployment until its time-out.
// Wine cannot show a box without a display, so a stand-in takes its text,
// and another answers the window station's flags.
#include "app/usage.h"

#include <gtest/gtest.h>

#include <string>

#include "common/os_text.h"
#include "support/import_patch.h"
#include "support/made_up_station.h"
#include "support/table_rows.h"

namespace {

using Station = test::MadeUpStation;

common::WideText g_box_text;
int g_boxes = 0;

int WINAPI RecordingBox(HWND, LPCWSTR text, LPCWSTR, UINT) {
  g_box_text = text;
  ++g_boxes;
  return IDOK;
}

HANDLE WINAPI NoStandardHandle(DWORD) { return nullptr; }

struct UsageRow {
  const char* what;
  Station station;
  bool box;
};
class UsageWithoutOutput : public ::testing::TestWithParam<UsageRow> {};

// Flags that cannot be read count as no display.
TEST_P(UsageWithoutOutput, GoesToAMessageBoxOnlyWhereOneCanBeSeen) {
  const auto output = test::Patch<&::GetStdHandle>("kernel32.dll", "GetStdHandle", &NoStandardHandle);
  const auto box = test::Patch<&::MessageBoxW>("user32.dll", "MessageBoxW", &RecordingBox);
  const auto station = test::Patch<&::GetUserObjectInformationW>("user32.dll", "GetUserObjectInformationW",
                                                                 &test::AnswerFromMadeUpStation);
  ASSERT_TRUE(output.found() && box.found() && station.found());
  test::g_made_up_station = GetParam().station;
  g_boxes = 0;
  g_box_text.clear();
  app::ShowUsage();
  EXPECT_EQ(g_boxes, GetParam().box ? 1 : 0);
  if (GetParam().box) {
    EXPECT_EQ(g_box_text, common::Wide(app::kUsageText));
  }
}
INSTANTIATE_TEST_SUITE_P(Stations, UsageWithoutOutput,
                         ::testing::Values(UsageRow{"VisibleDisplay", Station::kVisible, true},
                                           UsageRow{"NoVisibleDisplay", Station::kInvisible, false},
                                           UsageRow{"FlagsUnreadable", Station::kUnreadable, false}),
                         test::RowName());

}  // namespace
