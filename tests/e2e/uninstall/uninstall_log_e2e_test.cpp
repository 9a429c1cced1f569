// The -log: switch: a line per step with what the test sees on disk and in
// the registry afterwards, and nothing written anywhere without it.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/product_version.h"
#include "common/unique_handle.h"
#include "e2e_support.h"
#include "installation.h"
#include "scratch_run.h"

namespace {

using e2e::Exists;
using e2e::Installation;
using e2e::InstallOptions;
using e2e::KeyExists;

constexpr DWORD kRunTimeoutMs = 60000;
constexpr DWORD kSelfRemovalWaitMs = 6000;

// The log's lines without their time stamps; false when a line has none.
bool SplitLog(const std::string& text, std::vector<std::string>* lines) {
  static const std::regex stamped(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3} (.*)$)");
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch match;
    if (!std::regex_match(line, match, stamped)) return false;
    lines->push_back(match[1]);
  }
  return true;
}

std::vector<std::string> FolderContents(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  common::UniqueFind search(::FindFirstFileA((folder + "\\*").c_str(), &found));
  if (!search) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (::FindNextFileA(search.get(), &found));
  return names;
}

// Runs the uninstaller from `folder`, whose working folder it then has.
e2e::RunResult UninstallFrom(const Installation& installation, const std::string& folder,
                             const std::string& arguments) {
  char previous[MAX_PATH] = {};
  ::GetCurrentDirectoryA(MAX_PATH, previous);
  ::SetCurrentDirectoryA(folder.c_str());
  const e2e::RunResult run = e2e::Run(installation.Uninstaller(), arguments, kRunTimeoutMs);
  ::SetCurrentDirectoryA(previous);
  return run;
}

void ExpectRemoved(const Installation& installation) {
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, e2e::kUninstallKey));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, e2e::kClassKey));
  EXPECT_FALSE(Exists(installation.DesktopShortcut()));
  EXPECT_FALSE(Exists(installation.StartMenu()));
  for (const char* name : e2e::kProgramFiles) EXPECT_FALSE(Exists(installation.InFolder(name))) << name;
  EXPECT_TRUE(e2e::WaitUntilGone(installation.Uninstaller(), kSelfRemovalWaitMs));
  EXPECT_TRUE(e2e::WaitUntilGone(installation.InFolder("delselt.bat"), kSelfRemovalWaitMs));
}

class UninstallLog : public e2e::ScratchRun {};

// One step's line: "<subject>: <outcome>...", and for a removal whether the
// item is still there afterwards.
struct LogLine {
  std::string subject;
  std::string outcome;  // the start of what follows the subject
  std::function<bool()> present;
};

bool StillThere(const std::string& outcome) { return outcome.compare(0, 4, "kept") == 0; }

