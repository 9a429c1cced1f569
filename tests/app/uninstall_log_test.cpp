// The log's last line, written where the heap may be spent: built in a
// buffer of its own, which a longer text must not run past.
#include "app/uninstall_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/os_text.h"
#include "common/unique_handle.h"

namespace {

// "2024-05-01T13:04:05.123 ", the stamp before every line's text.
constexpr size_t kStampLength = 24;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

class LastLine : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    ASSERT_GT(::GetTempPathW(MAX_PATH, temp), 0u);
    path_ = common::Utf8(common::WideText(temp)) + "last line " + std::to_string(::GetCurrentProcessId()) + ".log";
  }
  void TearDown() override { ::DeleteFileW(common::SystemPath(path_).c_str()); }

  // The lines after the byte-order mark, as the log holds them once closed.
  std::string Written(const std::string& text) const {
    {
      app::CUninstallLog log;
      EXPECT_TRUE(log.Open(path_));
      log.WriteWithoutAllocating(text.c_str());
    }
    const common::UniqueFile file(::CreateFileW(common::SystemPath(path_).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                nullptr, OPEN_EXISTING, 0, nullptr));
    std::string bytes(4096, '\0');
    DWORD read = 0;
    EXPECT_TRUE(file && ::ReadFile(file.get(), &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr));
    bytes.resize(read);
    EXPECT_EQ(bytes.compare(0, 3, kByteOrderMark), 0);
    return bytes.substr(std::min<size_t>(3, bytes.size()));
  }

  std::string path_;
};

TEST_F(LastLine, HoldsTheStampAndTheTextWhole) {
  const std::string text = "stopped: out of memory, with exit code 4";
  const std::string line = Written(text);
  ASSERT_EQ(line.size(), kStampLength + text.size() + 2) << line;
  EXPECT_EQ(line[4], '-');
  EXPECT_EQ(line[10], 'T');
  EXPECT_EQ(line.substr(kStampLength), text + "\r\n");
}

// The buffer holds 96 bytes of text: a longer one is cut there, and
// the line still ends where a line does.
TEST_F(LastLine, CutsALongerTextAtNinetySixBytes) {
  const std::string line = Written(std::string(300, 'x'));
  ASSERT_EQ(line.size(), kStampLength + 96 + 2) << line;
  EXPECT_EQ(line.substr(kStampLength), std::string(96, 'x') + "\r\n");
}

}  // namespace
