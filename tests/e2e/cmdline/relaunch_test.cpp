// The relaunch without elevation starts a real program: what its entry
// receives must parse to the map of the parent.
#include <gtest/gtest.h>

#include <string>

#include "cmdline/cmd_line_parser.h"
#include "common/path_text.h"
#include "e2e_support.h"
#include "recorder_format.h"

using cmdline::CCmdLineParser;

namespace {

struct RelaunchCase {
  const char* label;
  const char* commandLine;
};

const RelaunchCase kRelaunchCases[] = {
    {"switches", "-silent /Dir:\"C:\\Program Files\\Orvane\" -e: -Mode:fast -MODE:slow -k:a\"b -x::y"},
    {"no switches", ""},
};

class RelaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Blanks in the folder and the file name: the path must reach the child
    // as one program name.
    folder_ = e2e::MakeScratchFolder("cmdline relaunch");
    ASSERT_FALSE(folder_.empty());
    program_ = folder_ + "\\re corder.exe";
    record_ = folder_ + "\\record.bin";
    ASSERT_TRUE(::CopyFileA((common::DirectoryOf(common::ModuleFileName(nullptr)) + "cmdline_recorder.exe").c_str(),
                            program_.c_str(), TRUE));
    ASSERT_TRUE(::SetEnvironmentVariableA(kRecordFileVariable, record_.c_str()));
  }
  void TearDown() override {
    ::SetEnvironmentVariableA(kRecordFileVariable, nullptr);
    if (!folder_.empty()) {
      EXPECT_TRUE(e2e::RemoveTree(folder_));
    }
  }

  std::string folder_;
  std::string program_;
  std::string record_;
};

TEST_F(RelaunchTest, ChildParsesTheSameSwitches) {
  for (const auto& c : kRelaunchCases) {
    SCOPED_TRACE(c.label);
    ::DeleteFileA(record_.c_str());
    const CCmdLineParser parent(c.commandLine);
    ASSERT_TRUE(parent.Relaunch(program_.c_str(), CCmdLineParser::StartAs::kSameUser, CCmdLineParser::Wait::kUntilEnd));

    ASSERT_TRUE(e2e::Exists(record_));
    const std::string text = e2e::ReadText(record_);
    Record record;
    ASSERT_TRUE(DecodeRecord(text, &record));
    // The program path leads the command line; the run-time library skips
    // it, quoted and with blanks, and the blank after it.
    std::string parameters;
    parent.BuildParameters(parameters);
    EXPECT_EQ(record.processCommandLine, "\"" + program_ + "\"" + parameters);
    EXPECT_EQ(record.entryText, parameters.empty() ? parameters : parameters.substr(1));
    EXPECT_EQ(record.switches, EntriesOf(parent));
  }
}

TEST(Relaunch, MissingProgramIsNotStarted) {
  const CCmdLineParser parser("-a");
  EXPECT_FALSE(parser.Relaunch("C:\\no such folder\\missing.exe", CCmdLineParser::StartAs::kSameUser,
                               CCmdLineParser::Wait::kUntilEnd));
}

}  // namespace