TEST_F(UninstallLog, HasALinePerStepThatMatchesWhatIsLeft) {
  InstallOptions options;
  options.shellSubkey = true;
  options.extraStartMenuFiles = {"Help.lnk"};
  Installation installation{options};
  ASSERT_TRUE(installation.Stage());
  ASSERT_TRUE(::DeleteFileA(installation.DesktopUninstallShortcut().c_str()));
  ASSERT_TRUE(::DeleteFileA(installation.InFolder("orvane.ini").c_str()));
  e2e::MainProgram mainProgram(installation, "obey");
  ASSERT_TRUE(mainProgram.WaitUntilPublished());
  const std::string log = scratch_ + "\\run.log";

  EXPECT_EQ(e2e::Run(installation.Uninstaller(), "-log:\"" + log + "\"", kRunTimeoutMs).exitCode, 0u);
  EXPECT_TRUE(e2e::WaitUntilGone(installation.InFolder("delselt.bat"), kSelfRemovalWaitMs));

  auto file = [](const std::string& path) { return [path] { return Exists(path); }; };
  auto key = [](HKEY root, const std::string& path) { return [root, path] { return KeyExists(root, path); }; };
  // Names beside the uninstaller carry the module folder's own backslash.
  const std::string dir = installation.Folder() + "\\\\";
  const std::vector<LogLine> expected = {
      {"started", installation.Uninstaller() + ", version " + app::kProductVersion, nullptr},
      {"resource folder " + dir + "res", "used", nullptr},
      {"single instance", "marker created", nullptr},
      {"main program", "close request sent, process ended after ", nullptr},
      {"resource 102.xml (strings)", "loaded", nullptr},
      {"resource 100.xml (skins)", "loaded", nullptr},
      {"resource 101.xml (styles)", "loaded", nullptr},
      {std::string("registry HKLM\\") + e2e::kUninstallKey, "removed", key(HKEY_LOCAL_MACHINE, e2e::kUninstallKey)},
      {std::string("registry HKCR\\") + e2e::kClassShellKey, "kept (not empty)",
       key(HKEY_CLASSES_ROOT, e2e::kClassShellKey)},
      {std::string("registry HKCR\\") + e2e::kClassKey, "kept (not empty)", key(HKEY_CLASSES_ROOT, e2e::kClassKey)},
      {"shortcut " + installation.DesktopShortcut(), "removed", file(installation.DesktopShortcut())},
      {"shortcut " + installation.DesktopUninstallShortcut(), "absent", file(installation.DesktopUninstallShortcut())},
      {"shortcut " + installation.StartMenuShortcut(), "removed", file(installation.StartMenuShortcut())},
      {"folder " + installation.StartMenu(), "kept (not empty)", file(installation.StartMenu())},
      {"file " + dir + "orvane.exe", "removed", file(installation.InFolder("orvane.exe"))},
      {"file " + dir + "orvaneconf.dll", "removed", file(installation.InFolder("orvaneconf.dll"))},
      {"file " + dir + "orvane.ini", "absent", file(installation.InFolder("orvane.ini"))},
      {"uninstaller " + dir + "uninstall.exe", "moved aside to " + dir + "uninstall.exe.",
       file(installation.Uninstaller())},
      {"script " + dir + "delselt.bat", "written, paths in console code page ", nullptr},
      {"script " + dir + "delselt.bat", "started", file(installation.InFolder("delselt.bat"))},
      {"finished in", "", nullptr},
  };

  std::vector<std::string> lines;
  const std::string text = e2e::ReadText(log);
  ASSERT_TRUE(SplitLog(text, &lines)) << text;
  ASSERT_EQ(lines.size(), expected.size()) << text;
  for (size_t i = 0; i < expected.size(); ++i) {
    const LogLine& want = expected[i];
    SCOPED_TRACE(lines[i]);
    ASSERT_EQ(lines[i].compare(0, want.subject.size(), want.subject), 0);
    const std::string outcome = lines[i].substr(std::min(lines[i].size(), want.subject.size() + 2));
    EXPECT_EQ(outcome.compare(0, want.outcome.size(), want.outcome), 0);
    if (want.present) {
      EXPECT_EQ(want.present(), StillThere(want.outcome));
    }
  }
  EXPECT_NE(lines.back().find("; restart needed: no"), std::string::npos);
}

struct PlacementCase {
  const char* what;
  const char* arguments;
  const char* logFile;  // where the log appears, below the working folder; null for nowhere
};
constexpr PlacementCase kPlacementCases[] = {
    {"no switch", "", nullptr},
    {"a bare switch names no file", "-log", nullptr},
    {"a relative path", "-log:run.log", "run.log"},
    {"a relative path in quotes, with a blank", "/LOG:\"logs\\my run.log\"", "logs\\my run.log"},
};

// The working folder is the only place a relative path can name, and the
// elevated copy would not share it: the path is made absolute first.
TEST_F(UninstallLog, IsWrittenOnlyWhereTheSwitchSays) {
  for (const auto& c : kPlacementCases) {
    SCOPED_TRACE(c.what);
    Installation installation{InstallOptions{}};
    ASSERT_TRUE(installation.StageAfresh());
    const std::string working = scratch_ + "\\" + std::to_string(&c - kPlacementCases);
    ASSERT_TRUE(::CreateDirectoryA(working.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryA((working + "\\logs").c_str(), nullptr));

    EXPECT_EQ(UninstallFrom(installation, working, c.arguments).exitCode, 0u);
    ExpectRemoved(installation);
    const std::vector<std::string> left = FolderContents(installation.Folder());
    EXPECT_EQ(left, (std::vector<std::string>{"readme.txt", "res"}));
    const size_t created = FolderContents(working).size() - 1 + FolderContents(working + "\\logs").size();
    if (!c.logFile) {
      EXPECT_EQ(created, 0u);
      continue;
    }
    EXPECT_EQ(created, 1u);
    EXPECT_NE(e2e::ReadText(working + "\\" + c.logFile).find("; restart needed: no\r\n"), std::string::npos);
  }
}

struct UnwritableCase {
  const char* what;
  const char* arguments;
};
constexpr UnwritableCase kUnwritableCases[] = {
    {"a missing folder", "-log:\"C:\\orvane-e2e\\no such folder\\run.log\""},
    {"a folder itself", "-log:C:\\orvane-e2e"},
    {"an invalid name", "-log:\"C:\\orvane-e2e\\a|b.log\""},
};

TEST_F(UninstallLog, AnUnwritablePathDoesNotStopTheUninstall) {
  for (const auto& c : kUnwritableCases) {
    SCOPED_TRACE(c.what);
    Installation installation{InstallOptions{}};
    ASSERT_TRUE(installation.StageAfresh());

    EXPECT_EQ(e2e::Run(installation.Uninstaller(), c.arguments, kRunTimeoutMs).exitCode, 0u);
    ExpectRemoved(installation);
  }
}

}  // namespace
