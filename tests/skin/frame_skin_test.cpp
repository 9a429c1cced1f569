#include "skin/bk_skin_img_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "image_skin_fixture.h"
#include "support/table_rows.h"

using skin::CBkSkinImgFrame;

namespace skin_test {
namespace {

// Room around the target (0, 0)-(100, 50) shows that nothing lands outside.
constexpr int kCanvasWidth = 104;
constexpr int kCanvasHeight = 54;
constexpr RECT kWholeCanvas = {0, 0, kCanvasWidth, kCanvasHeight};
constexpr RECT kTarget = {0, 0, 100, 50};

const std::string& Bitmap9x9() {
  static const std::string id = PoolPositionBitmap(9, 9);
  return id;
}
const std::string& Bitmap9x12() {
  static const std::string id = PoolPositionBitmap(9, 12);
  return id;
}

// The 9 x 9 frame with left 4 and top 4 on the target, all parts.
std::vector<Piece> AllParts9x9() {
  return {
      Copy(0, 0, 4, 4, 0, 0),       Copy(96, 0, 4, 4, 5, 0),      Copy(0, 46, 4, 4, 0, 5),
      Copy(96, 46, 4, 4, 5, 5),     StretchX(4, 0, 92, 4, 4, 0),  StretchY(0, 4, 4, 42, 0, 4),
      StretchX(4, 46, 92, 4, 4, 5), StretchY(96, 4, 4, 42, 5, 4),
  };
}

struct FrameCase {
  const char* what;
  Attributes attributes;
  std::vector<Piece> want;
  RECT middle;
  COLORREF fill;  // CLR_INVALID: the middle keeps the target's pixels
};

// The 9 x 9 bitmap with left 4 and top 4, and more attributes after those.
Attributes Frame9x9(Attributes more = {}) {
  Attributes all = {{"src", Bitmap9x9()}, {"left", "4"}, {"top", "4"}};
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

constexpr int kMin = -2147483647 - 1;
constexpr int kMax = 2147483647;
const std::string kMinText = std::to_string(kMin);
const std::string kMaxText = std::to_string(kMax);

std::vector<FrameCase> FrameCases() {
  const RECT kMiddle = {4, 4, 96, 46};
  const COLORREF kBlack = RGB(0, 0, 0);
  // Left 2^31 - 1: the left border is the whole bitmap's width; the middle,
  // the right border and the top and bottom edges lie far right.
  const std::vector<Piece> leftMax = {Copy(0, 0, 9, 4, 0, 0), Copy(0, 46, 9, 4, 0, 5), StretchY(0, 4, 9, 42, 0, 4)};
  return {
      {"all, no fill", Frame9x9(), AllParts9x9(), kMiddle, CLR_INVALID},
      {"all, white fill", Frame9x9({{"crbg", "ffffff"}}), AllParts9x9(), kMiddle, RGB(255, 255, 255)},
      {"9 x 12: bottom border 7 high",
       {{"src", Bitmap9x12()}, {"left", "4"}, {"top", "4"}, {"part", "all"}},
       {Copy(0, 0, 4, 4, 0, 0), Copy(96, 0, 4, 4, 5, 0), Copy(0, 43, 4, 7, 0, 5), Copy(96, 43, 4, 7, 5, 5),
        StretchX(4, 0, 92, 4, 4, 0), StretchY(0, 4, 4, 39, 0, 4), StretchX(4, 43, 92, 7, 4, 5),
        StretchY(96, 4, 4, 39, 5, 4)},
       {4, 4, 96, 43},
       CLR_INVALID},
      {"middle: left and right edges run the full height",
       Frame9x9({{"part", "middle"}, {"crbg", "000000"}}),
       {StretchY(0, 0, 4, 50, 0, 4), StretchY(96, 0, 4, 50, 5, 4)},
       {4, 0, 96, 50},
       kBlack},
      {"center: top and bottom edges run the full width",
       Frame9x9({{"part", "center"}, {"crbg", "000000"}}),
       {StretchX(0, 0, 100, 4, 4, 0), StretchX(0, 46, 100, 4, 4, 5)},
       {0, 4, 100, 46},
       kBlack},
      {"top: the two top corners",
       Frame9x9({{"part", "top"}}),
       {Copy(0, 0, 4, 4, 0, 0), Copy(96, 0, 4, 4, 5, 0), StretchX(4, 0, 92, 4, 4, 0), StretchY(0, 4, 4, 46, 0, 4),
        StretchY(96, 4, 4, 46, 5, 4)},
       {4, 4, 96, 50},
       CLR_INVALID},
      {"right: the two right corners",
       Frame9x9({{"part", "right"}}),
       {Copy(96, 0, 4, 4, 5, 0), Copy(96, 46, 4, 4, 5, 5), StretchX(0, 0, 96, 4, 4, 0), StretchX(0, 46, 96, 4, 4, 5),
        StretchY(96, 4, 4, 42, 5, 4)},
       {0, 4, 96, 46},
       CLR_INVALID},
      // Column 0 and row 0 are the stretched ones; the right and bottom
      // borders are 8 pixels.
      {"defaults left 0, top 0",
       {{"src", Bitmap9x9()}, {"crbg", "000000"}},
       {Copy(92, 42, 8, 8, 1, 1), StretchX(0, 42, 92, 8, 0, 1), StretchY(92, 0, 8, 42, 1, 0)},
       {0, 0, 92, 42},
       kBlack},
      {"a capitalised part word is declined",
       Frame9x9({{"part", "center"}, {"part", "All"}}),
       {StretchX(0, 0, 100, 4, 4, 0), StretchX(0, 46, 100, 4, 4, 5)},
       {},
       CLR_INVALID},
      // Alpha drawing draws no piece; the fill still happens.
      {"alpha mode", Frame9x9({{"mode", "alpha"}, {"crbg", "000000"}}), {}, kMiddle, kBlack},
      // Extreme borders give far-off pieces, never wrapped ones. Left -2^31:
      // the right border starts 2^31 - 1 columns before the target's right
      // edge, its source as far before the bitmap; the middle lies far left.
      {"left -2147483648", Frame9x9({{"left", kMinText}, {"crbg", "000000"}}), {}, {}, CLR_INVALID},
      {"top -2147483648", Frame9x9({{"top", kMinText}, {"crbg", "000000"}}), {}, {}, CLR_INVALID},
      {"mask, left and top -2147483648",
       Frame9x9({{"left", kMinText}, {"top", kMinText}, {"mode", "mask"}, {"crbg", "000000"}}),
       {},
       {},
       CLR_INVALID},
      {"left 2147483647", Frame9x9({{"left", kMaxText}}), leftMax, {}, CLR_INVALID},
      {"mask, left 2147483647", Frame9x9({{"left", kMaxText}, {"mode", "mask"}}), leftMax, {}, CLR_INVALID},
      {"no bitmap: not even the fill", {{"left", "4"}, {"top", "4"}, {"crbg", "000000"}}, {}, {}, CLR_INVALID},
      {"bitmap the pool cannot load", {{"src", "42999"}, {"crbg", "000000"}}, {}, {}, CLR_INVALID},
  };
}

class FrameDraw : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameDraw, DrawsCornersEdgesAndMiddleOfTheChosenParts) {
  const FrameCase& c = GetParam();
  DibCanvas canvas(kCanvasWidth, kCanvasHeight, kBackground);
  ASSERT_TRUE(canvas.ok());
  CBkSkinImgFrame skin;
  Configure(skin, c.attributes);
  EXPECT_TRUE(DrawGivesTheDcBack(skin, canvas, &kWholeCanvas, kTarget, 0));
  EXPECT_TRUE(PictureIs(canvas, PiecesPicture(c.want, kBackground, 0, c.middle, c.fill)));
}

INSTANTIATE_TEST_SUITE_P(, FrameDraw, ::testing::ValuesIn(FrameCases()), test::RowName());

// The sub-image width never shifts the pieces, and the state is not read.
class FrameAnyState : public ::testing::TestWithParam<std::tuple<const char*, DWORD>> {};

TEST_P(FrameAnyState, IgnoresTheDrawStateAndTheSubImageWidth) {
  const auto [subwidth, state] = GetParam();
  DibCanvas canvas(kCanvasWidth, kCanvasHeight, kBackground);
  CBkSkinImgFrame skin;
  Configure(skin, Frame9x9({{"subwidth", subwidth}}));
  skin.Draw(canvas.dc(), kTarget, state);
  EXPECT_TRUE(PictureIs(canvas, PiecesPicture(AllParts9x9(), kBackground)));
  EXPECT_EQ(skin.IsStateless(), std::string(subwidth) == "0");
  EXPECT_EQ(skin.GetSkinSize().cx, 0);
  EXPECT_EQ(skin.GetSkinSize().cy, 0);
}

INSTANTIATE_TEST_SUITE_P(, FrameAnyState,
                         ::testing::Combine(::testing::Values("0", "3"),
                                            ::testing::Values(DWORD{0}, BkDrawStateHover, BkDrawStatePush, DWORD{0x13},
                                                              BkDrawStateNone)));

// The mask colour in a corner pixel and in the stretched column's top row.
TEST(CBkSkinImgFrame, MaskModeShowsTheTargetThroughCornersAndEdges) {
  const std::string id = PoolBitmap(fixture::MakeBmp(9, 9, 24, [](int x, int y) {
    return (x == 0 && y == 0) || (x == 4 && y == 0) ? 0xFFFF00FFu : fixture::PositionPixel(x, y);
  }));
  DibCanvas canvas(kCanvasWidth, kCanvasHeight, kBackground);
  CBkSkinImgFrame skin;
  Configure(skin, {{"src", id}, {"left", "4"}, {"top", "4"}, {"mode", "mask"}});
  DcProbe probe(canvas.dc(), &kWholeCanvas);
  skin.Draw(canvas.dc(), kTarget, 0);
  EXPECT_TRUE(probe.Unchanged());
  const auto frame = PiecesPicture(AllParts9x9(), kBackground);
  EXPECT_TRUE(PictureIs(canvas, [&](int x, int y) {
    return (x == 0 && y == 0) || (x >= 4 && x < 96 && y == 0) ? Exact(kBackground) : frame(x, y);
  }));
}

// What a frame skin holds: its image's settings, and the arguments its
// draw hands to DrawFrame.
struct FrameState {
  ImageState image;
  int left, top;
  COLORREF fill;
  DWORD parts;
};

constexpr DWORD kAllParts = CBkSkinImgFrame::FrameEdgeTop | CBkSkinImgFrame::FrameBody |
                            CBkSkinImgFrame::FrameEdgeBottom | CBkSkinImgFrame::FrameEdgeLeft |
                            CBkSkinImgFrame::FrameEdgeRight;

// The image's getters, and a draw pixel for pixel the frame those
// arguments give (nothing at all without a bitmap).
::testing::AssertionResult FrameShows(CBkSkinImgFrame& skin, const FrameState& want) {
  const ::testing::AssertionResult image = ImageShows(skin.GetImage(), want.image);
  if (!image) return image;
  DibCanvas got(kCanvasWidth, kCanvasHeight, kBackground);
  DibCanvas expected(kCanvasWidth, kCanvasHeight, kBackground);
  skin.Draw(got.dc(), kTarget, 0);
  if (want.image.bitmap)
    CBkSkinImgFrame::DrawFrame(expected.dc(), skin.GetImage(), kTarget, want.left, want.top, want.fill, want.parts);
  return SamePicture(got, expected);
}

// The image takes its four names first; the frame's own come after. Each
// part word leaves out the edges its piece of a split frame lacks.
TEST(CBkSkinImgFrame, EachAttributeSetsWhatItNames) {
  using Row = AttributeRow<FrameState>;
  constexpr DWORD kTop = CBkSkinImgFrame::FrameEdgeTop;
  constexpr DWORD kBottom = CBkSkinImgFrame::FrameEdgeBottom;
  constexpr DWORD kLeft = CBkSkinImgFrame::FrameEdgeLeft;
  constexpr DWORD kRight = CBkSkinImgFrame::FrameEdgeRight;
  const Row rows[] = {
      {"crbg", "ffffff", S_OK, [](FrameState& s) { s.fill = RGB(255, 255, 255); }},
      {"left", "2", S_OK, [](FrameState& s) { s.left = 2; }},
      {"top", "3px", S_OK, [](FrameState& s) { s.top = 3; }},
      {"part", "top", S_OK, [](FrameState& s) { s.parts = kAllParts & ~kBottom; }},
      {"part", "middle", S_OK, [](FrameState& s) { s.parts = kAllParts & ~(kTop | kBottom); }},
      {"part", "bottom", S_OK, [](FrameState& s) { s.parts = kAllParts & ~kTop; }},
      {"part", "left", S_OK, [](FrameState& s) { s.parts = kAllParts & ~kRight; }},
      {"part", "center", S_OK, [](FrameState& s) { s.parts = kAllParts & ~(kLeft | kRight); }},
      {"part", "right", S_OK, [](FrameState& s) { s.parts = kAllParts & ~kLeft; }},
      {"part", "All", E_FAIL, nullptr},
      {"part", "", E_FAIL, nullptr},
      {"part", "all", S_OK, [](FrameState& s) { s.parts = kAllParts; }},
      {"Left", "4", E_FAIL, nullptr},
      {"name", "frame", E_FAIL, nullptr},
      {"", "", E_FAIL, nullptr},
      {"mode", "mask", S_OK, [](FrameState& s) { s.image.mode = BkImageModeMask; }},
      {"mode", "Alpha", E_FAIL, nullptr},
      {"maskcolor", "102030", S_OK, [](FrameState& s) { s.image.mask = RGB(0x10, 0x20, 0x30); }},
      {"subwidth", "3", S_OK, [](FrameState& s) { s.image.subwidth = 3; }},
      {"src", "42999", S_OK, [](FrameState& s) { s.image.bitmap = false; }},
  };
  CBkSkinImgFrame skin;
  Configure(skin, {{"src", Bitmap9x9()}, {"left", "4"}, {"top", "4"}});
  const FrameState start = {{BkImageModeNone, RGB(255, 0, 255), 0, true}, 4, 4, CLR_INVALID, kAllParts};
  ExpectAttributeEffects(skin, start, rows, &FrameShows);
}

}  // namespace
}  // namespace skin_test
