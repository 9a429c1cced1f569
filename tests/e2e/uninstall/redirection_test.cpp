// The runs of the 32-bit build in a 64-bit prefix exist for what a 32-bit
// program meets on 64-bit Windows: they must really run under WoW64, and the
// staged installation must sit in the 32-bit view of the registry, where a
// 32-bit installer would have written it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/unique_handle.h"
#include "installation.h"

namespace {

bool KeyInView(REGSAM view) {
  common::UniqueHkey key;
  return ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, e2e::kUninstallKey, 0, KEY_READ | view, key.put()) == ERROR_SUCCESS;
}

TEST(Redirection, StagedInstallationSitsInThe32BitView) {
  if (!std::getenv("ORVANE_EXPECT_WOW64")) GTEST_SKIP() << "not a run in a 64-bit prefix";
  BOOL wow64 = FALSE;
  ASSERT_TRUE(::IsWow64Process(::GetCurrentProcess(), &wow64));
  ASSERT_TRUE(wow64) << "a 32-bit program in a 64-bit prefix runs under WoW64";

  e2e::Installation::Clean();
  e2e::Installation installation{e2e::InstallOptions{}};
  ASSERT_TRUE(installation.Stage());
  EXPECT_TRUE(KeyInView(KEY_WOW64_32KEY));
  EXPECT_FALSE(KeyInView(KEY_WOW64_64KEY));
  e2e::Installation::Clean();
}

}  // namespace
