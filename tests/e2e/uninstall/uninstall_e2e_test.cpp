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

namespace {

using e2e::Exists;
using e2e::KeyExists;

constexpr char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\orvane";
constexpr char kClassKey[] = "ORVANE";
constexpr char kClassShellKey[] = "ORVANE\\shell";
constexpr char kUninstallShortcut[] = "\\\xD0\xB6\xD4\xD8.lnk";  // "\卸载.lnk"
constexpr char kMarkName[] = "{B1F0424E-CCEF-479d-A5CFB-1D86A9184CDB}";
constexpr char kMainObjectName[] = "{B1F0424E-0EEE-479d-A5FB-1D86A91840AB}";
constexpr char kRoot[] = "C:\\orvane-e2e";
constexpr DWORD kRunTimeoutMs = 60000;
constexpr DWORD kSelfDeleteWaitMs = 20000;

struct Options {
  std::string folderName = "Lumetra";
  std::string uninstallerName = "uninstall.exe";
  bool shellSubkey = false;
  bool entrySubkey = false;
  std::vector<std::string> extraStartMenuFiles;
};

class Installation {
 public:
  explicit Installation(const Options& options) : options_(options) {
    folder_ = std::string(kRoot) + "\\" + options.folderName;
    desktop_ = e2e::ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
    startMenu_ = e2e::ShellFolder(CSIDL_COMMON_PROGRAMS) + "\\Lumetra";
  }

  void Stage() {
    StageRegistry();
    StageShortcuts();
    StageFolder();
  }

  const std::string& Folder() const { return folder_; }
  std::string InFolder(const char* name) const { return folder_ + "\\" + name; }
  std::string Uninstaller() const { return folder_ + "\\" + options_.uninstallerName; }
  std::string DesktopShortcut() const { return desktop_ + "\\Lumetra.lnk"; }
  std::string DesktopUninstallShortcut() const { return desktop_ + kUninstallShortcut; }
  std::string StartMenu() const { return startMenu_; }
  std::string StartMenuShortcut() const { return startMenu_ + "\\Lumetra.lnk"; }

  void ExpectProgramFilesGone() const {
    for (const char* name : {"orvane.exe", "orvaneconf.dll", "orvane.ini"})
      EXPECT_FALSE(Exists(InFolder(name))) << name;
  }
  void ExpectOthersKept() const {
    EXPECT_TRUE(Exists(folder_));
    EXPECT_TRUE(Exists(InFolder("res\\100.xml")));
    EXPECT_TRUE(Exists(InFolder("readme.txt")));
  }
  void ExpectUntouched() const {
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kClassShellKey));
    EXPECT_TRUE(Exists(DesktopShortcut()));
    EXPECT_TRUE(Exists(DesktopUninstallShortcut()));
    EXPECT_TRUE(Exists(StartMenuShortcut()));
    for (const char* name : {"orvane.exe", "orvaneconf.dll", "orvane.ini"}) EXPECT_TRUE(Exists(InFolder(name))) << name;
    EXPECT_TRUE(Exists(Uninstaller()));
    EXPECT_FALSE(Exists(InFolder("delselt.bat")));
  }

 private:
  void StageRegistry() const {
    common::UniqueHkey entry;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, entry.put(),
                                nullptr),
              ERROR_SUCCESS);
    SetString(entry.get(), "DisplayName", "Lumetra");
    SetString(entry.get(), "UninstallString", Uninstaller());
    if (options_.entrySubkey) CreateKey(HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\Details");
    CreateKey(HKEY_CLASSES_ROOT, kClassShellKey);
    if (options_.shellSubkey) CreateKey(HKEY_CLASSES_ROOT, std::string(kClassShellKey) + "\\open");
  }

  void StageShortcuts() const {
    e2e::WriteText(DesktopShortcut(), "lnk");
    e2e::WriteText(DesktopUninstallShortcut(), "lnk");
    ::CreateDirectoryA(startMenu_.c_str(), nullptr);
    e2e::WriteText(StartMenuShortcut(), "lnk");
    for (const auto& name : options_.extraStartMenuFiles) e2e::WriteText(startMenu_ + "\\" + name, "other");
  }

  void StageFolder() const {
    ::CreateDirectoryA(kRoot, nullptr);
    ASSERT_TRUE(::CreateDirectoryA(folder_.c_str(), nullptr)) << folder_;
    ::CreateDirectoryA(InFolder("res").c_str(), nullptr);
    e2e::WriteText(InFolder("res\\100.xml"), "<skins/>");
    e2e::WriteText(InFolder("readme.txt"), "kept");
    e2e::WriteText(InFolder("orvaneconf.dll"), "dll");
    e2e::WriteText(InFolder("orvane.ini"), "[main]");
    if (!Exists(InFolder("orvane.exe"))) e2e::WriteText(InFolder("orvane.exe"), "exe");
    ASSERT_TRUE(e2e::CopyTo(e2e::BuiltProgram("ORVANE_UNINSTALL_EXE"), Uninstaller()));
  }

  static void SetString(HKEY key, const char* name, const std::string& value) {
    ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>(value.size() + 1));
  }
  static void CreateKey(HKEY root, const std::string& path) {
    common::UniqueHkey key;
    ::RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr);
  }

  Options options_;
  std::string folder_;
  std::string desktop_;
  std::string startMenu_;
};

