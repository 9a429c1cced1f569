// What Windows does where Wine is lenient, shown where Wine can show it:
// libraries planted where the search order would find them, a deployment
// tool's job, and runs that meet each other.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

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
using e2e::UninstallRun;
using e2e::UninstallTable;
using test::RowName;

// The names planted: libraries a GUI program pulls in that are not on
// Windows' KnownDLLs list, so the system searches for them, the program's
// folder first. Wine's DLL overrides, set for these names where this test
// runs, make Wine search the same way.
std::vector<std::string> PlantedNames() {
  std::vector<std::string> names;
  const char* list = std::getenv("ORVANE_PLANTED_NAMES");
  for (std::string rest = list ? list : ""; !rest.empty();) {
    const size_t comma = rest.find(',');
    names.push_back(rest.substr(0, comma) + ".dll");
    rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
  }
  return names;
}

void PlantLibraries(const std::string& folder, const std::vector<std::string>& names) {
  for (const std::string& name : names)
    ASSERT_TRUE(e2e::CopyTo(e2e::BuiltProgram("ORVANE_PLANTED_DLL"), folder + "\\" + name)) << name;
}

// Names Wine's own libraries load on terms of their own, which Windows'
// libraries do not: Wine's user32 imports version.dll, so every program that
// imports user32 loads a planted one before its entry runs; and Wine
// resolves its own libraries' dependencies, such as gdiplus's delay-loaded
// windowscodecs.dll and propsys.dll, from the program's folder first, past
// the default directories the program set, where Windows keeps to them.
// Only the control meets these names.
bool LoadedByWinesOwnLibraries(const std::string& name) {
  return name == "version.dll" || name == "windowscodecs.dll" || name == "propsys.dll";
}

// The planted libraries that were loaded, by their marks.
std::vector<std::string> LoadedPlants(const std::string& folder) { return e2e::NamesIn(folder, "*.dll.ran"); }

class PlantedLibraries : public UninstallRun {};

// The control: a plain program that loads the names from its own folder
// loads the planted copies, so the planting works and the next test can
// fail.
TEST_F(PlantedLibraries, AreLoadedByAPlainProgram) {
  const std::vector<std::string> names = PlantedNames();
  ASSERT_FALSE(names.empty()) << "ORVANE_PLANTED_NAMES names no library";
  const std::string loader = scratch_ + "\\library_loader.exe";
  ASSERT_TRUE(e2e::CopyTo(e2e::BuiltProgram("ORVANE_LIBRARY_LOADER_EXE"), loader));
  PlantLibraries(scratch_, names);
  std::string arguments;
  for (const std::string& name : names) arguments += " " + name;

  EXPECT_EQ(e2e::Run(loader, arguments, e2e::kRunTimeoutMs, scratch_).exitCode, 0u);
  EXPECT_EQ(LoadedPlants(scratch_).size(), names.size());
}

// Beside uninstall.exe and in its working folder, no planted library is
// ever loaded: before its entry only the KnownDLLs load, and its entry
// first keeps both folders out of every later search.
TEST_F(PlantedLibraries, AreNeverLoadedByTheUninstaller) {
  const std::vector<std::string> names = PlantedNames();
  ASSERT_FALSE(names.empty()) << "ORVANE_PLANTED_NAMES names no library";
  Installation installation{InstallOptions{}};
  ASSERT_TRUE(installation.Stage());
  std::vector<std::string> planted;
  for (const std::string& name : names)
    if (!LoadedByWinesOwnLibraries(name)) planted.push_back(name);
  PlantLibraries(installation.Folder(), planted);
  PlantLibraries(scratch_, planted);

  EXPECT_EQ(Uninstall(installation, "", scratch_).exitCode, 0u);
  e2e::ExpectProgramFilesGone(installation);
  e2e::ExpectSelfRemoved(installation);
  EXPECT_EQ(LoadedPlants(installation.Folder()), std::vector<std::string>());
  EXPECT_EQ(LoadedPlants(scratch_), std::vector<std::string>());
}

struct JobRow {
  const char* what;
  bool allowsBreakaway;
  const char* scriptLine;  // what the log says of the script's start
};
class ADeploymentJob : public UninstallTable<JobRow> {};

