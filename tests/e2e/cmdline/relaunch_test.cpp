// The relaunch starts a real program: what its entry receives must parse to
// the map of the parent, whichever way it is started and whatever the
// program's folder and the switches' values are named.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "cmdline/cmd_line_parser.h"
#include "common/os_text.h"
#include "common/path_text.h"
#include "e2e_support.h"
#include "recorder_format.h"
#include "support/table_rows.h"

using cmdline::CCmdLineParser;

namespace {

struct RelaunchRow {
  const char* what;
  const char* commandLine;  // UTF-8
  CCmdLineParser::StartAs startAs;
};

class Relaunch : public ::testing::TestWithParam<RelaunchRow> {
 protected:
  void SetUp() override {
    // Blanks and characters no ANSI code page holds together, in the folder
    // and the file name: the path must reach the child as one program name.
    folder_ = e2e::MakeScratchFolder("cmdline relaunch \xCE\x94\xCE\xBF\xCE\xBA \xE4\xB8\xAD");
    ASSERT_FALSE(folder_.empty());
    program_ = folder_ + "\\re corder \xD0\x96.exe";
    record_ = folder_ + "\\record.bin";
    ASSERT_TRUE(e2e::CopyTo(common::DirectoryOf(common::ModuleFileName(nullptr)) + "cmdline_recorder.exe", program_));
    ASSERT_TRUE(::SetEnvironmentVariableW(common::Wide(kRecordFileVariable).c_str(), common::Wide(record_).c_str()));
  }
  void TearDown() override {
    ::SetEnvironmentVariableW(common::Wide(kRecordFileVariable).c_str(), nullptr);
    if (!folder_.empty()) {
      EXPECT_TRUE(e2e::RemoveTree(folder_));
    }
  }

  std::string folder_;
  std::string program_;
  std::string record_;
};

// The shell's "runas" gives no process back to wait for when the shell
// starts it through another process, so the record is awaited instead.
TEST_P(Relaunch, ChildParsesTheSameSwitches) {
  const CCmdLineParser parent(GetParam().commandLine, CP_UTF8);
  ASSERT_TRUE(parent.Relaunch(program_, GetParam().startAs, CCmdLineParser::Wait::kUntilEnd));
  for (int i = 0; i < 100 && !e2e::Exists(record_); ++i) ::Sleep(100);

  ASSERT_TRUE(e2e::Exists(record_));
  Record record;
  ASSERT_TRUE(DecodeRecord(e2e::ReadText(record_), &record));
  std::string parameters;
  parent.BuildParameters(parameters);
  EXPECT_EQ(record.switches, EntriesOf(parent));
  // The program path leads the command line; the run-time library skips
  // it, quoted and with blanks, and the blank after it.
  EXPECT_EQ(record.entryText, parameters.empty() ? parameters : parameters.substr(1));
  if (GetParam().startAs == CCmdLineParser::StartAs::kSameUser) {
    EXPECT_EQ(record.processCommandLine, "\"" + program_ + "\"" + parameters);
  }
}
INSTANTIATE_TEST_SUITE_P(
    Starts, Relaunch,
    ::testing::Values(RelaunchRow{"Switches",
                                  "-silent /Dir:\"C:\\Program Files\\Orvane\" -e: -Mode:fast -MODE:slow -k:a\"b -x::y",
                                  CCmdLineParser::StartAs::kSameUser},
                      RelaunchRow{"NoSwitches", "", CCmdLineParser::StartAs::kSameUser},
                      RelaunchRow{"LogInANonAnsiFolder",
                                  "-log:\"C:\\\xD0\x96\xD1\x83\xD1\x80 \xCE\x94\\\xE6\x97\xA5.log\" -q",
                                  CCmdLineParser::StartAs::kSameUser},
                      RelaunchRow{"RunAs", "-log:\"C:\\\xD0\x96\xD1\x83\xD1\x80 \xCE\x94\\\xE6\x97\xA5.log\" -silent",
                                  CCmdLineParser::StartAs::kAdministrator}),
    test::RowName());

// (Through "runas" the shell itself would say so in a window of its own.)
TEST(RelaunchOf, AMissingProgramStartsNothing) {
  const CCmdLineParser parser("-a", CP_UTF8);
  EXPECT_FALSE(parser.Relaunch("C:\\no such folder\\missing.exe", CCmdLineParser::StartAs::kSameUser,
                               CCmdLineParser::Wait::kUntilEnd));
}

}  // namespace