// Every test starts from a system without the product and leaves none.
class UninstallRun : public ::testing::Test {
 protected:
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }

  static void Clean() {
    ::SHDeleteKeyA(HKEY_LOCAL_MACHINE, kUninstallKey);
    ::SHDeleteKeyA(HKEY_CLASSES_ROOT, kClassKey);
    const std::string desktop = e2e::ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
    ::DeleteFileA((desktop + "\\Lumetra.lnk").c_str());
    ::DeleteFileA((desktop + kUninstallShortcut).c_str());
    e2e::RemoveTree(e2e::ShellFolder(CSIDL_COMMON_PROGRAMS) + "\\Lumetra");
    e2e::RemoveTree(kRoot);
  }

  static e2e::RunResult Uninstall(const Installation& installation) {
    return e2e::Run(installation.Uninstaller(), "", kRunTimeoutMs);
  }
};

TEST_F(UninstallRun, RemovesTheProductAndThenItself) {
  Installation installation{Options{}};
  installation.Stage();

  const e2e::RunResult run = Uninstall(installation);
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kClassKey));
  EXPECT_FALSE(Exists(installation.DesktopShortcut()));
  EXPECT_FALSE(Exists(installation.DesktopUninstallShortcut()));
  EXPECT_FALSE(Exists(installation.StartMenu()));
  installation.ExpectProgramFilesGone();
  EXPECT_TRUE(e2e::WaitUntilGone(installation.Uninstaller(), kSelfDeleteWaitMs));
  EXPECT_TRUE(e2e::WaitUntilGone(installation.InFolder("delselt.bat"), kSelfDeleteWaitMs));
  installation.ExpectOthersKept();
}

// While the uninstaller's file cannot be deleted the script keeps trying,
// and it finishes once the file is free.
TEST_F(UninstallRun, SelfRemovalRetriesUntilTheFileIsFree) {
  Installation installation{Options{}};
  installation.Stage();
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
  Options options;
  options.shellSubkey = true;
  options.entrySubkey = true;
  Installation installation{options};
  installation.Stage();

  EXPECT_EQ(Uninstall(installation).exitCode, 0u);
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kClassShellKey));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kClassKey));
  installation.ExpectProgramFilesGone();
}

// The uninstall shortcut is only looked for on the desktop: one of that
// name in the Start-menu folder stays and keeps the folder.
TEST_F(UninstallRun, AStartMenuFolderWithOtherFilesStays) {
  Options options;
  options.extraStartMenuFiles = {"Help.lnk", kUninstallShortcut + 1};
  Installation installation{options};
  installation.Stage();

  EXPECT_EQ(Uninstall(installation).exitCode, 0u);
  EXPECT_FALSE(Exists(installation.StartMenuShortcut()));
  EXPECT_TRUE(Exists(installation.StartMenu() + "\\Help.lnk"));
  EXPECT_TRUE(Exists(installation.StartMenu() + kUninstallShortcut));
  EXPECT_FALSE(Exists(installation.DesktopUninstallShortcut()));
}

TEST_F(UninstallRun, AnUninstallerOfAnotherNameOnlyLosesTheScript) {
  Options options;
  options.uninstallerName = "remove.exe";
  Installation installation{options};
  installation.Stage();

  EXPECT_EQ(Uninstall(installation).exitCode, 0u);
  installation.ExpectProgramFilesGone();
  EXPECT_TRUE(e2e::WaitUntilGone(installation.InFolder("delselt.bat"), kSelfDeleteWaitMs));
  EXPECT_TRUE(Exists(installation.Uninstaller()));
}

TEST_F(UninstallRun, ASecondRunOnACleanSystemStillEndsWell) {
  Installation installation{Options{}};
  installation.Stage();
  const std::string spare = installation.InFolder("spare.exe");
  ASSERT_TRUE(e2e::CopyTo(installation.Uninstaller(), spare));

  EXPECT_EQ(Uninstall(installation).exitCode, 0u);
  EXPECT_EQ(e2e::Run(spare, "", kRunTimeoutMs).exitCode, 0u);
  EXPECT_TRUE(e2e::WaitUntilGone(installation.InFolder("delselt.bat"), kSelfDeleteWaitMs));
}

