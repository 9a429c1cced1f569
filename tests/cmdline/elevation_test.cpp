#include "cmdline/elevation.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/import_patch.h"
#include "support/table_rows.h"

using cmdline::DecideElevation;
using cmdline::ElevationStep;
using cmdline::ReadTokenState;
using cmdline::TokenState;

namespace {

struct DecisionRow {
  const char* what;
  bool limited;
  TOKEN_ELEVATION_TYPE type;
  bool relaunchedCopy;
  ElevationStep want;
};
class Elevation : public ::testing::TestWithParam<DecisionRow> {};

// "runas" can only give a split token its full half: without a split (UAC
// off, a standard user) it would start the same token again, and a copy
// that was started through it already never starts another.
TEST_P(Elevation, RelaunchesOnlyALimitedSplitTokenAndOnlyOnce) {
  const DecisionRow& row = GetParam();
  TokenState token;
  token.limited = row.limited;
  token.type = row.type;
  EXPECT_EQ(DecideElevation(token, row.relaunchedCopy), row.want);
}
INSTANTIATE_TEST_SUITE_P(
    Tokens, Elevation,
    ::testing::Values(
        DecisionRow{"FullSplitToken", false, TokenElevationTypeFull, false, ElevationStep::kGoOn},
        DecisionRow{"HighWithoutSplit", false, TokenElevationTypeDefault, false, ElevationStep::kGoOn},
        DecisionRow{"LimitedSplitToken", true, TokenElevationTypeLimited, false, ElevationStep::kRelaunch},
        DecisionRow{"LimitedRelaunchedCopy", true, TokenElevationTypeLimited, true, ElevationStep::kRefuse},
        DecisionRow{"StandardUserWithUacOff", true, TokenElevationTypeDefault, false, ElevationStep::kRefuse},
        DecisionRow{"HighRelaunchedCopy", false, TokenElevationTypeFull, true, ElevationStep::kGoOn}),
    test::RowName());

// The token's answers, made up: Wine's own token is always at high
// integrity with no split.
DWORD g_level = 0;
TOKEN_ELEVATION_TYPE g_type = TokenElevationTypeDefault;
bool g_elevation_type_fails = false;

BOOL WINAPI MadeUpToken(HANDLE, TOKEN_INFORMATION_CLASS what, LPVOID data, DWORD size, PDWORD needed) {
  if (what == TokenElevationType) {
    *needed = sizeof(TOKEN_ELEVATION_TYPE);
    if (g_elevation_type_fails || size < *needed) {
      ::SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    std::memcpy(data, &g_type, sizeof(g_type));
    return TRUE;
  }
  if (what != TokenIntegrityLevel) return FALSE;
  // A label with its SID right behind it: S-1-16-<level>.
  struct Label {
    TOKEN_MANDATORY_LABEL label;
    SID sid;
  };
  *needed = sizeof(Label);
  if (!data || size < sizeof(Label)) {
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  Label* out = static_cast<Label*>(data);
  SID_IDENTIFIER_AUTHORITY mandatory = SECURITY_MANDATORY_LABEL_AUTHORITY;
  ::InitializeSid(&out->sid, &mandatory, 1);
  *::GetSidSubAuthority(&out->sid, 0) = g_level;
  out->label.Label.Sid = &out->sid;
  out->label.Label.Attributes = SE_GROUP_INTEGRITY;
  return TRUE;
}

struct TokenRow {
  const char* what;
  DWORD level;
  TOKEN_ELEVATION_TYPE type;
  bool typeFails;
  bool limited;
  TOKEN_ELEVATION_TYPE wantType;
};
class TokenReading : public ::testing::TestWithParam<TokenRow> {};

TEST_P(TokenReading, TellsLevelAndSplit) {
  const TokenRow& row = GetParam();
  g_level = row.level;
  g_type = row.type;
  g_elevation_type_fails = row.typeFails;
  const auto patch = test::Patch<&::GetTokenInformation>("advapi32.dll", "GetTokenInformation", &MadeUpToken);
  ASSERT_TRUE(patch.found());
  const TokenState token = ReadTokenState();
  EXPECT_EQ(token.limited, row.limited);
  EXPECT_EQ(token.type, row.wantType);
  EXPECT_EQ(cmdline::NeedElevation(), row.limited ? TRUE : FALSE);
}
INSTANTIATE_TEST_SUITE_P(Answers, TokenReading,
                         ::testing::Values(TokenRow{"MediumSplit", SECURITY_MANDATORY_MEDIUM_RID,
                                                    TokenElevationTypeLimited, false, true, TokenElevationTypeLimited},
                                           TokenRow{"MediumUacOff", SECURITY_MANDATORY_MEDIUM_RID,
                                                    TokenElevationTypeDefault, false, true, TokenElevationTypeDefault},
                                           TokenRow{"JustBelowHigh", SECURITY_MANDATORY_HIGH_RID - 1,
                                                    TokenElevationTypeLimited, false, true, TokenElevationTypeLimited},
                                           TokenRow{"HighFull", SECURITY_MANDATORY_HIGH_RID, TokenElevationTypeFull,
                                                    false, false, TokenElevationTypeFull},
                                           TokenRow{"System", SECURITY_MANDATORY_SYSTEM_RID, TokenElevationTypeDefault,
                                                    false, false, TokenElevationTypeDefault},
                                           TokenRow{"TypeUnreadable", SECURITY_MANDATORY_LOW_RID,
                                                    TokenElevationTypeLimited, true, true, TokenElevationTypeDefault}),
                         test::RowName());

}  // namespace
