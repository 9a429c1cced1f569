#include "cmdline/elevation.h"

#include <gtest/gtest.h>

using cmdline::CheckElevationWith;
using cmdline::IsLimitedIntegrity;
using cmdline::IsVistaOrLater;
using cmdline::NeedElevation;

namespace {

struct LevelCase {
  DWORD level;
  bool limited;
};

const LevelCase kLevelCases[] = {
    {0x0000, true}, {0x1000, true},  {0x2000, true},  {0x2100, true},
    {0x2FFF, true}, {0x3000, false}, {0x3100, false}, {0x4000, false},
};

TEST(Elevation, LevelsBelowHighAreLimited) {
  for (const auto& c : kLevelCases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(IsLimitedIntegrity(c.level), c.limited);
  }
}

// Wine starts every process at high integrity on a Vista-or-later version.
TEST(Elevation, HighIntegrityTokenNeedsNoElevation) {
  EXPECT_TRUE(IsVistaOrLater());
  EXPECT_FALSE(NeedElevation());
}

struct CheckCase {
  const char* label;
  BOOL limited;
  BOOL relaunched;
  BOOL want;
  int wantRelaunches;
  int wantMessages;
};

const CheckCase kCheckCases[] = {
    {"full token goes on", FALSE, TRUE, TRUE, 0, 0},
    {"relaunched stops", TRUE, TRUE, FALSE, 1, 0},
    {"refused relaunch shows the message once and stops", TRUE, FALSE, FALSE, 1, 1},
};

TEST(Elevation, CheckRelaunchesLimitedTokensAndReportsRefusal) {
  for (const auto& c : kCheckCases) {
    SCOPED_TRACE(c.label);
    int relaunches = 0;
    int messages = 0;
    const BOOL result = CheckElevationWith(
        c.limited,
        [&] {
          ++relaunches;
          return c.relaunched;
        },
        [&] { ++messages; });
    EXPECT_EQ(result, c.want);
    EXPECT_EQ(relaunches, c.wantRelaunches);
    EXPECT_EQ(messages, c.wantMessages);
  }
}

}  // namespace
