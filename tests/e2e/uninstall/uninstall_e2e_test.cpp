// End-to-end runs of the real uninstall.exe, as a separate process, against
// an installation staged in the Wine prefix.
#include <windows.h>

#include <gtest/gtest.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <string>
#include <vector>

#include "common/unique_handle.h"
#include "e2e_support.h"
#include "installation.h"

namespace {

using e2e::Exists;
using e2e::Installation;
using e2e::InstallOptions;
using e2e::kClassKey;
using e2e::kClassShellKey;
using e2e::KeyExists;
using e2e::kUninstallKey;
using e2e::kUninstallShortcut;
using e2e::MainProgram;

constexpr char kMarkName[] = "{B1F0424E-CCEF-479d-A5CFB-1D86A9184CDB}";
constexpr DWORD kRunTimeoutMs = 60000;
constexpr DWORD kSelfDeleteWaitMs = 20000;

void ExpectProgramFilesGone(const Installation& installation) {
  for (const char* name : e2e::kProgramFiles) EXPECT_FALSE(Exists(installation.InFolder(name))) << name;
}

void ExpectOthersKept(const Installation& installation) {
  EXPECT_TRUE(Exists(installation.Folder()));
  EXPECT_TRUE(Exists(installation.InFolder("res\\102.xml")));
  EXPECT_TRUE(Exists(installation.InFolder("readme.txt")));
}

void ExpectUntouched(const Installation& installation) {
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kClassShellKey));
  EXPECT_TRUE(Exists(installation.DesktopShortcut()));
  EXPECT_TRUE(Exists(installation.DesktopUninstallShortcut()));
  EXPECT_TRUE(Exists(installation.StartMenuShortcut()));
  for (const char* name : e2e::kProgramFiles) EXPECT_TRUE(Exists(installation.InFolder(name))) << name;
  EXPECT_TRUE(Exists(installation.Uninstaller()));
  EXPECT_FALSE(Exists(installation.InFolder("delselt.bat")));
}

// Every test starts from a system without the product and leaves none.
class UninstallRun : public ::testing::Test {
 protected:
  void SetUp() override { Installation::Clean(); }
  void TearDown() override { Installation::Clean(); }

  static void Stage(const Installation& installation) { ASSERT_TRUE(installation.Stage()); }
  static e2e::RunResult Uninstall(const Installation& installation) {
    return e2e::Run(installation.Uninstaller(), "", kRunTimeoutMs);
  }
};

struct ResourceCase {
  const char* what;
  e2e::SkinResources resources;
};
constexpr ResourceCase kResourceCases[] = {
    {"a complete res folder", e2e::SkinResources::kComplete},
    {"malformed XML in every file", e2e::SkinResources::kMalformed},
    {"XML nested 200,000 deep in every file", e2e::SkinResources::kDeeplyNested},
    {"images whose headers lie, under skins of every image class", e2e::SkinResources::kLyingImages},
    // Refused before it is read, as is every resource file over the bound;
    // the removal goes on.
    {"a skin file of 1.5 GiB", e2e::SkinResources::kOversized},
};

TEST_F(UninstallRun, RemovesTheProductAndThenItself) {
  for (const auto& c : kResourceCases) {
    SCOPED_TRACE(c.what);
    InstallOptions options;
    options.resources = c.resources;
    Installation installation{options};
    ASSERT_TRUE(installation.StageAfresh());

    const e2e::RunResult run = Uninstall(installation);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kClassKey));
    EXPECT_FALSE(Exists(installation.DesktopShortcut()));
    EXPECT_FALSE(Exists(installation.DesktopUninstallShortcut()));
    EXPECT_FALSE(Exists(installation.StartMenu()));
    ExpectProgramFilesGone(installation);
    EXPECT_TRUE(e2e::WaitUntilGone(installation.Uninstaller(), kSelfDeleteWaitMs));
    EXPECT_TRUE(e2e::WaitUntilGone(installation.InFolder("delselt.bat"), kSelfDeleteWaitMs));
    ExpectOthersKept(installation);
  }
}

// Wine's token is at high integrity: switches on the command line go through
// the elevation check and the run reaches its end.
TEST_F(UninstallRun, RunsToItsEndWithSwitchesOnTheCommandLine) {
  Installation installation{InstallOptions{}};
  Stage(installation);

  const e2e::RunResult run =
      e2e::Run(installation.Uninstaller(), "-silent /dir:\"C:\\Program Files\\Orvane\" -e: -Mode:fast", kRunTimeoutMs);
  EXPECT_EQ(run.exitCode, 0u);
  ExpectProgramFilesGone(installation);
  EXPECT_TRUE(e2e::WaitUntilGone(installation.Uninstaller(), kSelfDeleteWaitMs));
}

