// The help switches: the first thing many people type to learn a program's
// switches must never remove anything.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"
#include "installation.h"
#include "support/table_rows.h"
#include "uninstall_run.h"

namespace {

using e2e::Installation;
using e2e::InstallOptions;

struct HelpRow {
  const char* what;
  const char* arguments;
};
class AskingForHelp : public e2e::UninstallTable<HelpRow> {};

// The usage goes to standard output, as a console or a script reads it; a
// start without one shows it in a message box instead, which Wine cannot
// show here.
TEST_P(AskingForHelp, ShowsTheUsageAndRemovesNothing) {
  Installation installation{InstallOptions{}};
  ASSERT_TRUE(installation.Stage());
  const std::string output = scratch_ + "\\usage.txt";

  EXPECT_EQ(e2e::RunWithOutput(installation.Uninstaller(), GetParam().arguments, e2e::kRunTimeoutMs, output).exitCode,
            0u);
  const std::string text = e2e::ReadText(output);
  EXPECT_EQ(text.compare(0, 21, "Usage: uninstall.exe "), 0) << text;
  EXPECT_NE(text.find("-whatif"), std::string::npos) << text;
  EXPECT_NE(text.find("Exit codes:"), std::string::npos) << text;
  ::Sleep(500);
  e2e::ExpectUntouched(installation);
}
INSTANTIATE_TEST_SUITE_P(Switches, AskingForHelp,
                         ::testing::Values(HelpRow{"SlashQuestionMark", "/?"}, HelpRow{"DashQuestionMark", "-?"},
                                           HelpRow{"SlashH", "/h"}, HelpRow{"DashCapitalH", "-H"},
                                           HelpRow{"SlashHelp", "/help"}, HelpRow{"DashHelpMixedCase", "-Help"},
                                           HelpRow{"DoubleDashHelp", "--help"},
                                           HelpRow{"AmongOtherSwitches", "/S -log:help.log --HELP"}),
                         test::RowName());

}  // namespace