// A deployment tool runs the uninstaller in a job that ends every process
// in it when the tool closes it. The script leaves the job where the job
// allows; where it does not, it runs inside it, and the log says so.
TEST_P(ADeploymentJob, DoesNotEndTheScriptItAllowsOut) {
  const JobRow& row = GetParam();
  Installation installation{InstallOptions{}};
  ASSERT_TRUE(installation.Stage());
  common::UniqueHandle job(::CreateJobObjectW(nullptr, nullptr));
  ASSERT_TRUE(job);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags =
      JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | (row.allowsBreakaway ? JOB_OBJECT_LIMIT_BREAKAWAY_OK : 0);
  ASSERT_TRUE(::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits)));
  const std::string log = scratch_ + "\\run.log";

  EXPECT_EQ(e2e::Run(installation.Uninstaller(), "-log:\"" + log + "\"", e2e::kRunTimeoutMs, "", job.get()).exitCode,
            0u);
  const std::string text = e2e::ReadText(log);
  EXPECT_NE(text.find(row.scriptLine), std::string::npos) << text;
  // A tool that waits for the job to empty before closing it.
  if (!row.allowsBreakaway) {
    EXPECT_TRUE(e2e::WaitUntilNoRemovalScript(e2e::kSelfRemovalWaitMs));
  }
  job.reset();
  e2e::ExpectSelfRemoved(installation);
}
INSTANTIATE_TEST_SUITE_P(Jobs, ADeploymentJob,
                         ::testing::Values(JobRow{"AllowingBreakaway", true, ": started\r\n"},
                                           JobRow{"AllowingNoBreakaway", false,
                                                  ": started inside a job that allows no breakaway\r\n"}),
                         RowName());

// Two uninstallers of one installation at the same moment: one removes,
// the other finds it running; nothing is left but what the restart removes.
TEST_F(UninstallRun, TwoRunsAtOnceLeaveNothingButWhatTheRestartRemoves) {
  Installation installation{InstallOptions{}};
  ASSERT_TRUE(installation.Stage());
  common::UniqueHandle first = e2e::Start(installation.Uninstaller(), "");
  common::UniqueHandle second = e2e::Start(installation.Uninstaller(), "");
  ASSERT_TRUE(first && second);
  for (HANDLE run : {first.get(), second.get()}) {
    ASSERT_EQ(::WaitForSingleObject(run, e2e::kRunTimeoutMs), WAIT_OBJECT_0);
    DWORD code = 1;
    ::GetExitCodeProcess(run, &code);
    EXPECT_EQ(code, 0u);
  }
  e2e::ExpectProductRemoved(installation);
  for (const std::string& left : e2e::NamesIn(installation.Folder(), "*.del"))
    EXPECT_TRUE(e2e::IsPendingDeletion(installation.InFolder(left))) << left;
}

// A run killed the moment its script exists, then run again from a new
// copy: the second run does not touch the first one's script, and what the
// first one moved aside waits for the restart.
TEST_F(UninstallRun, ARunKilledAtItsScriptThenRunAgainLeavesNothingButWhatTheRestartRemoves) {
  Installation installation{InstallOptions{}};
  ASSERT_TRUE(installation.Stage());
  const std::string spare = scratch_ + "\\uninstall.exe";
  ASSERT_TRUE(e2e::CopyTo(installation.Uninstaller(), spare));
  const std::vector<std::string> before = e2e::RemovalScripts();
  common::UniqueHandle first = e2e::Start(installation.Uninstaller(), "");
  ASSERT_TRUE(first);
  for (int i = 0; i < 2000 && e2e::RemovalScripts() == before; ++i) ::Sleep(5);
  ::TerminateProcess(first.get(), 0xDEAD);
  ::WaitForSingleObject(first.get(), INFINITE);

  ASSERT_TRUE(e2e::CopyTo(spare, installation.Uninstaller()));
  EXPECT_EQ(Uninstall(installation).exitCode, 0u);
  e2e::ExpectProgramFilesGone(installation);
  EXPECT_TRUE(e2e::WaitUntilGone(installation.Uninstaller(), e2e::kSelfRemovalWaitMs));
  ::Sleep(3000);
  for (const std::string& left : e2e::NamesIn(installation.Folder(), "*.del"))
    EXPECT_TRUE(e2e::IsPendingDeletion(installation.InFolder(left))) << left;
  for (const std::string& script : e2e::RemovalScripts())
    ::DeleteFileW(common::Wide(e2e::RemovalScriptFolder() + "\\" + script).c_str());
}

}  // namespace