// While the uninstaller's file cannot be deleted the script keeps trying,
// and it finishes once the file is free.
TEST_F(UninstallRun, SelfRemovalRetriesUntilTheFileIsFree) {
  Installation installation{InstallOptions{}};
  Stage(installation);
  common::UniqueFile holder(::CreateFileA(installation.Uninstaller().c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(holder);

  EXPECT_EQ(Uninstall(installation).exitCode, 0u);
  ::Sleep(3000);
  EXPECT_TRUE(Exists(installation.Uninstaller()));
  EXPECT_TRUE(Exists(installation.InFolder("delselt.bat")));
  holder.reset();
  EXPECT_TRUE(e2e::WaitUntilGone(installation.Uninstaller(), kSelfDeleteWaitMs));
  EXPECT_TRUE(e2e::WaitUntilGone(installation.InFolder("delselt.bat"), kSelfDeleteWaitMs));
}

TEST_F(UninstallRun, KeysWithSubkeysStay) {
  InstallOptions options;
  options.shellSubkey = true;
  options.entrySubkey = true;
  Installation installation{options};
  Stage(installation);

  EXPECT_EQ(Uninstall(installation).exitCode, 0u);
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kClassShellKey));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kClassKey));
  ExpectProgramFilesGone(installation);
}

// The uninstall shortcut is only looked for on the desktop: one of that
// name in the Start-menu folder stays and keeps the folder.
TEST_F(UninstallRun, AStartMenuFolderWithOtherFilesStays) {
  InstallOptions options;
  options.extraStartMenuFiles = {"Help.lnk", kUninstallShortcut + 1};
  Installation installation{options};
  Stage(installation);

  EXPECT_EQ(Uninstall(installation).exitCode, 0u);
  EXPECT_FALSE(Exists(installation.StartMenuShortcut()));
  EXPECT_TRUE(Exists(installation.StartMenu() + "\\Help.lnk"));
  EXPECT_TRUE(Exists(installation.StartMenu() + kUninstallShortcut));
  EXPECT_FALSE(Exists(installation.DesktopUninstallShortcut()));
}

TEST_F(UninstallRun, AnUninstallerOfAnotherNameOnlyLosesTheScript) {
  InstallOptions options;
  options.uninstallerName = "remove.exe";
  Installation installation{options};
  Stage(installation);

  EXPECT_EQ(Uninstall(installation).exitCode, 0u);
  ExpectProgramFilesGone(installation);
  EXPECT_TRUE(e2e::WaitUntilGone(installation.InFolder("delselt.bat"), kSelfDeleteWaitMs));
  EXPECT_TRUE(Exists(installation.Uninstaller()));
}

TEST_F(UninstallRun, ASecondRunOnACleanSystemStillEndsWell) {
  Installation installation{InstallOptions{}};
  Stage(installation);
  const std::string spare = installation.InFolder("spare.exe");
  ASSERT_TRUE(e2e::CopyTo(installation.Uninstaller(), spare));

  EXPECT_EQ(Uninstall(installation).exitCode, 0u);
  EXPECT_EQ(e2e::Run(spare, "", kRunTimeoutMs).exitCode, 0u);
  EXPECT_TRUE(e2e::WaitUntilGone(installation.InFolder("delselt.bat"), kSelfDeleteWaitMs));
}

// A cmd.exe script expands %: unescaped, "100%\uninstall.exe" would name
// "100\uninstall.exe".
TEST_F(UninstallRun, APercentInTheFolderNameRemovesTheRightFile) {
  InstallOptions options;
  options.folderName = "100%";
  Installation installation{options};
  const std::string decoyFolder = std::string(e2e::kInstallRoot) + "\\100";
  Stage(installation);
  ASSERT_TRUE(::CreateDirectoryA(decoyFolder.c_str(), nullptr));
  ASSERT_TRUE(e2e::CopyTo(installation.Uninstaller(), decoyFolder + "\\uninstall.exe"));

  EXPECT_EQ(Uninstall(installation).exitCode, 0u);
  EXPECT_TRUE(e2e::WaitUntilGone(installation.Uninstaller(), kSelfDeleteWaitMs));
  EXPECT_TRUE(e2e::WaitUntilGone(installation.InFolder("delselt.bat"), kSelfDeleteWaitMs));
  EXPECT_TRUE(Exists(decoyFolder + "\\uninstall.exe"));
}

