#include "cmdline/switch_name_traits.h"

#include <gtest/gtest.h>

using cmdline::SwitchNamesEqual;
using cmdline::SwitchNameTraits;

namespace {

constexpr UINT kChineseCodePage = 936;

struct EqualCase {
  const char* a;
  const char* b;
  bool want;
};

const EqualCase kEqualCases[] = {
    {"silent", "SILENT", true},
    {"Silent", "sIlEnT", true},
    {"a1_-:", "A1_-:", true},
    {"silent", "silen", false},
    {"a", "b", false},
    {"[", "{", false},                // not letters, even though they differ by 0x20
    {"\xC7\xEB", "\xC7\xEB", true},   // a double-byte character
    {"\x81\x61", "\x81\x41", false},  // the trail bytes are 'a' and 'A': different characters
    {"\xC7\xEBx", "\xC7\xEBX", true},
    {"x\x81", "X\x81", true},  // a lead byte without its trail byte
};

TEST(SwitchNamesEqual, FoldsAsciiLettersOnlyOutsideDoubleByteCharacters) {
  for (const auto& c : kEqualCases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(SwitchNamesEqual(c.a, c.b, kChineseCodePage), c.want);
  }
}

struct HashCase {
  const char* name;
  uint32_t want;
};

const HashCase kHashCases[] = {
    {"", 0},
    {"A", 65},
    {"a", 65},
    {"abc", (65 * 33 + 66) * 33 + 67},
    {"ABC", (65 * 33 + 66) * 33 + 67},
    {"\xC7", 0xFFFFFFC7u},  // bytes count as signed
    {"\xC7"
     "a",
     0xFFFFFFC7u * 33 + 65},
};

TEST(SwitchNameTraits, HashesUpperCasedSignedBytes) {
  for (const auto& c : kHashCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SwitchNameTraits::Hash(c.name), c.want);
  }
}

}  // namespace
