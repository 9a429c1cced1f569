#include "skin/bk_skin_img_horz_extend.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "image_skin_fixture.h"
#include "support/table_rows.h"

using skin::CBkSkinImgHorzExtend;

namespace skin_test {
namespace {

// Wider and higher than every target, so that what lands outside shows.
constexpr int kCanvasWidth = 110;
constexpr int kCanvasHeight = 34;
constexpr RECT kWholeCanvas = {0, 0, kCanvasWidth, kCanvasHeight};

const std::string& Bitmap60x20() {
  static const std::string id = PoolPositionBitmap(60, 20);
  return id;
}
const std::string& Strip80x20() {
  static const std::string id = PoolPositionBitmap(80, 20);
  return id;
}

struct ExtendCase {
  const char* what;
  Attributes attributes;
  RECT rect;
  DWORD state;
  std::vector<Piece> want;
  int shift;  // source columns of the chosen image
};

Attributes With(Attributes attributes, Attributes more) {
  attributes.insert(attributes.end(), more.begin(), more.end());
  return attributes;
}

std::vector<ExtendCase> ExtendCases() {
  const Attributes bitmap = {{"src", Bitmap60x20()}, {"left", "10"}};
  const Attributes strip = {{"src", Strip80x20()}, {"subwidth", "20"}, {"left", "5"}};
  const RECT k100 = {0, 0, 100, 30};
  const std::vector<Piece> strip100 = {Copy(0, 0, 5, 20, 0, 0), Copy(86, 0, 14, 20, 6, 0),
                                       StretchX(5, 0, 81, 20, 5, 0)};
  const std::vector<Piece> bitmap100 = {Copy(0, 0, 10, 20, 0, 0), Copy(51, 0, 49, 20, 11, 0),
                                        StretchX(10, 0, 41, 20, 10, 0)};
  const std::vector<Piece> wholeBitmap = {Copy(0, 0, 60, 20, 0, 0)};
  const std::string min = "-2147483648";
  const std::string max = "2147483647";
  return {
      // Rows 20 to 29 of the target stay untouched.
      {"60 x 20 on 100 x 30", bitmap, k100, 0, bitmap100, 0},
      {"60 x 20 on a target 40 wide: widened, drawn unscaled",
       bitmap,
       {0, 0, 40, 30},
       0,
       {Copy(0, 0, 10, 20, 0, 0), Copy(11, 0, 49, 20, 11, 0), StretchX(10, 0, 1, 20, 10, 0)},
       0},
      {"offset target",
       bitmap,
       {5, 7, 105, 30},
       0,
       {Copy(5, 7, 10, 20, 0, 0), Copy(56, 7, 49, 20, 11, 0), StretchX(15, 7, 41, 20, 10, 0)},
       0},
      {"strip on a target 50 wide: widened to the whole strip",
       strip,
       {0, 0, 50, 30},
       0,
       {Copy(0, 0, 5, 20, 0, 0), Copy(66, 0, 14, 20, 6, 0), StretchX(5, 0, 61, 20, 5, 0)},
       0},
      {"pushed: image 2", strip, k100, BkDrawStatePush, strip100, 40},
      {"hover: image 1", strip, k100, BkDrawStateHover, strip100, 20},
      {"0x03: image 2", strip, k100, 0x03, strip100, 40},
      {"0x11: image 3", strip, k100, 0x11, strip100, 60},
      {"0x04: image 0", strip, k100, 0x04, strip100, 0},
      {"none: the pixels of image 0", strip, k100, BkDrawStateNone, strip100, 0},
      {"alpha mode draws nothing", With(bitmap, {{"mode", "alpha"}}), k100, 0, {}, 0},
      {"no bitmap", {{"left", "10"}}, k100, 0, {}, 0},
      // The left piece reaches 10 columns past the bitmap, the stretched
      // column lies past it, the right piece has a negative width: only the
      // bitmap's own pixels show.
      {"mask, left past the bitmap", With(bitmap, {{"left", "70"}, {"mode", "mask"}}), k100, 0, wholeBitmap, 0},
      // Extreme lefts give far-off pieces, never wrapped ones. Left -2^31:
      // the right piece is 2^31 - 1 wide, saturated, from x 40 - 2^31 and
      // source column 1 - 2^31: its source ends just before the bitmap. The
      // left piece and the middle lie far to the left.
      {"left -2147483648", With(bitmap, {{"left", min}}), k100, 0, {}, 0},
      {"mask, left -2147483648", With(bitmap, {{"left", min}, {"mode", "mask"}}), k100, 0, {}, 0},
      // Left 2^31 - 1: the left piece is the whole bitmap; the middle and the
      // right piece lie far to the right.
      {"left 2147483647", With(bitmap, {{"left", max}}), k100, 0, wholeBitmap, 0},
      {"mask, left 2147483647", With(bitmap, {{"left", max}, {"mode", "mask"}}), k100, 0, wholeBitmap, 0},
      {"rectangle at the int range's end", bitmap, {2147483600, 0, 2147483647, 30}, 0, {}, 0},
  };
}

class HorzExtendDraw : public ::testing::TestWithParam<ExtendCase> {};

TEST_P(HorzExtendDraw, DrawsLeftRightAndStretchedMiddleOfTheStatesImage) {
  const ExtendCase& c = GetParam();
  DibCanvas canvas(kCanvasWidth, kCanvasHeight, kBackground);
  ASSERT_TRUE(canvas.ok());
  CBkSkinImgHorzExtend skin;
  Configure(skin, c.attributes);
  EXPECT_TRUE(DrawGivesTheDcBack(skin, canvas, &kWholeCanvas, c.rect, c.state));
  EXPECT_TRUE(PictureIs(canvas, PiecesPicture(c.want, kBackground, c.shift)));
}

INSTANTIATE_TEST_SUITE_P(, HorzExtendDraw, ::testing::ValuesIn(ExtendCases()), test::RowName());

// The mask colour in the left piece, the stretched column and the right
// piece; a pixel one step off stays.
TEST(CBkSkinImgHorzExtend, MaskModeShowsTheTargetInEachPiece) {
  const std::string id = PoolBitmap(fixture::MakeBmp(60, 20, 24, [](int x, int y) {
    if (y == 0 && (x == 2 || x == 10 || x == 30)) return 0xFFFF00FFu;
    if (y == 1 && x == 2) return 0xFFFE00FFu;
    return fixture::PositionPixel(x, y);
  }));
  DibCanvas canvas(kCanvasWidth, kCanvasHeight, kBackground);
  CBkSkinImgHorzExtend skin;
  Configure(skin, {{"src", id}, {"left", "10"}, {"mode", "mask"}});
  DcProbe probe(canvas.dc(), &kWholeCanvas);
  skin.Draw(canvas.dc(), {0, 0, 100, 30}, 0);
  EXPECT_TRUE(probe.Unchanged());
  const auto pieces = PiecesPicture(
      {Copy(0, 0, 10, 20, 0, 0), Copy(51, 0, 49, 20, 11, 0), StretchX(10, 0, 41, 20, 10, 0)}, kBackground);
  EXPECT_TRUE(PictureIs(canvas, [&](int x, int y) {
    if (y == 0 && (x == 2 || (x >= 10 && x < 51) || x == 30 - 11 + 51)) return Exact(kBackground);
    if (y == 1 && x == 2) return Exact(RGB(0xFE, 0, 0xFF));
    return pieces(x, y);
  }));
}

TEST(CBkSkinImgHorzExtend, MapsTheDrawStateToAnImage) {
  struct Case {
    DWORD state;
    int image;
  };
  constexpr Case kCases[] = {
      {BkDrawStateNone, -1},
      {0, 0},
      {0x01, 1},
      {0x02, 2},
      {0x03, 2},
      {0x10, 3},
      {0x11, 3},
      {0x13, 3},
      {0x04, 0},
      {0x08, 0},
      {0xFFFFFFFE, 3},
      {0xFFFFFFEF, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.state);
    EXPECT_EQ(CBkSkinImgHorzExtend::ImageIndexOf(c.state), c.image);
  }
}

std::vector<SizeCase> SizeCases() {
  return {
      {"strip", {{"src", Strip80x20()}, {"subwidth", "20"}}, {0, 20}, FALSE},
      {"single image", {{"src", Bitmap60x20()}}, {0, 20}, TRUE},
      {"no bitmap", {{"subwidth", "20"}}, {0, 0}, FALSE},
  };
}

class HorzExtendSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(HorzExtendSize, IsAnyWidthByTheBitmapsHeight) {
  EXPECT_TRUE(SizeAndStatesAre<CBkSkinImgHorzExtend>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(, HorzExtendSize, ::testing::ValuesIn(SizeCases()), test::RowName());

// What a horizontal-extend skin holds: its image's settings and its left
// piece's width.
struct ExtendState {
  ImageState image;
  int left;
};

// The image's getters, and a hover draw pixel for pixel what DrawHorzExtend
// makes of image 1 with that left width (nothing without a bitmap).
::testing::AssertionResult ExtendShows(CBkSkinImgHorzExtend& skin, const ExtendState& want) {
  const ::testing::AssertionResult image = ImageShows(skin.GetImage(), want.image);
  if (!image) return image;
  constexpr RECT kTarget = {0, 0, 100, 30};
  DibCanvas got(kCanvasWidth, kCanvasHeight, kBackground);
  DibCanvas expected(kCanvasWidth, kCanvasHeight, kBackground);
  skin.Draw(got.dc(), kTarget, BkDrawStateHover);
  if (want.image.bitmap) CBkSkinImgHorzExtend::DrawHorzExtend(expected.dc(), skin.GetImage(), kTarget, want.left, 1);
  return SamePicture(got, expected);
}

// The image takes its four names first; "left" is the skin's own.
TEST(CBkSkinImgHorzExtend, EachAttributeSetsWhatItNames) {
  using Row = AttributeRow<ExtendState>;
  const Row rows[] = {
      {"left", "7", S_OK, [](ExtendState& s) { s.left = 7; }},
      {"Left", "3", E_FAIL, nullptr},
      {"top", "4", E_FAIL, nullptr},
      {"crbg", "ffffff", E_FAIL, nullptr},
      {"name", "bar", E_FAIL, nullptr},
      {"subwidth", "20", S_OK, [](ExtendState& s) { s.image.subwidth = 20; }},
      {"mode", "mask", S_OK, [](ExtendState& s) { s.image.mode = BkImageModeMask; }},
      {"maskcolor", "ffffff", S_OK, [](ExtendState& s) { s.image.mask = RGB(255, 255, 255); }},
      {"mode", "Alpha", E_FAIL, nullptr},
      {"mode", "alpha", S_OK, [](ExtendState& s) { s.image.mode = BkImageModeAlpha; }},
      {"src", "42999", S_OK, [](ExtendState& s) { s.image.bitmap = false; }},
  };
  CBkSkinImgHorzExtend skin;
  Configure(skin, {{"src", Strip80x20()}, {"left", "5"}});
  const ExtendState start = {{BkImageModeNone, RGB(255, 0, 255), 0, true}, 5};
  ExpectAttributeEffects(skin, start, rows, &ExtendShows);
}

// "Left" is declined, so left stays 0: the whole bitmap but its last column
// is the right piece.
TEST(CBkSkinImgHorzExtend, ACapitalisedLeftLeavesLeftAtZero) {
  DibCanvas canvas(kCanvasWidth, kCanvasHeight, kBackground);
  CBkSkinImgHorzExtend skin;
  Configure(skin, {{"src", Bitmap60x20()}, {"Left", "10"}});
  skin.Draw(canvas.dc(), {0, 0, 100, 30}, 0);
  EXPECT_TRUE(PictureIs(canvas, PiecesPicture({StretchX(0, 0, 41, 20, 0, 0), Copy(41, 0, 59, 20, 1, 0)}, kBackground)));
}

}  // namespace
}  // namespace skin_test
