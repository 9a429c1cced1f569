// The uninstaller's own removal end to end: the hidden script must remove
// the right file, and only it, whatever the folder's name and length, the
// code pages, the command interpreter's settings and the working folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "common/os_text.h"
#include "common/unique_handle.h"
#include "e2e_support.h"
#include "installation.h"
#include "support/table_rows.h"
#include "uninstall_run.h"

namespace {

using e2e::Exists;
using e2e::Installation;
using e2e::InstallOptions;
using e2e::kInstallRoot;
using e2e::UninstallRun;
using e2e::UninstallTable;
using test::RowName;

constexpr DWORD kHoldMs = 3000;
constexpr char kCommandProcessorKey[] = "Software\\Microsoft\\Command Processor";

std::string UnderRoot(const std::string& name) { return std::string(kInstallRoot) + "\\" + name; }

// A script that leaves a mark when it runs, planted where a script must
// never be taken from.
std::string PlantDecoyScript(const std::string& path) {
  const std::string mark = UnderRoot("decoy ran.txt");
  e2e::WriteText(path, "echo ran> \"" + mark + "\"\r\n");
  return mark;
}

// Every file below `folder`, by its path below it, with its bytes.
std::map<std::string, std::string> Contents(const std::string& folder, const std::string& below = std::string()) {
  std::map<std::string, std::string> files;
  for (const std::string& name : e2e::NamesIn(folder + below)) {
    const std::string path = below + "\\" + name;
    if (::GetFileAttributesW(common::SystemPath(folder + path).c_str()) & FILE_ATTRIBUTE_DIRECTORY) {
      const auto inner = Contents(folder, path);
      files.insert(inner.begin(), inner.end());
    } else {
      files[path] = e2e::ReadText(folder + path);
    }
  }
  return files;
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

struct RedirectRow {
  const char* what;
  const char* folderName;
  const char* decoyFolder;  // a folder whose uninstall.exe must stay, or null
  // A ping.bat in the folder the uninstaller starts from, and its file held
  // for a while, so that the script has to pause between tries.
  bool plantPing;
  bool delayedExpansion;
};
class NothingOutsideTheScript : public UninstallTable<RedirectRow> {};

// Wine's cmd.exe reads no settings from the registry, so the delayed
// expansion row only shows its fault on Windows.
TEST_P(NothingOutsideTheScript, RedirectsIt) {
  const RedirectRow& row = GetParam();
  Installation installation{e2e::InFolderNamed(row.folderName)};
  ASSERT_TRUE(installation.Stage());
  const std::string mark = row.plantPing ? PlantDecoyScript(installation.InFolder("ping.bat")) : std::string();
  const std::string decoy = row.decoyFolder ? UnderRoot(row.decoyFolder) : std::string();
  if (!decoy.empty()) {
    ASSERT_TRUE(e2e::MakeFolders(decoy));
    ASSERT_TRUE(e2e::CopyTo(installation.Uninstaller(), decoy + "\\uninstall.exe"));
  }

  std::unique_ptr<DelayedExpansionByDefault> expansion;
  if (row.delayedExpansion) expansion.reset(new DelayedExpansionByDefault);
  common::UniqueFile holder;
  if (row.plantPing) holder = e2e::HoldWithoutDeleteSharing(installation.Uninstaller());
  EXPECT_EQ(Uninstall(installation, "", installation.Folder()).exitCode, 0u);
  ::Sleep(holder ? kHoldMs : 0);
  holder.reset();
  e2e::ExpectProgramFilesGone(installation);
  e2e::ExpectSelfRemoved(installation);
  if (!mark.empty()) {
    EXPECT_FALSE(Exists(mark));
  }
  if (!decoy.empty()) {
    EXPECT_TRUE(Exists(decoy + "\\uninstall.exe"));
  }
}
INSTANTIATE_TEST_SUITE_P(Settings, NothingOutsideTheScript,
                         ::testing::Values(RedirectRow{"PingBatInTheWorkingFolder", "Lumetra", nullptr, true, false},
                                           RedirectRow{"DelayedExpansionOnAndABangFolder", "Tools!x!", "Tools", false,
                                                       true}),
                         RowName());

TEST_F(UninstallRun, ReadOnlyProgramFilesAreRemoved) {
  Installation installation{InstallOptions{}};
  ASSERT_TRUE(installation.Stage());
  for (const std::string& path : {installation.InFolder("orvane.ini"), installation.Uninstaller()})
    ASSERT_TRUE(e2e::SetAttributes(path, FILE_ATTRIBUTE_READONLY)) << path;

  EXPECT_EQ(Uninstall(installation).exitCode, 0u);
  e2e::ExpectProgramFilesGone(installation);
  e2e::ExpectSelfRemoved(installation);
}

// uninstall.exe at 259 characters, the longest path the plain form takes:
// orvaneconf.dll is then past it, and so would be a moved-aside name of the
// uninstaller, which the script could not reach. (Wine starts no program
// whose own path passes MAX_PATH; the removal steps at such lengths are
// tested in the program's own process.)
TEST_F(UninstallRun, AnUninstallerAtTheLongestPlainPathRemovesEverything) {
  const size_t around = (std::string(kInstallRoot) + "\\" + "\\uninstall.exe").size();
  const std::string folderName(259 - around, 'l');
  Installation installation{e2e::InFolderNamed(folderName)};
  ASSERT_EQ(installation.Uninstaller().size(), 259u);
  ASSERT_TRUE(installation.Stage());
  const std::string log = scratch_ + "\\run.log";

  EXPECT_EQ(Uninstall(installation, "-log:\"" + log + "\"").exitCode, 0u);
  e2e::ExpectProductRemoved(installation);
  const std::string text = e2e::ReadText(log);
  EXPECT_NE(text.find("restart needed: no"), std::string::npos) << text;
}

// Under Western European settings: ANSI code page 1252, console 850. Names
// the ANSI code page cannot hold, or holds only through a look-alike, and
// names the command interpreter would expand.
struct FolderRow {
  const char* what;
  const char* folderName;
  // A full installation whose files must stay byte for byte, in the folder a
  // look-alike of the name would give; or null.
  const char* twinFolder;
  // Where an expansion of the name would point: a script there must never
  // run and an uninstaller there must stay; or null.
  const char* decoyFolder;
};
class CodePage1252 : public UninstallTable<FolderRow> {};

TEST_P(CodePage1252, AnyFolderNameRemovesItsOwnInstallationOnly) {
  ASSERT_EQ(::GetACP(), 1252u);
  ASSERT_EQ(::GetOEMCP(), 850u);
  const FolderRow& row = GetParam();
  std::map<std::string, std::string> twinFiles;
  if (row.twinFolder) {
    Installation twin{e2e::InFolderNamed(row.twinFolder)};
    ASSERT_TRUE(twin.Stage());
    twinFiles = Contents(twin.Folder());
  }
  Installation installation{e2e::InFolderNamed(row.folderName)};
  ASSERT_TRUE(installation.Stage());
  std::string mark;
  if (row.decoyFolder) {
    ASSERT_TRUE(e2e::MakeFolders(UnderRoot(row.decoyFolder)));
    mark = PlantDecoyScript(UnderRoot(row.decoyFolder) + "\\delselt.bat");
    ASSERT_TRUE(e2e::CopyTo(installation.Uninstaller(), UnderRoot(row.decoyFolder) + "\\uninstall.exe"));
  }
  const std::string log = scratch_ + "\\run.log";

  EXPECT_EQ(Uninstall(installation, "-log:\"" + log + "\"").exitCode, 0u);
  e2e::ExpectProductRemoved(installation);
  const std::string text = e2e::ReadText(log);
  EXPECT_NE(text.find("restart needed: no"), std::string::npos) << text;
  if (row.twinFolder) {
    EXPECT_EQ(Contents(UnderRoot(row.twinFolder)), twinFiles);
  }
  if (row.decoyFolder) {
    ::Sleep(1000);
    EXPECT_FALSE(Exists(mark));
    EXPECT_TRUE(Exists(UnderRoot(row.decoyFolder) + "\\uninstall.exe"));
  }
}
INSTANTIATE_TEST_SUITE_P(
    Names, CodePage1252,
    ::testing::Values(
        FolderRow{"Umlauts", "Müller Ä", nullptr, nullptr}, FolderRow{"EuroSign", "Euro €", nullptr, nullptr},
        FolderRow{"Greek", "Δοκιμή", nullptr, nullptr}, FolderRow{"Cyrillic", "Программы", nullptr, nullptr},
        FolderRow{"Cjk", "程序 卸载", nullptr, nullptr},
        FolderRow{"MacronBesideItsLookAlike", "Lumetrā", "Lumetra", nullptr},
        FolderRow{"CedillaBesideItsLookAlike", "Kaşa", "Kasa", nullptr},
        FolderRow{"PercentOs", "X %OS% Y", nullptr, "X Windows_NT Y"},
        FolderRow{"PercentPath", "x%PATH%", nullptr, nullptr}, FolderRow{"PercentTemp", "%TEMP%", nullptr, nullptr},
        FolderRow{"PercentTildeDp0", "a%~dp0b", nullptr, nullptr}, FolderRow{"DoublePercent", "100%%", nullptr, "100%"},
        FolderRow{"BangPath", "!PATH!", nullptr, nullptr},
        FolderRow{"EverythingAtOnce", "X %OS% & ^ ! Δοκιμή Y", nullptr, "X Windows_NT & ^ ! Δοκιμή Y"}),
    RowName());

}  // namespace
