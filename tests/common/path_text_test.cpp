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
    // In UTF-8 no byte of a character is a backslash.
    {"C:\\\xE4\xB8\xAD\\\xF0\x9F\x98\x80.exe", CP_UTF8, "C:\\\xE4\xB8\xAD\\"},
    {"C:\\dir\\\xD5\\u.exe", CP_UTF8, "C:\\dir\\\xD5\\"},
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
  EXPECT_TRUE(common::PathExists(path));
  EXPECT_EQ(common::FileNameOf(path), "common_tests.exe");
}

// A relative path is taken from the working folder, at any length.
TEST(FullPath, MakesRelativePathsFull) {
  const std::string here = common::FullPath(".");
  ASSERT_FALSE(here.empty());
  const std::string name(400, 'n');
  EXPECT_EQ(common::FullPath(name + "\\x.log"), (here.back() == '\\' ? here : here + "\\") + name + "\\x.log");
}

}  // namespace
