#include "common/os_text.h"

#include <gtest/gtest.h>

#include <string>

#include "common/unique_handle.h"

using common::SystemPath;
using common::Utf8;
using common::Utf8FromCodePage;
using common::Wide;
using common::WideText;

namespace {

struct RoundTripCase {
  const char* what;
  const wchar_t* wide;
  const char* utf8;
};
const RoundTripCase kRoundTripCases[] = {
    {"ASCII", L"C:\\Program Files\\Lumetra", "C:\\Program Files\\Lumetra"},
    {"two-byte forms", L"Ka\u015Fa \u0394\u03BF\u03BA\u03B9\u03BC\u03AE",
     "Ka\xC5\x9F"
     "a \xCE\x94\xCE\xBF\xCE\xBA\xCE\xB9\xCE\xBC\xCE\xAE"},
    {"three-byte forms", L"\u5378\u8F7D.lnk", "\xE5\x8D\xB8\xE8\xBD\xBD.lnk"},
    {"a surrogate pair is one four-byte form", L"x\xD83D\xDE00y", "x\xF0\x9F\x98\x80y"},
    {"a lone high surrogate keeps its own three bytes", L"a\xD800z", "a\xED\xA0\x80z"},
    {"a lone low surrogate too", L"a\xDC00", "a\xED\xB0\x80"},
    {"a low surrogate before a high one is no pair", L"\xDC00\xD800", "\xED\xB0\x80\xED\xA0\x80"},
    {"a high surrogate at the end", L"\xDBFF", "\xED\xAF\xBF"},
    {"the empty text", L"", ""},
};

TEST(OsText, EveryUtf16TextRoundTripsThroughUtf8) {
  for (const auto& c : kRoundTripCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Utf8(WideText(c.wide)), c.utf8);
    EXPECT_EQ(Wide(c.utf8), WideText(c.wide));
  }
}

// A name changed on the way would name another file, so what the system
// converts must agree wherever the text is valid.
TEST(OsText, AgreesWithTheSystemOnValidText) {
  const WideText text = L"M\u00FCller \u20AC \u4E2D \xD83D\xDE00 \u0101";
  char system[64] = {};
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, system, sizeof(system), nullptr, nullptr);
  ASSERT_GT(length, 0);
  EXPECT_EQ(Utf8(text), std::string(system));
}

struct InvalidCase {
  const char* what;
  const char* utf8;
  const wchar_t* wide;
};
const InvalidCase kInvalidCases[] = {
    {"a stray continuation byte", "a\x80z", L"a\xFFFDz"},
    {"a lead byte without its continuation", "a\xC3", L"a\xFFFD"},
    {"an overlong slash", "\xC0\xAF", L"\xFFFD\xFFFD"},
    {"an overlong three-byte form", "\xE0\x80\xAF", L"\xFFFD\xFFFD\xFFFD"},
    {"past U+10FFFF", "\xF4\x90\x80\x80", L"\xFFFD\xFFFD\xFFFD\xFFFD"},
    {"a byte that starts nothing",
     "\xFF"
     "a",
     L"\xFFFD"
     L"a"},
    {"a cut four-byte form before a quote", "\xF0\x9F\x98\"", L"\xFFFD\xFFFD\xFFFD\""},
};

// Bytes that form no character become U+FFFD one by one; the ASCII after
// them is never swallowed.
TEST(OsText, InvalidUtf8BecomesReplacementCharacters) {
  for (const auto& c : kInvalidCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Wide(c.utf8), WideText(c.wide));
  }
}

struct CodePageCase {
  const char* what;
  const char* text;
  UINT codepage;
  bool converts;
  const char* utf8;
};
const CodePageCase kCodePageCases[] = {
    {"the uninstall shortcut's bytes in 936", "\xD0\xB6\xD4\xD8.lnk", 936, true, "\xE5\x8D\xB8\xE8\xBD\xBD.lnk"},
    {"the same bytes in 1252", "\xD0\xB6\xD4\xD8.lnk", 1252, true, "\xC3\x90\xC2\xB6\xC3\x94\xC3\x98.lnk"},
    {"a lead byte without its trail in 936", "x\x81", 936, false, ""},
    {"UTF-8 itself", "\xE4\xB8\xAD", CP_UTF8, true, "\xE4\xB8\xAD"},
};

TEST(OsText, ReadsTheTextOfACodePage) {
  for (const auto& c : kCodePageCases) {
    SCOPED_TRACE(c.what);
    std::string utf8 = "stale";
    EXPECT_EQ(Utf8FromCodePage(c.text, c.codepage, &utf8), c.converts);
    if (c.converts) {
      EXPECT_EQ(utf8, c.utf8);
    }
  }
}

// Paths that fit MAX_PATH stay as written. Longer ones get the
// extended-length prefix, under which the system no longer tidies a path,
// so they are tidied first.
TEST(OsText, LongPathsTakeTheExtendedLengthForm) {
  const std::string folder(300, 'f');
  struct Case {
    std::string path;
    WideText want;
  };
  const Case cases[] = {
      {"C:\\a\\b.txt", L"C:\\a\\b.txt"},
      {"C:\\a\\\\b.txt", L"C:\\a\\\\b.txt"},
      {"C:\\" + folder + "\\b.txt", L"\\\\?\\C:\\" + Wide(folder) + L"\\b.txt"},
      {"C:\\" + folder + "\\\\x\\..\\b.txt", L"\\\\?\\C:\\" + Wide(folder) + L"\\b.txt"},
      {"C:/" + folder + "/b.txt", L"\\\\?\\C:\\" + Wide(folder) + L"\\b.txt"},
      {"\\\\server\\share\\" + folder, L"\\\\?\\UNC\\server\\share\\" + Wide(folder)},
      {"\\\\?\\C:\\" + folder, L"\\\\?\\C:\\" + Wide(folder)},
      {"C:\\" + std::string(MAX_PATH - 4, 'm'), L"C:\\" + WideText(MAX_PATH - 4, L'm')},
      {"C:\\" + std::string(MAX_PATH - 3, 'm'), L"\\\\?\\C:\\" + WideText(MAX_PATH - 3, L'm')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.substr(0, 20));
    EXPECT_EQ(SystemPath(c.path), c.want);
  }
}

// Through the extended form a file past MAX_PATH is made, found and
// removed like any other.
TEST(OsText, ExtendedPathsReachFilesPastMaxPath) {
  wchar_t temp[MAX_PATH] = {};
  ASSERT_GT(::GetTempPathW(MAX_PATH, temp), 0u);
  const std::string folder = Utf8(WideText(temp)) + std::string(150, 'a') + std::to_string(::GetCurrentProcessId());
  const std::string inner = folder + "\\" + std::string(150, 'b');
  const std::string file = inner + "\\\xCE\x94.txt";
  ASSERT_GT(file.size(), static_cast<size_t>(MAX_PATH));
  ASSERT_TRUE(::CreateDirectoryW(SystemPath(folder).c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryW(SystemPath(inner).c_str(), nullptr));
  common::UniqueFile created(
      ::CreateFileW(SystemPath(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  EXPECT_TRUE(created);
  created.reset();
  EXPECT_NE(::GetFileAttributesW(SystemPath(file).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(::DeleteFileW(SystemPath(file).c_str()));
  EXPECT_TRUE(::RemoveDirectoryW(SystemPath(inner).c_str()));
  EXPECT_TRUE(::RemoveDirectoryW(SystemPath(folder).c_str()));
}

}  // namespace
