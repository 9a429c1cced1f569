/*
 * Draws button skins into small DIB canvases and compares the pixels with a picture computed from
 * the expected colours. Two parameterised tests cover the choice of colours by state and rectangle
 * height, and drawing under a caller's clip region; both also check that the DC comes back
 * unchanged. A third test sets attributes one by one and reads the result off the plain, hover and
 * pushed faces. All of them start from one colour table whose entries differ, so a face drawn with
 * a wrong colour cannot pass for the right one.
 */
#include "skin/bk_skin_button.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "skin_drawing.h"
#include "support/table_rows.h"

using skin::CBkSkinButton;

namespace skin_test {
namespace {

using Attributes = std::vector<std::pair<const char*, const char*>>;

constexpr int kCanvasWidth = 50;
constexpr int kCanvasHeight = 30;
constexpr RECT kWholeCanvas = {0, 0, kCanvasWidth, kCanvasHeight};
// 40 by 20 pixels and clear of every canvas edge, so painting outside the rectangle lands on
// background pixels where it can be seen.
constexpr RECT kFace = {3, 3, 43, 23};

// Every colour distinct, so each state's face tells which colours it used.
const Attributes kDistinctColors = {
    {"bg", "101010"},        {"border", "ff0000"},      {"bgup", "00ff00"},     {"bgdown", "004000"},
    {"bguphover", "0000ff"}, {"bgdownhover", "000040"}, {"bguppush", "ffff00"}, {"bgdownpush", "404000"},
};
// These constants mirror kDistinctColors and must change with it. Attribute text runs red, green,
// blue, while a COLORREF keeps red in its low byte: "0000ff" is RGB(0, 0, 0xff), the number
// 0xFF0000. Only greys read the same both ways.
constexpr COLORREF kBg = RGB(0x10, 0x10, 0x10);
constexpr COLORREF kBorder = RGB(0xff, 0, 0);
constexpr ButtonColors kPlain = {kBg, kBorder, RGB(0, 0xff, 0), RGB(0, 0x40, 0)};
constexpr ButtonColors kHover = {kBg, kBorder, RGB(0, 0, 0xff), RGB(0, 0, 0x40)};
constexpr ButtonColors kPushed = {kBg, kBorder, RGB(0xff, 0xff, 0), RGB(0x40, 0x40, 0)};
// The zeros are fillers: the disabled rows expect no gradient.
constexpr ButtonColors kDisabled = {kBg, kBorder, 0, 0};

// The defaults, and the hover face with only its top colour set.
constexpr ButtonColors kDefaultPlain = {0xEEEEEE, 0x707070, 0xEEEEEE, 0xD6D6D6};
// The bottom stays at the hover default, 0xE0E0E0, not the plain face's 0xD6D6D6, so setting one
// colour of a pair leaves the other alone.
constexpr ButtonColors kOwnHoverTop = {0xEEEEEE, 0x707070, RGB(0, 0, 0xff), 0xE0E0E0};

struct DrawCase {
  const char* what;
  Attributes attributes;
  RECT rect;
  DWORD state;
  ButtonColors want;
  // Whether the picture has a gradient inside the ring. Two rows go at the top and two at the
  // bottom, so a height of 5 leaves 5 - 4 = 1 row and a height of 4 leaves none.
  bool gradient;
};

// The rows copy kDistinctColors during static initialisation, so that table has to stay defined
// above this one.
const DrawCase kDrawCases[] = {
    {"plain", kDistinctColors, kFace, 0, kPlain, true},
    {"bit 0x04 is not read", kDistinctColors, kFace, 0x04, kPlain, true},
    {"bit 0x08 is not read", kDistinctColors, kFace, 0x08, kPlain, true},
    {"hover", kDistinctColors, kFace, BkDrawStateHover, kHover, true},
    {"pushed", kDistinctColors, kFace, BkDrawStatePush, kPushed, true},
    {"pushed before hover", kDistinctColors, kFace, BkDrawStatePush | BkDrawStateHover, kPushed, true},
    {"disabled", kDistinctColors, kFace, BkDrawStateDisabled, kDisabled, false},
    {"disabled before pushed and hover", kDistinctColors, kFace, 0x13, kDisabled, false},
    {"BkDrawStateNone draws as disabled", kDistinctColors, kFace, BkDrawStateNone, kDisabled, false},
    {"defaults", {}, kFace, 0, kDefaultPlain, true},
    {"own hover top, default bottom", {{"bguphover", "0000ff"}}, kFace, BkDrawStateHover, kOwnHoverTop, true},
    // Under 4 pixels high the inner rectangle is inverted: no gradient.
    {"3 pixels high", kDistinctColors, {3, 3, 43, 6}, 0, kPlain, false},
    {"4 pixels high", kDistinctColors, {3, 3, 43, 7}, 0, kPlain, false},
    {"5 pixels high: a one-row gradient", kDistinctColors, {3, 3, 43, 8}, 0, kPlain, true},
};

class ButtonDraw : public ::testing::TestWithParam<DrawCase> {};

TEST_P(ButtonDraw, DrawsBorderRingAndStateGradient) {
  const DrawCase& c = GetParam();
  DibCanvas canvas(kCanvasWidth, kCanvasHeight, kBackground);
  ASSERT_TRUE(canvas.ok());
  CBkSkinButton skin;
  for (const auto& a : c.attributes) skin.SetAttribute(a.first, a.second);
  // This check does the test's only draw, so the picture comparison has to come after it.
  EXPECT_TRUE(DrawGivesTheDcBack(skin, canvas, &kWholeCanvas, c.rect, c.state));
  EXPECT_TRUE(PictureIs(canvas, ButtonPicture(c.rect, c.want, c.gradient, kBackground)));
}

INSTANTIATE_TEST_SUITE_P(, ButtonDraw, ::testing::ValuesIn(kDrawCases), test::RowName());

struct ClipCase {
  const char* what;
  bool clipped;  // to the rows above kClipBottom
};
// Cuts through kFace, which covers rows 3 to 22: rows 3 to 9 may be painted, rows 10 to 22 must
// stay background.
constexpr int kClipBottom = 10;
constexpr ClipCase kClipCases[] = {{"top part clipped", true}, {"no clip region", false}};

class ButtonClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ButtonClip, DrawsWithinTheCallersClipRegion) {
  const ClipCase& c = GetParam();
  const RECT topPart = {0, 0, kCanvasWidth, kClipBottom};
  DibCanvas canvas(kCanvasWidth, kCanvasHeight, kBackground);
  CBkSkinButton skin;
  for (const auto& a : kDistinctColors) skin.SetAttribute(a.first, a.second);
  // Built before the draw, since it needs the DC's earlier settings to compare with.
  DcProbe probe(canvas.dc(), c.clipped ? &topPart : nullptr);
  skin.Draw(canvas.dc(), kFace, BkDrawStatePush);
  EXPECT_TRUE(probe.Unchanged());
  const auto picture = ButtonPicture(kFace, kPushed, true, kBackground);
  EXPECT_TRUE(PictureIs(
      canvas, [&](int x, int y) { return c.clipped && y >= kClipBottom ? Exact(kBackground) : picture(x, y); }));
}

INSTANTIATE_TEST_SUITE_P(, ButtonClip, ::testing::ValuesIn(kClipCases), test::RowName());

// The eight colours of a button skin, as its faces show them.
struct ButtonState {
  // The initialiser of the starting state relies on this order: the plain pair, then hover, then
  // push, top colour before bottom.
  COLORREF bg, border, up, down, upHover, downHover, upPush, downPush;
};

// The plain, hover and pushed faces, each with the pair of its state.
::testing::AssertionResult ButtonShows(CBkSkinButton& skin, const ButtonState& want) {
  const std::pair<DWORD, ButtonColors> faces[] = {
      {0, {want.bg, want.border, want.up, want.down}},
      {BkDrawStateHover, {want.bg, want.border, want.upHover, want.downHover}},
      {BkDrawStatePush, {want.bg, want.border, want.upPush, want.downPush}},
  };
  for (const auto& face : faces) {
    // A new canvas for each face, so that nothing left from the previous state can hide a missing
    // stroke.
    DibCanvas canvas(kCanvasWidth, kCanvasHeight, kBackground);
    skin.Draw(canvas.dc(), kFace, face.first);
    ::testing::AssertionResult same = PictureIs(canvas, ButtonPicture(kFace, face.second, true, kBackground));
    if (!same) return same << " in state " << face.first;
  }
  return ::testing::AssertionSuccess();
}

TEST(CBkSkinButton, EachColourAttributeSetsItsOwnColour) {
  using Row = AttributeRow<ButtonState>;
  // An accepted row's lambda changes the one expected colour its attribute controls, to a value
  // other than the starting one. Declined rows change nothing, and their white appears nowhere in
  // the starting colours, so a name refused but still stored would show. They cover wrong case, a
  // trailing space and the empty name.
  const Row rows[] = {
      {"bg", "202020", S_OK, [](ButtonState& s) { s.bg = RGB(0x20, 0x20, 0x20); }},
      {"border", "00ffff", S_OK, [](ButtonState& s) { s.border = RGB(0, 0xff, 0xff); }},
      {"bgup", "800000", S_OK, [](ButtonState& s) { s.up = RGB(0x80, 0, 0); }},
      {"bguphover", "008000", S_OK, [](ButtonState& s) { s.upHover = RGB(0, 0x80, 0); }},
      {"bguppush", "000080", S_OK, [](ButtonState& s) { s.upPush = RGB(0, 0, 0x80); }},
      {"bgdown", "808000", S_OK, [](ButtonState& s) { s.down = RGB(0x80, 0x80, 0); }},
      {"bgdownhover", "008080", S_OK, [](ButtonState& s) { s.downHover = RGB(0, 0x80, 0x80); }},
      {"bgdownpush", "800080", S_OK, [](ButtonState& s) { s.downPush = RGB(0x80, 0, 0x80); }},
      {"BG", "ffffff", E_FAIL, nullptr},
      {"Border", "ffffff", E_FAIL, nullptr},
      {"bgUp", "ffffff", E_FAIL, nullptr},
      {"bgdownPush", "ffffff", E_FAIL, nullptr},
      {"bgup ", "ffffff", E_FAIL, nullptr},
      {"name", "ffffff", E_FAIL, nullptr},
      {"", "ffffff", E_FAIL, nullptr},
  };
  CBkSkinButton skin;
  for (const auto& a : kDistinctColors) skin.SetAttribute(a.first, a.second);
  const ButtonState start = {kBg,        kBorder,       kPlain.top,  kPlain.bottom,
                             kHover.top, kHover.bottom, kPushed.top, kPushed.bottom};
  ExpectAttributeEffects(skin, start, rows, &ButtonShows);
}

}  // namespace
}  // namespace skin_test
