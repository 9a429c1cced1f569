/*
 * Feeds style XML to BkStylePool and checks the resulting BkStyle records field by field. Most
 * tests are tables: a row holds a text and the expected outcome, and the test loads the text into
 * a pool of its own, looks styles up by name and compares them through SameStyle with a default
 * style changed as the row says. Text loads start the pool afresh, adding from a parsed element
 * keeps what is held, and a missing resource leaves it alone. Only the last test touches the
 * process-wide pool. Fonts are compared as handles obtained from the shared font pool.
 */
#include "skin/bk_style_pool.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "resource/bk_font_pool.h"
#include "resource/temp_res_folder.h"
#include "skin_drawing.h"
#include "support/hostile_resources.h"
#include "support/table_rows.h"
#include "tinyxml.h"

using resource::BkFontPool;
using resource::BkFontStyle;
using skin::BkStyle;
using skin::BkStylePool;

namespace {

// Lists every field in which two styles differ.
::testing::AssertionResult SameStyle(const BkStyle& got, const BkStyle& want) {
  // The comparison sees only the fields listed here, so a field added to BkStyle needs a line of
  // its own or its changes go unnoticed.
  std::ostringstream diff;
  const auto check = [&diff](const char* field, auto a, auto b) {
    if (!(a == b)) diff << " " << field << " is " << a << ", want " << b << ";";
  };
  check("crbg", got.m_crBg, want.m_crBg);
  check("crbghover", got.m_crBgHover, want.m_crBgHover);
  check("crtext", got.m_crText, want.m_crText);
  check("crhover", got.m_crHoverText, want.m_crHoverText);
  check("crdisabled", got.m_crDisabledText, want.m_crDisabledText);
  check("textmode", got.m_uTextMode, want.m_uTextMode);
  // Fonts are equal only when the handles are, not when two fonts merely look alike. The cast
  // prints a handle as an address.
  check("font", static_cast<const void*>(got.m_hFont), static_cast<const void*>(want.m_hFont));
  check("hoverfont", static_cast<const void*>(got.m_hHoverFont), static_cast<const void*>(want.m_hHoverFont));
  check("x-margin", got.m_nMarginX, want.m_nMarginX);
  check("y-margin", got.m_nMarginY, want.m_nMarginY);
  check("spacing", got.m_nSpacing, want.m_nSpacing);
  check("linespacing", got.m_nLineSpacing, want.m_nLineSpacing);
  check("cursor", got.m_uCursorId, want.m_uCursorId);
  check("skin", got.m_strSkinName, want.m_strSkinName);
  // The name counts too, so a caller that expects a named style has to set it in the expected one.
  check("name", got.m_strName, want.m_strName);
  if (diff.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << diff.str();
}

TEST(BkStyle, AnswersToItsTagOnly) {
  const BkStyle style;
  EXPECT_STREQ(style.GetObjectClass(), "style");
  EXPECT_TRUE(style.IsClass("style"));
  EXPECT_FALSE(style.IsClass("Style"));
}

// Colours and a taken cursor word answer S_FALSE, the other names of the
// style S_OK, anything else E_FAIL; each row changes its own field alone.
TEST(BkStyle, EachAttributeSetsWhatItNames) {
  using Row = skin_test::AttributeRow<BkStyle>;
  // The rows build on each other on one style. Colour text that is empty or no number gives 0 and
  // is still taken, and a short one fills red first: "1" is RGB(1, 0, 0). The declined "Hand" must
  // leave the hand cursor of the row before it in place.
  const Row rows[] = {
      {"name", "a", S_OK, [](BkStyle& s) { s.m_strName = "a"; }},
      {"skin", "frame", S_OK, [](BkStyle& s) { s.m_strSkinName = "frame"; }},
      {"textmode", "25", S_OK, [](BkStyle& s) { s.m_uTextMode = 0x25; }},
      {"crbg", "ff0000", S_FALSE, [](BkStyle& s) { s.m_crBg = RGB(0xFF, 0, 0); }},
      {"crbghover", "1", S_FALSE, [](BkStyle& s) { s.m_crBgHover = RGB(1, 0, 0); }},
      {"crtext", "", S_FALSE, [](BkStyle& s) { s.m_crText = 0; }},
      {"crhover", "x", S_FALSE, [](BkStyle& s) { s.m_crHoverText = 0; }},
      {"crdisabled", "0", S_FALSE, [](BkStyle& s) { s.m_crDisabledText = 0; }},
      {"font", "4", S_OK, [](BkStyle& s) { s.m_hFont = BkFontPool::Instance()->GetFont(4); }},
      {"hoverfont", "0", S_OK, [](BkStyle& s) { s.m_hHoverFont = BkFontPool::Instance()->GetFont(0); }},
      {"x-margin", "1", S_OK, [](BkStyle& s) { s.m_nMarginX = 1; }},
      {"y-margin", "2", S_OK, [](BkStyle& s) { s.m_nMarginY = 2; }},
      {"margin", "3", S_OK,
       [](BkStyle& s) {
         // One attribute writes both margins, replacing the 1 and 2 set by the two rows before.
         s.m_nMarginX = 3;
         s.m_nMarginY = 3;
       }},
      {"spacing", "4", S_OK, [](BkStyle& s) { s.m_nSpacing = 4; }},
      {"linespacing", "5", S_OK, [](BkStyle& s) { s.m_nLineSpacing = 5; }},
      {"cursor", "hand", S_FALSE, [](BkStyle& s) { s.m_uCursorId = BkStyle::kHandCursorId; }},
      {"cursor", "Hand", E_FAIL, nullptr},
      {"cursor", "arrow", S_FALSE, [](BkStyle& s) { s.m_uCursorId = BkStyle::kArrowCursorId; }},
      {"cursor", "", E_FAIL, nullptr},
      {"Name", "b", E_FAIL, nullptr},
      {"color", "ff0000", E_FAIL, nullptr},
  };
  BkStyle style;
  // SameStyle serves as the callback that compares object and expected state, so a failing row
  // lists the fields that differ.
  skin_test::ExpectAttributeEffects(style, BkStyle(), rows, &SameStyle);
}

// Each case loads one document and compares one style, field by field, with
// the defaults changed as the case says.
struct StyleClassCase {
  const char* what;
  const char* text;
  // Both the key to look up and the name the found style must carry.
  const char* name;
  // Receives a default style with its name already set. An empty function therefore expects pure
  // defaults, as after "arrow", which is the default cursor.
  std::function<void(BkStyle&)> change;
};

// Attributes apply in document order and later ones win, within a class and across classes of the
// same name.
const StyleClassCase kStyleClassCases[] = {
    {"one class", "<style><class name='a' crtext='FF0000'/></style>", "a",
     [](BkStyle& s) { s.m_crText = RGB(0xFF, 0, 0); }},
    {"a second class of the name goes on top",
     "<style><class name='a' crbg='102030' margin='4'/><class name='a' x-margin='1'/></style>", "a",
     [](BkStyle& s) {
       // The second class starts from what the first one left, not from defaults: margin 4 sets
       // both margins, x-margin 1 then replaces one of them, and the colour stays.
       s.m_crBg = RGB(0x10, 0x20, 0x30);
       s.m_nMarginY = 4;
       s.m_nMarginX = 1;
     }},
    {"margin, then x-margin", "<style><class name='a' margin='7' x-margin='2'/></style>", "a",
     [](BkStyle& s) {
       s.m_nMarginY = 7;
       s.m_nMarginX = 2;
     }},
    {"x-margin, then margin", "<style><class name='a' x-margin='2' margin='7'/></style>", "a",
     [](BkStyle& s) {
       // In this order margin comes last and overwrites the 2, while the row above ends with 2 and
       // 7.
       s.m_nMarginY = 7;
       s.m_nMarginX = 7;
     }},
    {"the other fields",
     "<style><class name='b' crbghover='0000ff' crhover='00FF00' crdisabled='808080' y-margin='-3' spacing='5px' "
     "linespacing='abc' skin='\xE6\x8C\x89\xE9\x92\xAE'/></style>",
     "b",
     [](BkStyle& s) {
       s.m_crBgHover = RGB(0, 0, 0xFF);
       s.m_crHoverText = RGB(0, 0xFF, 0);
       s.m_crDisabledText = RGB(0x80, 0x80, 0x80);
       s.m_nMarginY = -3;
       // A number is read up to the first character that does not belong to it, so "5px" is 5 and
       // "abc" is 0.
       s.m_nSpacing = 5;
       s.m_nLineSpacing = 0;
       s.m_strSkinName = "\xE6\x8C\x89\xE9\x92\xAE";  // the UTF-8 bytes, unconverted
     }},
    {"textmode is hexadecimal", "<style><class name='t' textmode='25'/></style>", "t",
     [](BkStyle& s) { s.m_uTextMode = 0x25; }},
    {"empty textmode", "<style><class name='t' textmode=''/></style>", "t", [](BkStyle& s) { s.m_uTextMode = 0; }},
    {"hand cursor", "<style><class name='c' cursor='hand'/></style>", "c", [](BkStyle& s) { s.m_uCursorId = 32649; }},
    {"cursor word in another case", "<style><class name='c' cursor='Hand'/></style>", "c", [](BkStyle&) {}},
    {"rejected word keeps the hand", "<style><class name='c' cursor='hand'/><class name='c' cursor='HAND'/></style>",
     "c", [](BkStyle& s) { s.m_uCursorId = 32649; }},
    {"arrow after hand", "<style><class name='c' cursor='hand'/><class name='c' cursor='arrow'/></style>", "c",
     [](BkStyle&) {}},
    {"an empty name changes the default style", "<style><class name='' crtext='00ff00'/></style>", "",
     [](BkStyle& s) { s.m_crText = RGB(0, 0xFF, 0); }},
    {"names of another case are not read", "<style><class name='u' Crtext='ff0000' CURSOR='hand'/></style>", "u",
     [](BkStyle&) {}},
};

class StylePoolClass : public ::testing::TestWithParam<StyleClassCase> {};

TEST_P(StylePoolClass, SetsTheFieldsItNames) {
  const StyleClassCase& c = GetParam();
  // A fresh pool per row, so no class of an earlier row can be merged into this one.
  BkStylePool pool;
  EXPECT_TRUE(pool.LoadFromText(c.text));
  const BkStyle* got = pool.FindStyle(c.name);
  ASSERT_NE(got, nullptr);
  BkStyle want;
  want.m_strName = c.name;
  c.change(want);
  EXPECT_TRUE(SameStyle(*got, want));
}

INSTANTIATE_TEST_SUITE_P(, StylePoolClass, ::testing::ValuesIn(kStyleClassCases), test::RowName());

struct FontWordCase {
  const char* what;
  const char* text;
  // The key the font pool is asked for, and also what the test takes apart to predict weight,
  // italics, underline and height.
  WORD key;
};

// The value is a style word in hexadecimal over the whole text, of which
// the font pool gets the low 16 bits.
constexpr FontWordCase kFontWordCases[] = {
    {"bold", "4", 0x0004},
    {"bold with leading zeros", "0004", 0x0004},
    {"0x reads as 0", "0x4", 0},
    {"empty reads as 0", "", 0},
    {"low 16 bits", "12345", 0x2345},
};

class StylePoolFontWord : public ::testing::TestWithParam<FontWordCase> {};

TEST_P(StylePoolFontWord, SelectsTheFontPoolsFont) {
  const FontWordCase& c = GetParam();
  BkFontPool* fonts = BkFontPool::Instance();
  LOGFONTA base = {};
  // GetObjectA returns the number of bytes it stored, so anything but the full size means that no
  // font description was read. The font of key 0 is the reference for the heights below.
  ASSERT_EQ(::GetObjectA(fonts->GetFont(0), sizeof(base), &base), static_cast<int>(sizeof(base)));
  BkStylePool pool;
  // Both attributes get the same word, so they must end up with the same handle.
  const std::string text =
      std::string("<style><class name='f' font='") + c.text + "' hoverfont='" + c.text + "'/></style>";
  ASSERT_TRUE(pool.LoadFromText(text.c_str()));
  const BkStyle& style = *pool.FindStyle("f");
  ASSERT_NE(style.m_hFont, nullptr);
  EXPECT_EQ(style.m_hFont, fonts->GetFont(c.key));
  EXPECT_EQ(style.m_hHoverFont, style.m_hFont);
  // The checks below hold for fonts derived from the base; the base keeps the weight and style it
  // was made with.
  if (c.key == 0) return;  // the base font itself

  LOGFONTA font = {};
  ASSERT_EQ(::GetObjectA(style.m_hFont, sizeof(font), &font), static_cast<int>(sizeof(font)));
  EXPECT_EQ(font.lfWeight, (c.key & BkFontStyle::Bold) ? FW_BOLD : FW_NORMAL);
  EXPECT_EQ(font.lfItalic, (c.key & BkFontStyle::Italic) ? 1 : 0);
  EXPECT_EQ(font.lfUnderline, (c.key & BkFontStyle::Underline) ? 1 : 0);
  // The high byte is a signed size step that is subtracted. Key 0x2345 has 0x23 there, so lfHeight
  // is 35 lower than the base; 0xFF would be -1 and raise it by 1. With a negative lfHeight, which
  // GDI reads as a character height, a positive step makes the font larger.
  EXPECT_EQ(font.lfHeight, base.lfHeight - static_cast<signed char>(c.key >> 8));
}

INSTANTIATE_TEST_SUITE_P(, StylePoolFontWord, ::testing::ValuesIn(kFontWordCases), test::RowName());

// The default style is there after every load and keeps its defaults
// unless a class without a name changes it.
struct StyleLoadCase {
  const char* what;
  const char* text;
  // Tells only whether the text parsed: a well-formed document with another root loads with TRUE
  // and yields no classes.
  BOOL result;
  std::vector<std::string> names;  // besides the default style
};

// Far deeper than the parser's stack allows: it fails as malformed text
// does.
const std::string kTooDeep = "<style><class name='a'/>" + fixture::NestedXml("b", 200000) + "</style>";
// A row keeps the c_str() pointer of kTooDeep, so that string has to stay defined above the table;
// objects at namespace scope are constructed in the order of their definitions within a file.
const StyleLoadCase kStyleLoadCases[] = {
    {"one class", "<style><class name='a'/></style>", TRUE, {"a"}},
    {"malformed", "<style><class name='a'>", FALSE, {}},
    {"nested too deeply", kTooDeep.c_str(), FALSE, {}},
    {"empty text", "", FALSE, {}},
    {"another root", "<skins><class name='a'/></skins>", TRUE, {}},
    {"root in capitals", "<Style><class name='a'/></Style>", TRUE, {}},
    {"only named class children are read",
     "<style><class crtext='ff0000'/><klass name='b'/><class name='c'><class name='d'/></class>"
     "<Class name='e'/></style>",
     TRUE,
     {"c"}},
    {"names differ by case", "<style><class name='a'/><class name='A'/></style>", TRUE, {"a", "A"}},
};

class StylePoolLoad : public ::testing::TestWithParam<StyleLoadCase> {};

TEST_P(StylePoolLoad, KeepsTheDefaultStyleAndTheNamedClasses) {
  const StyleLoadCase& c = GetParam();
  BkStylePool pool;
  EXPECT_EQ(pool.LoadFromText(c.text), c.result);
  // The one extra is the default style, which is present even after a failed load. Nothing of a
  // malformed text survives, not even a class opened before the error.
  EXPECT_EQ(pool.GetCount(), c.names.size() + 1);
  const BkStyle* fallback = pool.FindStyle("");
  ASSERT_NE(fallback, nullptr);
  // A class with no name attribute at all is skipped, so its crtext does not show up here; only a
  // class whose name is empty text changes the default style.
  EXPECT_TRUE(SameStyle(*fallback, BkStyle()));
  for (const auto& name : c.names) {
    const BkStyle* style = pool.FindStyle(name);
    ASSERT_NE(style, nullptr) << name;
    EXPECT_EQ(style->m_strName, name);
  }
}

INSTANTIATE_TEST_SUITE_P(, StylePoolLoad, ::testing::ValuesIn(kStyleLoadCases), test::RowName());

struct StyleElementCase {
  const char* what;
  const char* text;
  // Compared by count as well as by lookup, so the list has to be complete.
  std::vector<std::string> names;  // the default style's included
};

// Unlike a load, adding from a parsed root keeps the styles the pool holds.
const StyleElementCase kStyleElementCases[] = {
    {"style root adds beside the styles held",
     "<style><class name='a'/><class name='old' crbg='00ff00'/></style>",
     {"", "old", "a"}},
    {"root in capitals changes nothing", "<Style><class name='a'/></Style>", {"", "old"}},
    {"skins root changes nothing", "<skins><class name='a'/></skins>", {"", "old"}},
    {"no root changes nothing", "<?xml version='1.0'?>", {"", "old"}},
};

class StylePoolFromElement : public ::testing::TestWithParam<StyleElementCase> {};

TEST_P(StylePoolFromElement, ReadsOnlyAStyleRoot) {
  const StyleElementCase& c = GetParam();
  BkStylePool pool;
  // Gives the pool two styles to keep: the default one and "old" with red text.
  ASSERT_TRUE(pool.LoadFromText("<style><class name='old' crtext='ff0000'/></style>"));
  TiXmlDocument document;
  document.Parse(c.text, nullptr, TIXML_ENCODING_UTF8);
  ASSERT_FALSE(document.Error()) << document.ErrorDesc();
  // The row with only an XML declaration parses without an error but has no root element, so this
  // call passes null and must leave the pool alone.
  pool.LoadStylesFromElement(document.RootElement());
  EXPECT_EQ(pool.GetCount(), c.names.size());
  for (const auto& name : c.names) EXPECT_NE(pool.FindStyle(name), nullptr) << name;
  ASSERT_NE(pool.FindStyle("old"), nullptr);
  // The first row brings another class "old" that sets only crbg. The red text must survive it,
  // which shows that the class is merged into the held style and does not replace it.
  EXPECT_EQ(pool.FindStyle("old")->m_crText, RGB(0xFF, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(, StylePoolFromElement, ::testing::ValuesIn(kStyleElementCases), test::RowName());

TEST(BkStylePool, ALoadReplacesEveryStyle) {
  BkStylePool pool;
  ASSERT_TRUE(pool.LoadFromText("<style><class name='a' crtext='ff0000'/><class name='' crbg='00ff00'/></style>"));
  BkStyle& a = pool.GetStyle("a");
  // Asking again finds the style instead of adding another. The reference is not used after the
  // next load, which drops that style.
  EXPECT_EQ(&pool.GetStyle("a"), &a);

  EXPECT_TRUE(pool.LoadFromText("<style><class name='b'/></style>"));
  EXPECT_EQ(pool.GetCount(), 2u);
  EXPECT_EQ(pool.FindStyle("a"), nullptr);
  // The first load gave the default style a green background; the new load must bring back the
  // plain defaults.
  EXPECT_TRUE(SameStyle(*pool.FindStyle(""), BkStyle()));

  EXPECT_FALSE(pool.LoadFromText("<style"));
  // A load that fails to parse still clears the pool, down to the default style alone.
  EXPECT_EQ(pool.GetCount(), 1u);
  EXPECT_EQ(pool.FindStyle("b"), nullptr);
}

TEST(BkStylePool, GetStyleAddsAFreshStyleThatStays) {
  BkStylePool pool;
  ASSERT_TRUE(pool.LoadFromText("<style/>"));
  BkStyle& style = pool.GetStyle("never loaded");
  // The fresh style holds defaults in every compared field, its name included: the key it was
  // asked for is not written into it.
  EXPECT_TRUE(SameStyle(style, BkStyle()));
  EXPECT_EQ(pool.GetCount(), 2u);
  // FindStyle never adds, so finding the same address proves that GetStyle stored the style in the
  // pool.
  EXPECT_EQ(pool.FindStyle("never loaded"), &style);
}

// A resource that cannot be found changes nothing: an empty pool stays
// empty, without even the default style, and a filled one keeps its styles.
TEST(BkStylePool, MissingResourceLeavesThePoolAsItWas) {
  constexpr int kId = 4901;
  const std::string file = std::to_string(kId) + ".xml";
  fixture::TempResFolder folder;
  BkStylePool pool;
  EXPECT_FALSE(pool.LoadFromResource(kId));
  // The count is 0 and not 1, because the default style arrives with a load and not with the
  // pool's construction.
  EXPECT_EQ(pool.GetCount(), 0u);

  ASSERT_TRUE(folder.Write(file, "<style><class name='a' margin='3'/></style>"));
  EXPECT_TRUE(pool.LoadFromResource(kId));
  // Style text is read from the folder at each load, so removing the file is enough to make the
  // next one fail.
  ASSERT_TRUE(folder.Remove(file));
  EXPECT_FALSE(pool.LoadFromResource(kId));
  EXPECT_EQ(pool.GetCount(), 2u);
  ASSERT_NE(pool.FindStyle("a"), nullptr);
  EXPECT_EQ(pool.FindStyle("a")->m_nMarginX, 3);
}

TEST(BkStylePool, LoadFillsTheProcessPoolFromTheResourceFolder) {
  fixture::TempResFolder folder;
  ASSERT_TRUE(folder.Write("101.xml", "<style><class name='title' crtext='336699' cursor='hand'/></style>"));
  EXPECT_TRUE(BkStylePool::Load(101));
  const BkStyle* title = BkStylePool::Instance()->FindStyle("title");
  ASSERT_NE(title, nullptr);
  // Three different channels show that the first two digits are red and the last two blue.
  EXPECT_EQ(title->m_crText, RGB(0x33, 0x66, 0x99));
  EXPECT_EQ(title->m_uCursorId, BkStyle::kHandCursorId);
  EXPECT_NE(BkStylePool::Instance()->FindStyle(""), nullptr);

  // Replaces the process-wide styles, so "title" does not stay behind for tests that run later.
  EXPECT_TRUE(BkStylePool::LoadStyles("<style/>"));
  EXPECT_EQ(BkStylePool::Instance()->FindStyle("title"), nullptr);
}

}  // namespace
