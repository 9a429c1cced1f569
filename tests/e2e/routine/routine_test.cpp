// What Wine cannot refuse, refused through a stand-in of the system call:
// a registry key whose deletion fails keeps the uninstall entry and the
// uninstaller it starts, and the run ends with the code for "run again".
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/os_text.h"
#include "e2e_support.h"
#include "installation.h"
#include "routine_run.h"
#include "support/import_patch.h"
#include "support/table_rows.h"
#include "uninstall_run.h"

namespace {

using e2e::Exists;
using e2e::Installation;
using e2e::InstallOptions;
using e2e::KeyExists;

const char* g_refused_key = nullptr;
decltype(&::RegDeleteTreeW) g_real_delete_tree = nullptr;

LSTATUS WINAPI RefusingOneKey(HKEY root, LPCWSTR key) {
  if (key && common::Utf8(key, wcslen(key)) == g_refused_key) return ERROR_ACCESS_DENIED;
  return g_real_delete_tree(root, key);
}

struct KeyRow {
  const char* what;
  const char* refused;
  bool classKeyStays;
};
class ARefusedKey : public e2e::UninstallTable<KeyRow> {};

TEST_P(ARefusedKey, KeepsTheEntryAndItsUninstallerForASecondRun) {
  const KeyRow& row = GetParam();
  Installation installation{InstallOptions{}};
  ASSERT_TRUE(installation.Stage());
  const std::string log = scratch_ + "\\run.log";
  g_refused_key = row.refused;
  {
    const auto patch = test::Patch<&::RegDeleteTreeW>("advapi32.dll", "RegDeleteTreeW", &RefusingOneKey);
    ASSERT_TRUE(patch.found());
    g_real_delete_tree = patch.real();
    EXPECT_EQ(routine::Run(installation, "-log:\"" + log + "\""), 3);
  }
  const std::string text = e2e::ReadText(log);
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, e2e::kUninstallKey)) << text;
  EXPECT_EQ(KeyExists(HKEY_CLASSES_ROOT, e2e::kClassKey), row.classKeyStays) << text;
  EXPECT_TRUE(Exists(installation.Uninstaller())) << text;
  EXPECT_FALSE(e2e::HasMovedAsideCopy(installation)) << text;
  EXPECT_NE(text.find("stayed: registry "), std::string::npos) << text;
  e2e::ExpectProgramFilesGone(installation);

  EXPECT_EQ(routine::Run(installation), 0);
  e2e::ExpectProductRemoved(installation);
}
INSTANTIATE_TEST_SUITE_P(Keys, ARefusedKey,
                         ::testing::Values(KeyRow{"TheClassKey", e2e::kClassKey, true},
                                           KeyRow{"TheUninstallEntry", e2e::kUninstallKey, false}),
                         test::RowName());

}  // namespace
