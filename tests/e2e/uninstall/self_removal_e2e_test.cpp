// The uninstaller's own removal end to end: the hidden script must remove
// the right file whatever the code pages, the folder's name, the command
// interpreter's settings and the working folder hold.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/unique_handle.h"
#include "e2e_support.h"
#include "installation.h"

namespace {

using e2e::Exists;
using e2e::Installation;
using e2e::InstallOptions;

constexpr DWORD kRunTimeoutMs = 60000;
// The file is free within a second of the exit; the script pauses a second
// between tries.
constexpr DWORD kSelfRemovalWaitMs = 6000;
constexpr DWORD kHoldMs = 3000;
constexpr char kCommandProcessorKey[] = "Software\\Microsoft\\Command Processor";

bool HasMovedAsideCopy(const Installation& installation) {
  WIN32_FIND_DATAA found;
  common::UniqueFind search(::FindFirstFileA(installation.InFolder("uninstall.exe.*.del").c_str(), &found));
  return static_cast<bool>(search);
}

void ExpectRemovedCompletely(const Installation& installation) {
  for (const char* name : e2e::kProgramFiles) EXPECT_FALSE(Exists(installation.InFolder(name))) << name;
  EXPECT_TRUE(e2e::WaitUntilGone(installation.Uninstaller(), kSelfRemovalWaitMs));
  EXPECT_TRUE(e2e::WaitUntilGone(installation.InFolder("delselt.bat"), kSelfRemovalWaitMs));
  EXPECT_FALSE(HasMovedAsideCopy(installation));
}

// Runs the uninstaller from `folder`, as a double click in it would.
e2e::RunResult UninstallFrom(const Installation& installation, const std::string& folder) {
  char previous[MAX_PATH] = {};
  ::GetCurrentDirectoryA(MAX_PATH, previous);
  ::SetCurrentDirectoryA(folder.c_str());
  const e2e::RunResult run = e2e::Run(installation.Uninstaller(), "", kRunTimeoutMs);
  ::SetCurrentDirectoryA(previous);
  return run;
}

// The command interpreter's delayed expansion, on by default for the user
// while it lives.
class DelayedExpansionByDefault {
 public:
  DelayedExpansionByDefault() {
    ::RegCreateKeyExA(HKEY_CURRENT_USER, kCommandProcessorKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key_.put(),
                      nullptr);
    const DWORD on = 1;
    ::RegSetValueExA(key_.get(), "DelayedExpansion", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof(on));
  }
  ~DelayedExpansionByDefault() { ::RegDeleteValueA(key_.get(), "DelayedExpansion"); }
  DelayedExpansionByDefault(const DelayedExpansionByDefault&) = delete;
  DelayedExpansionByDefault& operator=(const DelayedExpansionByDefault&) = delete;

 private:
  common::UniqueHkey key_;
};

class SelfRemovalRun : public ::testing::Test {
 protected:
  void SetUp() override { Installation::Clean(); }
  void TearDown() override { Installation::Clean(); }
};

struct RedirectCase {
  const char* what;
  const char* folderName;
  const char* decoyFolder;  // a folder whose uninstall.exe must stay, or null
  // A ping.bat in the folder the uninstaller starts from, and its file held
  // for a while, so that the script has to pause between tries.
  bool plantPing;
  bool delayedExpansion;
};
// Wine's cmd.exe reads no settings from the registry, so the delayed
// expansion row only shows its fault on Windows.
constexpr RedirectCase kRedirectCases[] = {
    {"a ping.bat in the working folder", "Lumetra", nullptr, true, false},
    {"delayed expansion on, a !x! folder", "Tools!x!", "Tools", false, true},
};

TEST_F(SelfRemovalRun, NothingOutsideTheScriptRedirectsIt) {
  for (const auto& c : kRedirectCases) {
    SCOPED_TRACE(c.what);
    Installation installation{e2e::InFolderNamed(c.folderName)};
    ASSERT_TRUE(installation.StageAfresh());
    const std::string ranMark = std::string(e2e::kInstallRoot) + "\\planted ping ran.txt";
    if (c.plantPing) e2e::WriteText(installation.InFolder("ping.bat"), "echo ran> \"" + ranMark + "\"\r\n");
    const std::string decoy = c.decoyFolder ? std::string(e2e::kInstallRoot) + "\\" + c.decoyFolder : "";
    if (!decoy.empty()) {
      ASSERT_TRUE(::CreateDirectoryA(decoy.c_str(), nullptr));
      ASSERT_TRUE(e2e::CopyTo(installation.Uninstaller(), decoy + "\\uninstall.exe"));
    }

    {
      std::unique_ptr<DelayedExpansionByDefault> expansion;
      if (c.delayedExpansion) expansion.reset(new DelayedExpansionByDefault);
      common::UniqueFile holder;
      if (c.plantPing)
        holder.reset(::CreateFileA(installation.Uninstaller().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr));
      EXPECT_EQ(UninstallFrom(installation, installation.Folder()).exitCode, 0u);
      ::Sleep(holder ? kHoldMs : 0);
      holder.reset();
      ExpectRemovedCompletely(installation);
    }
    EXPECT_FALSE(Exists(ranMark));
    if (!decoy.empty()) {
      EXPECT_TRUE(Exists(decoy + "\\uninstall.exe"));
    }
  }
}

TEST_F(SelfRemovalRun, ReadOnlyProgramFilesAreRemoved) {
  Installation installation{InstallOptions{}};
  ASSERT_TRUE(installation.Stage());
  for (const std::string& path : {installation.InFolder("orvane.ini"), installation.Uninstaller()})
    ASSERT_TRUE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY)) << path;

  EXPECT_EQ(e2e::Run(installation.Uninstaller(), "", kRunTimeoutMs).exitCode, 0u);
  ExpectRemovedCompletely(installation);
}

// Under Western European settings: ANSI code page 1252, console 850.
class CodePage1252 : public SelfRemovalRun {};

struct FolderCase {
  const char* what;
  const char* folderName;
  const char* scriptLog;  // how the log says the script's paths were written
};
constexpr FolderCase kFolderCases[] = {
    {"umlauts, also in the console code page", "M\xFCller \xC4", "paths in console code page 850\r\n"},
    {"a euro sign, only in the ANSI code page", "Euro \x80",
     "paths in console code page 850, short forms for: uninstaller, script\r\n"},
};

TEST_F(CodePage1252, RemovesEverythingWhateverTheFolderName) {
  ASSERT_EQ(::GetACP(), 1252u);
  ASSERT_EQ(::GetOEMCP(), 850u);
  for (const auto& c : kFolderCases) {
    SCOPED_TRACE(c.what);
    Installation installation{e2e::InFolderNamed(c.folderName)};
    ASSERT_TRUE(installation.StageAfresh());

    const std::string log = std::string(e2e::kInstallRoot) + "\\run.log";
    EXPECT_EQ(e2e::Run(installation.Uninstaller(), "-log:" + log, kRunTimeoutMs).exitCode, 0u);
    ExpectRemovedCompletely(installation);
    EXPECT_NE(e2e::ReadText(log).find(c.scriptLog), std::string::npos) << e2e::ReadText(log);
  }
}

}  // namespace
