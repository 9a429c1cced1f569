#include "text_columns.h"

#include <gtest/gtest.h>

#include <string>

#include "support/table_rows.h"

using demo::DisplayWidth;
using demo::PadToWidth;

namespace {

struct WidthCase {
  const char* what;
  const char* text;
  int columns;
};

const WidthCase kWidthCases[] = {
    {"empty", "", 0},
    {"ASCII", "install (folder)", 16},
    {"CJK ideographs", "\xE5\x8D\xB8\xE8\xBD\xBD", 4},  // the uninstall shortcut's name
    {"mixed", "all-users desktop\\\xE5\x8D\xB8\xE8\xBD\xBD.lnk", 26},
    {"fullwidth letters", "\xEF\xBC\xA1\xEF\xBC\xA2", 4},
    {"halfwidth katakana", "\xEF\xBD\xB6\xEF\xBE\x85", 2},
    {"Hangul syllable", "\xED\x95\x9C", 2},
    {"emoji outside the basic plane", "\xF0\x9F\x98\x80", 2},
    {"ideograph outside the basic plane", "\xF0\xA0\x80\x80", 2},
    {"combining accent", "e\xCC\x81", 1},
    {"kana voicing mark inside a wide block", "\xE3\x81\x8B\xE3\x82\x99", 2},
    {"Latin with accents", "caf\xC3\xA9", 4},
    // Each byte no well-formed sequence begins with shows as one
    // replacement character; what follows is read afresh.
    {"stray continuation byte", "a\x80z", 3},
    {"sequence cut short by the end", "a\xE5\x8D", 3},
    {"sequence broken by ASCII", "\xE5\x8D!", 3},
    {"byte no sequence begins with", "\xFF\xC0", 2},
};

class TextColumns : public ::testing::TestWithParam<WidthCase> {};

TEST_P(TextColumns, CountsWhatATerminalShows) {
  const WidthCase& c = GetParam();
  EXPECT_EQ(DisplayWidth(c.text), c.columns);
}

INSTANTIATE_TEST_SUITE_P(, TextColumns, ::testing::ValuesIn(kWidthCases), test::RowName());

struct PadCase {
  const char* what;
  const char* text;
  int columns;
  const char* want;
};

const PadCase kPadCases[] = {
    {"ASCII", "item", 7, "item   "},
    {"CJK by columns, not bytes", "\xE5\x8D\xB8\xE8\xBD\xBD.lnk", 10, "\xE5\x8D\xB8\xE8\xBD\xBD.lnk  "},
    {"as wide already", "before", 6, "before"},
    {"wider already", "removed", 3, "removed"},
};

class PaddedText : public ::testing::TestWithParam<PadCase> {};

TEST_P(PaddedText, FillsUpToTheColumns) {
  const PadCase& c = GetParam();
  EXPECT_EQ(PadToWidth(c.text, c.columns), c.want);
}

INSTANTIATE_TEST_SUITE_P(, PaddedText, ::testing::ValuesIn(kPadCases), test::RowName());

}  // namespace
