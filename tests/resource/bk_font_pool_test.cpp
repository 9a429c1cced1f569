#include "resource/bk_font_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

using resource::BkFontPool;
using resource::CopyFaceName;

namespace {

// A pool of its own for each test, which deletes its fonts when it goes;
// the product uses the singleton.
class FreshFontPool : public BkFontPool {};

// 微软雅黑 in code page 936
constexpr char kInitialFace[] = "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA";

LOGFONTA ReadFont(HFONT font) {
  LOGFONTA logfont = {};
  EXPECT_EQ(::GetObjectA(font, sizeof(logfont), &logfont), static_cast<int>(sizeof(logfont)));
  return logfont;
}

LOGFONTA StockFont() {
  LOGFONTA logfont = {};
  ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(logfont), &logfont);
  return logfont;
}

TEST(BkFontPool, StartsWithTheStockFontInTheInitialFace) {
  FreshFontPool pool;
  const HFONT base = pool.GetFont(0);
  ASSERT_NE(base, nullptr);
  const LOGFONTA font = ReadFont(base);
  const LOGFONTA stock = StockFont();
  EXPECT_STREQ(font.lfFaceName, kInitialFace);
  EXPECT_EQ(font.lfHeight, -11);
  EXPECT_EQ(font.lfQuality, ANTIALIASED_QUALITY);
  EXPECT_EQ(font.lfWeight, stock.lfWeight);
  EXPECT_EQ(font.lfCharSet, stock.lfCharSet);
  EXPECT_EQ(font.lfPitchAndFamily, stock.lfPitchAndFamily);
}

struct StyleCase {
  DWORD style;
  LONG weight;
  BYTE italic;
  BYTE underline;
  LONG height;
};
constexpr StyleCase kStyleCases[] = {
    {0x0004, FW_BOLD, 0, 0, -12},   {0x0203, FW_NORMAL, 1, 1, -14}, {0xFE00, FW_NORMAL, 0, 0, -10},
    {0x0008, FW_NORMAL, 0, 0, -12}, {0x0001, FW_NORMAL, 1, 0, -12}, {0x0002, FW_NORMAL, 0, 1, -12},
    {0x7F07, FW_BOLD, 1, 1, -139},  {0x8000, FW_NORMAL, 0, 0, 116},
};

TEST(BkFontPool, StyleWordsShapeTheFont) {
  FreshFontPool pool;
  pool.SetDefaultFont("Arial", -12);
  for (const auto& c : kStyleCases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.style);
    const HFONT handle = pool.GetFont(c.style);
    ASSERT_NE(handle, nullptr);
    const LOGFONTA font = ReadFont(handle);
    EXPECT_EQ(font.lfWeight, c.weight);
    EXPECT_EQ(font.lfItalic, c.italic);
    EXPECT_EQ(font.lfUnderline, c.underline);
    EXPECT_EQ(font.lfHeight, c.height);
    EXPECT_STREQ(font.lfFaceName, "Arial");
    EXPECT_EQ(font.lfQuality, ANTIALIASED_QUALITY);
  }
}

TEST(BkFontPool, OneFontPerStyleKey) {
  FreshFontPool pool;
  const HFONT bold = pool.GetFont(0x0004);
  ASSERT_NE(bold, nullptr);
  EXPECT_EQ(pool.GetFont(0x0004), bold);
  EXPECT_EQ(pool.GetFont(0x10004), bold);  // only the low 16 bits count
  EXPECT_EQ(pool.GetFont(0x10000), pool.GetFont(0));
  // Bits 3-7 change nothing in the font but still make a key of their own.
  const HFONT plain = pool.GetFont(0x0008);
  EXPECT_NE(plain, pool.GetFont(0));
  EXPECT_NE(pool.GetFont(0x0010), plain);
  EXPECT_EQ(ReadFont(plain).lfWeight, FW_NORMAL);
  EXPECT_EQ(ReadFont(pool.GetFont(0)).lfWeight, StockFont().lfWeight);
}

TEST(BkFontPool, SetDefaultFontReplacesOnlyTheBaseFont) {
  FreshFontPool pool;
  const HFONT oldBase = pool.GetFont(0);
  const HFONT bold = pool.GetFont(0x0004);
  ASSERT_NE(oldBase, nullptr);
  ASSERT_NE(bold, nullptr);

  pool.SetDefaultFont("Arial", -12);

  LOGFONTA gone = {};
  EXPECT_EQ(::GetObjectA(oldBase, sizeof(gone), &gone), 0);
  const HFONT newBase = pool.GetFont(0);
  ASSERT_NE(newBase, nullptr);
  EXPECT_STREQ(ReadFont(newBase).lfFaceName, "Arial");
  EXPECT_EQ(ReadFont(newBase).lfHeight, -12);

  EXPECT_EQ(pool.GetFont(0x0004), bold);
  EXPECT_STREQ(ReadFont(bold).lfFaceName, kInitialFace);
  EXPECT_EQ(ReadFont(bold).lfHeight, -11);

  const LOGFONTA italic = ReadFont(pool.GetFont(0x0001));
  EXPECT_STREQ(italic.lfFaceName, "Arial");
  EXPECT_EQ(italic.lfHeight, -12);
}

struct FaceCase {
  const char* face;
  const char* want;
};
const FaceCase kFaceCases[] = {
    {nullptr, ""},
    {"", ""},
    {"Tahoma", "Tahoma"},
    {"0123456789012345678901234567890", "0123456789012345678901234567890"},
    {"0123456789012345678901234567890123456789", "0123456789012345678901234567890"},
};

TEST(BkFontPool, FaceNameFitsTheFaceBuffer) {
  FreshFontPool pool;
  for (const auto& c : kFaceCases) {
    SCOPED_TRACE(c.face ? c.face : "(null)");
    pool.SetDefaultFont(c.face, -12);
    const HFONT base = pool.GetFont(0);
    ASSERT_NE(base, nullptr);
    EXPECT_STREQ(ReadFont(base).lfFaceName, c.want);
  }
}

struct CutCase {
  std::string face;
  UINT codepage;
  std::string want;
};

TEST(CopyFaceName, NeverCutsADoubleByteCharacter) {
  const std::string a29(29, 'a'), a30(30, 'a'), a31(31, 'a');
  const CutCase cases[] = {
      {a31, 936, a31},
      {a31 + "b", 936, a31},
      {a30 + "\xCE\xA2", 936, a30},  // the character would end past byte 31
      {a29 + "\xCE\xA2"
             "b",
       936, a29 + "\xCE\xA2"},
      {a30 + "\xCE\xA2", 1252, a30 + "\xCE"},  // single bytes in code page 1252
      {"\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA", 936, "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.face << " cp" << c.codepage);
    char faceName[LF_FACESIZE];
    std::fill(std::begin(faceName), std::end(faceName), 'x');
    CopyFaceName(c.face.c_str(), faceName, c.codepage);
    EXPECT_EQ(std::string(faceName), c.want);
  }
}

}  // namespace