// A cmd.exe script expands %: unescaped, "100%\uninstall.exe" would name
// "100\uninstall.exe".
TEST_F(UninstallRun, APercentInTheFolderNameRemovesTheRightFile) {
  Options options;
  options.folderName = "100%";
  Installation installation{options};
  const std::string decoyFolder = std::string(kRoot) + "\\100";
  installation.Stage();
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
};
constexpr MarkerCase kMarkerCases[] = {{"another uninstaller's marker", true}, {"an event of that name", false}};

TEST_F(UninstallRun, AHeldMarkerStopsTheRunWithNothingRemoved) {
  for (const auto& c : kMarkerCases) {
    SCOPED_TRACE(c.what);
    Clean();
    Installation installation{Options{}};
    installation.Stage();
    common::UniqueHandle marker(
        c.mapping ? ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, kMarkName)
                  : ::CreateEventA(nullptr, TRUE, FALSE, kMarkName));
    ASSERT_TRUE(marker);

    const e2e::RunResult run = Uninstall(installation);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_LT(run.elapsedMs, 5000u);
    ::Sleep(1000);
    installation.ExpectUntouched();
  }
}

// The stand-in main program, running as orvane.exe from the installation.
class MainProgram {
 public:
  MainProgram(const Installation& installation, const char* mode) : log_(installation.InFolder("messages.log")) {
    const std::string program = installation.InFolder("orvane.exe");
    if (!e2e::CopyTo(e2e::BuiltProgram("ORVANE_STANDIN_EXE"), program)) return;
    std::string commandLine = "\"" + program + "\" \"" + log_ + "\" " + mode;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!::CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &info))
      return;
    process_.reset(info.hProcess);
    common::UniqueHandle thread(info.hThread);
  }
  ~MainProgram() {
    if (process_ && ::WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
      ::TerminateProcess(process_.get(), 0);
      ::WaitForSingleObject(process_.get(), 5000);
    }
  }

  // True once its window handle is published.
  bool WaitUntilPublished() const {
    for (int i = 0; i < 100; ++i) {
      common::UniqueHandle object(::OpenFileMappingA(FILE_MAP_READ, FALSE, kMainObjectName));
      if (object) return true;
      ::Sleep(100);
    }
    return false;
  }
  bool HasEnded() const { return process_ && ::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0; }
  std::string Messages() const { return e2e::ReadText(log_); }

 private:
  std::string log_;
  common::UniqueHandle process_;
};

TEST_F(UninstallRun, AMainProgramThatObeysIsClosedAndRemoved) {
  Installation installation{Options{}};
  installation.Stage();
  MainProgram mainProgram(installation, "obey");
  ASSERT_TRUE(mainProgram.WaitUntilPublished());

  const e2e::RunResult run = Uninstall(installation);
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_LT(run.elapsedMs, 6000u);
  EXPECT_TRUE(mainProgram.HasEnded());
  EXPECT_EQ(mainProgram.Messages(), "0xf160 0\n");
  installation.ExpectProgramFilesGone();
}

TEST_F(UninstallRun, AMainProgramThatIgnoresTheRequestDelaysTheRunByTheBound) {
  Installation installation{Options{}};
  installation.Stage();
  MainProgram mainProgram(installation, "ignore");
  ASSERT_TRUE(mainProgram.WaitUntilPublished());

  const e2e::RunResult run = Uninstall(installation);
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_GE(run.elapsedMs, 10000u);
  EXPECT_LT(run.elapsedMs, 20000u);
  EXPECT_FALSE(mainProgram.HasEnded());
  EXPECT_EQ(mainProgram.Messages(), "0xf160 0\n");
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
}

// Under a Chinese locale (ANSI code page 936).
class CodePage936 : public UninstallRun {};

TEST_F(CodePage936, RemovesTheChineseShortcutByItsRealName) {
  ASSERT_EQ(::GetACP(), 936u);
  Installation installation{Options{}};
  installation.Stage();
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
    Clean();
    Options options;
    options.folderName = c.folder;
    options.uninstallerName = c.uninstaller;
    Installation installation{options};
    installation.Stage();

    EXPECT_EQ(Uninstall(installation).exitCode, 0u);
    installation.ExpectProgramFilesGone();
    EXPECT_TRUE(e2e::WaitUntilGone(installation.InFolder("delselt.bat"), kSelfDeleteWaitMs));
    EXPECT_EQ(e2e::WaitUntilGone(installation.Uninstaller(), c.selfDeletes ? kSelfDeleteWaitMs : 1000), c.selfDeletes);
  }
}

}  // namespace
