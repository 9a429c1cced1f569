// The real uninstall.exe, started with switches, runs to its end: Wine's
// token is at high integrity, so the elevation check lets it go on.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/unique_handle.h"
#include "e2e_files.h"

namespace {

constexpr DWORD kRunTimeoutMs = 90000;
// The self-removal script retries about once a second.
constexpr DWORD kSelfDeleteTimeoutMs = 20000;

// Starts `program` with `arguments` after its quoted path; the exit code, or
// a negative number when it did not start or end in time.
long long RunAndWait(const std::string& program, const std::string& arguments) {
  std::string commandLine = "\"" + program + "\" " + arguments;
  std::vector<char> writable(commandLine.begin(), commandLine.end());
  writable.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started = {};
  if (!::CreateProcessA(program.c_str(), writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
    return -1000;
  common::UniqueHandle process(started.hProcess);
  common::UniqueHandle thread(started.hThread);
  if (::WaitForSingleObject(process.get(), kRunTimeoutMs) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.get(), 1);
    return -1001;
  }
  DWORD code = 0;
  if (!::GetExitCodeProcess(process.get(), &code)) return -1002;
  return static_cast<long>(code);
}

TEST(UninstallRun, SwitchesOnTheCommandLineStillReachTheEnd) {
  const char* built = std::getenv("UNINSTALL_EXE");
  ASSERT_NE(built, nullptr);
  // A folder of its own, holding nothing but the copy: the run removes
  // program files beside itself and deletes its own file afterwards.
  const std::string folder = MakeScratchFolder("uninstall run");
  ASSERT_FALSE(folder.empty());
  const std::string program = folder + "\\uninstall.exe";
  ASSERT_TRUE(::CopyFileA(WindowsPath(built).c_str(), program.c_str(), TRUE));

  EXPECT_EQ(RunAndWait(program, "-silent /dir:\"C:\\Program Files\\Orvane\" -e: -Mode:fast"), 0);

  WaitUntilGone(program, kSelfDeleteTimeoutMs);
  WaitUntilGone(folder + "\\delselt.bat", kSelfDeleteTimeoutMs);
  EXPECT_TRUE(RemoveScratchFolder(folder));
}

}  // namespace