struct MarkerCase {
  const char* what;
  bool mapping;  // a mapping, else an object of another kind under the name
  DWORD exitCode;
};
// Another uninstaller is running: nothing to report. A name squatted by any
// other object is a failure of its own.
constexpr MarkerCase kMarkerCases[] = {{"another uninstaller's marker", true, 0}, {"a mutex of that name", false, 2}};

TEST_F(UninstallRun, AHeldMarkerStopsTheRunWithNothingRemoved) {
  for (const auto& c : kMarkerCases) {
    SCOPED_TRACE(c.what);
    Installation installation{InstallOptions{}};
    ASSERT_TRUE(installation.StageAfresh());
    common::UniqueHandle marker(
        c.mapping ? ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, kMarkName)
                  : ::CreateMutexA(nullptr, FALSE, kMarkName));
    ASSERT_TRUE(marker);

    const e2e::RunResult run = Uninstall(installation);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_LT(run.elapsedMs, 5000u);
    ::Sleep(1000);
    ExpectUntouched(installation);
  }
}

struct MainProgramCase {
  const char* mode;  // of the stand-in main program
  bool ends;         // by the end of the run
  DWORD atLeastMs;
  DWORD belowMs;
};
// The close request goes once; the run waits for the program's end, never
// longer than the bound of about 11 s. "hide" publishes a handle its process
// cannot be learned from, and keeps the request's sender waiting: the polls
// count that wait into the bound.
constexpr MainProgramCase kMainProgramCases[] = {
    {"obey", true, 0, 6000},
    {"ignore", false, 10000, 13000},
    {"hide", false, 10000, 13000},
};

TEST_F(UninstallRun, AsksTheMainProgramToCloseAndWaitsAtMostTheBound) {
  for (const auto& c : kMainProgramCases) {
    SCOPED_TRACE(c.mode);
    Installation installation{InstallOptions{}};
    ASSERT_TRUE(installation.StageAfresh());
    MainProgram mainProgram(installation, c.mode);
    ASSERT_TRUE(mainProgram.WaitUntilPublished());

    const e2e::RunResult run = Uninstall(installation);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_GE(run.elapsedMs, c.atLeastMs);
    EXPECT_LT(run.elapsedMs, c.belowMs);
    EXPECT_EQ(mainProgram.HasEnded(), c.ends);
    EXPECT_EQ(mainProgram.Messages(), "0xf160 0\n");
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    ExpectProgramFilesGone(installation);
  }
}

// Under a Chinese locale (ANSI code page 936).
class CodePage936 : public UninstallRun {};

TEST_F(CodePage936, RemovesTheChineseShortcutByItsRealName) {
  ASSERT_EQ(::GetACP(), 936u);
  Installation installation{InstallOptions{}};
  Stage(installation);
  const std::wstring desktop = L"C:\\users\\Public\\Desktop\\";
  ASSERT_NE(::GetFileAttributesW((desktop + L"\x5378\x8F7D.lnk").c_str()), INVALID_FILE_ATTRIBUTES);

  EXPECT_EQ(Uninstall(installation).exitCode, 0u);
  EXPECT_EQ(::GetFileAttributesW((desktop + L"\x5378\x8F7D.lnk").c_str()), INVALID_FILE_ATTRIBUTES);
}

// 0x81 0x5C is one character whose trail byte is a backslash. In the
// uninstaller's own name it would cut the installation folder short.
struct TrailByteCase {
  const char* folder;
  const char* uninstaller;
  bool selfDeletes;
};
constexpr TrailByteCase kTrailByteCases[] = {
    {"Lumetra\x81\x5C", "uninstall.exe", true},
    {"Lumetra", "x\x81\x5C.exe", false},
};

TEST_F(CodePage936, HandlesTrailBytesThatLookLikeBackslashes) {
  ASSERT_EQ(::GetACP(), 936u);
  for (const auto& c : kTrailByteCases) {
    SCOPED_TRACE(c.uninstaller);
    InstallOptions options = e2e::InFolderNamed(c.folder);
    options.uninstallerName = c.uninstaller;
    Installation installation{options};
    ASSERT_TRUE(installation.StageAfresh());

    EXPECT_EQ(Uninstall(installation).exitCode, 0u);
    ExpectProgramFilesGone(installation);
    EXPECT_TRUE(e2e::WaitUntilGone(installation.InFolder("delselt.bat"), kSelfDeleteWaitMs));
    EXPECT_EQ(e2e::WaitUntilGone(installation.Uninstaller(), c.selfDeletes ? kSelfDeleteWaitMs : 1000), c.selfDeletes);
  }
}

}  // namespace
