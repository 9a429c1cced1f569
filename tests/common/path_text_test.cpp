#include "common/path_text.h"

#include <gtest/gtest.h>

namespace {

struct DirCase {
  const char* path;
  UINT codepage;
  const char* dir;
};
// 0xD5 0x5C is one character in code page 936 whose trail byte is a
// backslash; in code page 1252 the same bytes are two characters.
constexpr DirCase kDirCases[] = {
    {"C:\\A\\B\\u.exe", 1252, "C:\\A\\B\\"},
    {"u.exe", 1252, ""},
    {"", 1252, ""},
    {"\\", 1252, "\\"},
    {"C:\\dir\\\xD5\\u.exe", 936, "C:\\dir\\"},
    {"C:\\dir\\\xD5\\\\u.exe", 936, "C:\\dir\\\xD5\\\\"},
    {"C:\\dir\\\xD5\\u.exe", 1252, "C:\\dir\\\xD5\\"},
    {"C:\\dir\\x\xD5", 936, "C:\\dir\\"},  // a lead byte at the end stands alone
};

TEST(DirectoryOf, CutsAfterTheLastRealBackslash) {
  for (const auto& c : kDirCases) {
    SCOPED_TRACE(::testing::Message() << c.path << " cp" << c.codepage);
    EXPECT_EQ(common::DirectoryOf(c.path, c.codepage), c.dir);
  }
}

TEST(ModuleFileName, GivesTheRunningExecutable) {
  const std::string path = common::ModuleFileName(nullptr);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.substr(path.size() - 4), ".exe");
}

}  // namespace
