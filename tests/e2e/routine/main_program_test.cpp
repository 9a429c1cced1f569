// A main program in another session, which Wine, with its one session,
// cannot show: a stand-in of the session lookup places it there.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/instance_handshake.h"
#include "app/uninstall_report.h"
#include "installation.h"
#include "support/import_patch.h"
#include "uninstall_run.h"

namespace {

using e2e::UninstallRun;

DWORD g_main_program = 0;

BOOL WINAPI MainProgramInSessionZero(DWORD process, DWORD* session) {
  *session = process == g_main_program ? 0 : 1;
  return TRUE;
}

// Seen from a deployment tool's session the main program publishes nothing;
// the log names it and its session, and nothing ends it by force.
TEST_F(UninstallRun, AMainProgramInAnotherSessionIsNamedOutOfReach) {
  e2e::Installation installation{e2e::InstallOptions{}};
  ASSERT_TRUE(installation.Stage());
  e2e::MainProgram mainProgram(installation, "silent");
  ASSERT_TRUE(mainProgram.WaitUntilRunning());
  g_main_program = mainProgram.ProcessId();
  app::MainProgramStop stop;
  {
    const auto patch =
        test::Patch<&::ProcessIdToSessionId>("kernel32.dll", "ProcessIdToSessionId", &MainProgramInSessionZero);
    ASSERT_TRUE(patch.found());
    stop = app::AskMainProgramToClose(installation.InFolder("orvane.exe"));
  }
  EXPECT_EQ(stop.end, app::MainProgramStop::End::kOutOfReach);
  EXPECT_EQ(stop.processId, g_main_program);
  EXPECT_EQ(stop.session, 0u);
  EXPECT_FALSE(stop.sameSession);
  EXPECT_NE(app::MainProgramLine(stop).find(" runs in session 0, where no close request can reach it"),
            std::string::npos)
      << app::MainProgramLine(stop);
  EXPECT_FALSE(mainProgram.HasEnded());
}

}  // namespace
