// What the end-to-end runs of uninstall.exe share: their time bounds, a
// fixture that starts and ends on a system without the product and has a
// scratch folder of its own, and the checks of what a run left.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"
#include "installation.h"

namespace e2e {

constexpr DWORD kRunTimeoutMs = 60000;
// The file is free within a second of the exit, and the script pauses a
// second between tries; a loaded machine may take longer.
constexpr DWORD kSelfRemovalWaitMs = 20000;
constexpr char kMarkerName[] = "{B1F0424E-CCEF-479d-A5CFB-1D86A9184CDB}";
constexpr char kGlobalMarkerName[] = "Global\\{B1F0424E-CCEF-479d-A5CFB-1D86A9184CDB}";

class UninstallRun : public ::testing::Test {
 protected:
  void SetUp() override {
    Installation::Clean();
    scratch_ = MakeScratchFolder("uninstall run");
    ASSERT_FALSE(scratch_.empty());
  }
  void TearDown() override {
    Installation::Clean();
    RemoveTree(scratch_);
  }

  static RunResult Uninstall(const Installation& installation, const std::string& arguments = std::string(),
                             const std::string& folder = std::string()) {
    return e2e::Run(installation.Uninstaller(), arguments, kRunTimeoutMs, folder);
  }

  std::string scratch_;
};

// A table of runs whose rows run, and can be filtered, on their own; each
// row's `what` names it (test::RowName).
template <typename Row>
class UninstallTable : public UninstallRun, public ::testing::WithParamInterface<Row> {};

inline bool HasMovedAsideCopy(const Installation& installation) {
  return !NamesIn(installation.Folder(), "uninstall.exe.*.del").empty();
}

inline void ExpectProgramFilesGone(const Installation& installation) {
  for (const char* name : kProgramFiles) EXPECT_FALSE(Exists(installation.InFolder(name))) << name;
}

// The uninstaller and its script are gone, the moved-aside copy too.
inline void ExpectSelfRemoved(const Installation& installation) {
  EXPECT_TRUE(WaitUntilGone(installation.Uninstaller(), kSelfRemovalWaitMs));
  EXPECT_TRUE(WaitUntilNoRemovalScript(kSelfRemovalWaitMs));
  EXPECT_FALSE(HasMovedAsideCopy(installation));
}

// Every part of the product is gone; what is not the product's stays.
inline void ExpectProductRemoved(const Installation& installation) {
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kClassKey));
  EXPECT_FALSE(Exists(installation.DesktopShortcut()));
  for (const std::string& name : installation.UninstallShortcutNames())
    EXPECT_FALSE(Exists(installation.OnDesktop(name)));
  EXPECT_FALSE(Exists(installation.StartMenu()));
  ExpectProgramFilesGone(installation);
  ExpectSelfRemoved(installation);
  EXPECT_TRUE(Exists(installation.Folder()));
  EXPECT_TRUE(Exists(installation.InFolder("res\\102.xml")));
  EXPECT_TRUE(Exists(installation.InFolder("readme.txt")));
}

inline void ExpectUntouched(const Installation& installation) {
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kClassShellKey));
  EXPECT_TRUE(Exists(installation.DesktopShortcut()));
  EXPECT_TRUE(Exists(installation.DesktopUninstallShortcut()));
  EXPECT_TRUE(Exists(installation.StartMenuShortcut()));
  for (const char* name : kProgramFiles) EXPECT_TRUE(Exists(installation.InFolder(name))) << name;
  EXPECT_TRUE(Exists(installation.Uninstaller()));
  EXPECT_TRUE(RemovalScripts().empty());
}

}  // namespace e2e
