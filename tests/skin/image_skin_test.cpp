/*
 * Draws bitmap skins onto small canvases and compares every canvas pixel with a computed picture.
 * The source bitmaps hold a position pattern or chosen colours, so a wrong pixel shows which
 * source pixel, mask test or blend produced it. A table row is turned into attributes for a fresh
 * skin, then into one draw, and its list of pieces becomes the expected picture; an empty list
 * means an untouched background. Where a probe is used, it is made before the draw and asked
 * afterwards, so a device context left altered fails even when the picture is right.
 */
#include "skin/bk_image_skin.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "image_skin_fixture.h"
#include "support/table_rows.h"

using resource::BkBitmapHandle;
using resource::BkBmpPool;
using skin::CBkImageSkin;
using skin::DrawAlphaBitmap;

namespace skin_test {
namespace {

// The largest piece, 80 x 20 at (3, 4), ends at column 83 and row 24. The canvas is larger than
// that, so pixels painted too far right or too low land on background and are noticed.
constexpr int kCanvasWidth = 100;
constexpr int kCanvasHeight = 30;
constexpr RECT kWholeCanvas = {0, 0, kCanvasWidth, kCanvasHeight};

// An 80 x 20 strip of four 20-pixel sub-images, and the same pixels as one
// single image.
const std::string& Strip() {
  // The first call puts the bitmap into the pool and later calls return the same id. Tests that
  // look the handle up again by this id depend on that.
  static const std::string id = PoolPositionBitmap(80, 20);
  return id;
}

// One draw in terms of the rectangle and state passed to the skin. The drawing mode is left out
// because each row runs once per mode and must look the same in both.
struct DrawCase {
  const char* what;
  Attributes attributes;
  RECT rect;
  DWORD state;
  std::vector<Piece> want;
};

// A rectangle of 5 x 5 pixels shows that only its top-left corner counts.
std::vector<DrawCase> DrawCases() {
  // Without a "subwidth" there are no sub-images to choose from, so a numeric state, even 0,
  // paints nothing and BkDrawStateNone is needed to show the bitmap.
  const Attributes single = {{"src", Strip()}};
  // State n starts at source column n * 20, so state 3 starts at column 60 and state 4 at column
  // 80, just past the last column.
  const Attributes strip = {{"src", Strip()}, {"subwidth", "20"}};
  const RECT rect = {3, 4, 8, 9};
  // State 214748365 times 20 is 4294967300, which wraps to 4 in 32 bits; a wrapped product would
  // wrongly paint from column 4. In the last row the corner (-5, -6) hides 5 columns and 6 rows of
  // sub-image 1, so the canvas starts with source column 20 + 5 = 25 and row 6, and 15 x 14 pixels
  // remain.
  return {
      {"single image, whole", single, rect, BkDrawStateNone, {Copy(3, 4, 80, 20, 0, 0)}},
      {"single image, state 0", single, rect, 0, {}},
      {"single image, state 2", single, rect, 2, {}},
      {"sub-image 0", strip, rect, 0, {Copy(3, 4, 20, 20, 0, 0)}},
      {"sub-image 1", strip, rect, 1, {Copy(3, 4, 20, 20, 20, 0)}},
      {"sub-image 2", strip, rect, 2, {Copy(3, 4, 20, 20, 40, 0)}},
      {"sub-image 3", strip, rect, 3, {Copy(3, 4, 20, 20, 60, 0)}},
      {"strip, whole", strip, rect, BkDrawStateNone, {Copy(3, 4, 80, 20, 0, 0)}},
      {"no bitmap", {{"subwidth", "20"}}, rect, 0, {}},
      {"bitmap the pool cannot load", {{"src", "42999"}}, rect, BkDrawStateNone, {}},
      // Nothing is painted from beyond the bitmap, in either mode.
      {"sub-image 4 lies past the strip", strip, rect, 4, {}},
      {"sub-image 2 of 30 leaves the strip after 20 columns",
       {{"src", Strip()}, {"subwidth", "30"}},
       rect,
       2,
       {Copy(3, 4, 20, 20, 60, 0)}},
      {"sub-image far past the strip", strip, rect, 214748365, {}},
      {"across the target's top-left corner", strip, {-5, -6, 0, 0}, 1, {Copy(0, 0, 15, 14, 25, 6)}},
  };
}

// A plain copy and a mask copy of a bitmap without the mask colour give the
// same picture.
class ImageListDraw : public ::testing::TestWithParam<std::tuple<const char*, DrawCase>> {};

TEST_P(ImageListDraw, DrawsTheSubImageOfTheStateAtTheRectanglesCorner) {
  const auto& [mode, c] = GetParam();
  DibCanvas canvas(kCanvasWidth, kCanvasHeight, kBackground);
  ASSERT_TRUE(canvas.ok());
  CBkImageSkin skin;
  Configure(skin, c.attributes);
  // Set after the row's own attributes, so the mode under test wins whatever the row contains.
  skin.SetAttribute("mode", mode);
  EXPECT_TRUE(DrawGivesTheDcBack(skin, canvas, &kWholeCanvas, c.rect, c.state));
  EXPECT_TRUE(PictureIs(canvas, PiecesPicture(c.want, kBackground)));
}

INSTANTIATE_TEST_SUITE_P(, ImageListDraw,
                         ::testing::Combine(::testing::Values("none", "mask"), ::testing::ValuesIn(DrawCases())),
                         [](const auto& info) {
                           // Each row occurs once per mode, and gtest demands unique names within
                           // a suite, so the mode has to be part of the name.
                           return std::string(std::get<0>(info.param)) + "_" +
                                  test::TestNameOf(std::get<1>(info.param).what);
                         });

// A nonzero sub-image width replaces the bitmap's width in the natural size, and even a negative
// one is passed on unchanged. The height still comes from the bitmap, and is 0 without one.
// Statelessness depends on the sub-image width alone, not on whether a bitmap is present.
std::vector<SizeCase> SizeCases() {
  return {
      {"defaults", {}, {0, 0}, TRUE},
      {"single image", {{"src", Strip()}}, {80, 20}, TRUE},
      {"strip", {{"src", Strip()}, {"subwidth", "20"}}, {20, 20}, FALSE},
      {"sub-image width without bitmap", {{"subwidth", "20"}}, {20, 0}, FALSE},
      {"negative sub-image width", {{"src", Strip()}, {"subwidth", "-20"}}, {-20, 20}, FALSE},
  };
}

class ImageListSizeAndStates : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ImageListSizeAndStates, FollowTheSubImageWidth) { EXPECT_TRUE(SizeAndStatesAre<CBkImageSkin>(GetParam())); }

INSTANTIATE_TEST_SUITE_P(, ImageListSizeAndStates, ::testing::ValuesIn(SizeCases()), test::RowName());

TEST(CBkImageSkin, SetAttributeTakesItsFourNamesAndModeWords) {
  struct Case {
    const char* name;
    const char* value;
    HRESULT result;
    int mode;
    COLORREF mask;
    int subwidth;
  };
  constexpr COLORREF kDefaultMask = RGB(255, 0, 255);
  // Each row lists all three getters, so a rejected name or word must also leave the defaults
  // alone. Names and mode words are case-sensitive. Numbers are read from their leading part:
  // "12px" gives 12, and "abc" gives 0 yet still reports S_OK. The mask colour is written red
  // first, so "00ff80" has red 0, green 255 and blue 0x80.
  const Case cases[] = {
      {"mode", "mask", S_OK, BkImageModeMask, kDefaultMask, 0},
      {"mode", "alpha", S_OK, BkImageModeAlpha, kDefaultMask, 0},
      {"mode", "none", S_OK, BkImageModeNone, kDefaultMask, 0},
      {"mode", "Mask", E_FAIL, BkImageModeNone, kDefaultMask, 0},
      {"mode", "", E_FAIL, BkImageModeNone, kDefaultMask, 0},
      {"maskcolor", "00ff80", S_OK, BkImageModeNone, RGB(0, 255, 0x80), 0},
      {"subwidth", "12px", S_OK, BkImageModeNone, kDefaultMask, 12},
      {"subwidth", "-7", S_OK, BkImageModeNone, kDefaultMask, -7},
      {"subwidth", "abc", S_OK, BkImageModeNone, kDefaultMask, 0},
      {"src", "abc", S_OK, BkImageModeNone, kDefaultMask, 0},
      {"Mode", "mask", E_FAIL, BkImageModeNone, kDefaultMask, 0},
      {"name", "x", E_FAIL, BkImageModeNone, kDefaultMask, 0},
      {"left", "4", E_FAIL, BkImageModeNone, kDefaultMask, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    // A new skin for each row keeps a value set by one row from passing as the default in the
    // next.
    CBkImageSkin skin;
    EXPECT_EQ(skin.SetAttribute(c.name, c.value), c.result);
    EXPECT_EQ(skin.GetMode(), c.mode);
    EXPECT_EQ(skin.GetMaskColor(), c.mask);
    EXPECT_EQ(skin.GetSubWidth(), c.subwidth);
  }
}

TEST(CBkImageSkin, SrcTakesTheBitmapOfThePoolAndDropsThePreviousOne) {
  CBkImageSkin skin;
  EXPECT_EQ(skin.SetAttribute("src", Strip()), S_OK);
  // Equal handles show that the skin uses the pool's own bitmap and not a copy.
  EXPECT_EQ(skin.GetHandle(), BkBmpPool::Instance()->GetBitmap(std::stoi(Strip())));
  // This id lies below the range PoolBitmap hands out, so the pool has nothing for it. The call
  // still returns S_OK; a caller learns of the missing bitmap from the null handle, which replaces
  // the earlier one.
  EXPECT_EQ(skin.SetAttribute("src", "42999"), S_OK);
  EXPECT_EQ(skin.GetHandle(), nullptr);
  // The dropped bitmap still belongs to the pool, alive.
  LONG cx = 0, cy = 0;
  EXPECT_TRUE(BkBitmapHandle(BkBmpPool::Instance()->GetBitmap(std::stoi(Strip()))).GetSize(cx, cy));
}

// Pixels of exactly the mask colour show the target; one step off in any
// channel is drawn.
struct MaskColourCase {
  const char* what;
  const char* maskcolor;  // null: the default
  COLORREF transparent;
};

// The text and the colour in a row must name the same colour, since one configures the skin and
// the other builds the bitmap.
const MaskColourCase kMaskColourCases[] = {
    {"default mask colour", nullptr, RGB(255, 0, 255)},
    {"own mask colour", "102030", RGB(0x10, 0x20, 0x30)},
};

class ImageListMask : public ::testing::TestWithParam<MaskColourCase> {};

TEST_P(ImageListMask, ShowsTheTargetThroughExactlyTheMaskColour) {
  const MaskColourCase& c = GetParam();
  // The steps below subtract from red and blue and add to green. A new mask colour therefore needs
  // red and blue above 0 and green below 255, or RGB wraps the channel round and the column is no
  // longer one step off.
  const COLORREF t = c.transparent;
  // Column 0 the mask colour, columns 1 to 6 one step off it, the rest
  // the position pattern.
  const COLORREF columns[] = {t,
                              RGB(GetRValue(t) - 1, GetGValue(t), GetBValue(t)),
                              RGB(GetRValue(t), GetGValue(t) + 1, GetBValue(t)),
                              RGB(GetRValue(t), GetGValue(t), GetBValue(t) - 1),
                              RGB(GetRValue(t) ^ 1, GetGValue(t), GetBValue(t)),
                              RGB(GetRValue(t), GetGValue(t) ^ 1, GetBValue(t)),
                              RGB(GetRValue(t), GetGValue(t), GetBValue(t) ^ 1)};
  auto pixel = [&](int x, int y) {
    const COLORREF color = x < 7 ? columns[x] : Source(x, y);
    // A COLORREF keeps red in its lowest byte while the BMP pixel keeps it in bits 16 to 23, so
    // red and blue change places here. The expected picture below undoes this.
    return 0xFF000000u | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
  };
  const std::string id = PoolBitmap(fixture::MakeBmp(10, 4, 24, pixel));

  CBkImageSkin skin;
  Configure(skin, {{"src", id}, {"mode", "mask"}});
  if (c.maskcolor) skin.SetAttribute("maskcolor", c.maskcolor);
  DibCanvas canvas(20, 10, kBackground);
  DcProbe probe(canvas.dc(), nullptr);
  // GDI uses the text and background colours when it copies between monochrome and colour bitmaps,
  // as masks often do. An unusual text colour shows whether the draw hands back the caller's value
  // or merely some default.
  const COLORREF text = ::SetTextColor(canvas.dc(), RGB(9, 9, 9));
  skin.Draw(canvas.dc(), {2, 3, 12, 7}, BkDrawStateNone);
  EXPECT_EQ(::GetTextColor(canvas.dc()), RGB(9, 9, 9));
  ::SetTextColor(canvas.dc(), text);
  // The probe was made before the text colour was changed, so the old colour has to be back before
  // the probe is asked.
  EXPECT_TRUE(probe.Unchanged());
  EXPECT_TRUE(PictureIs(canvas, [&](int x, int y) {
    // Canvas column 2 receives source column 0, the one in the mask colour, so the background must
    // show through there.
    if (x < 2 || x >= 12 || y < 3 || y >= 7 || x == 2) return Exact(kBackground);
    const COLORREF drawn = pixel(x - 2, y - 3);
    return Exact(RGB((drawn >> 16) & 0xFF, (drawn >> 8) & 0xFF, drawn & 0xFF));
  }));
}

INSTANTIATE_TEST_SUITE_P(, ImageListMask, ::testing::ValuesIn(kMaskColourCases), test::RowName());

// A 32-bit bitmap of 6 x 3 pixels of one colour and one alpha.
std::string OneColourBitmap(BYTE alpha, COLORREF color) {
  return PoolBitmap(fixture::MakeBmp(6, 3, 32, [=](int, int) {
    return (static_cast<uint32_t>(alpha) << 24) | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
  }));
}

struct AlphaBlendCase {
  const char* what;
  BYTE alpha;
  COLORREF source;
  COLORREF background;
  COLORREF want;
};

// Each channel is (source * alpha + background * (255 - alpha)) / 255. In the last row this gives
// 255 * 1 / 255 = 1; a blend expecting premultiplied colours would add the full 255 and turn the
// pixel white.
const AlphaBlendCase kAlphaBlendCases[] = {
    {"transparent", 0, RGB(255, 255, 255), RGB(0x12, 0x34, 0x56), RGB(0x12, 0x34, 0x56)},
    {"opaque", 255, RGB(0xAB, 0xCD, 0xEF), RGB(0x12, 0x34, 0x56), RGB(0xAB, 0xCD, 0xEF)},
    // (255 * 128) / 255 = 128 over 0; (255 * 127) / 255 = 127 under 255;
    // (100 * 128 + 50 * 127) / 255 = 75, the remainder dropped.
    {"half, rounded down", 128, RGB(255, 0, 100), RGB(0, 255, 50), RGB(128, 127, 75)},
    // Colours are not premultiplied: a source brighter than its alpha.
    {"not premultiplied", 1, RGB(255, 255, 255), RGB(0, 0, 0), RGB(1, 1, 1)},
};

class ImageListAlphaBlend : public ::testing::TestWithParam<AlphaBlendCase> {};

TEST_P(ImageListAlphaBlend, MixesEachChannelByThePixelsAlpha) {
  const AlphaBlendCase& c = GetParam();
  CBkImageSkin skin;
  Configure(skin, {{"src", OneColourBitmap(c.alpha, c.source)}, {"mode", "alpha"}});
  DibCanvas canvas(10, 6, c.background);
  DcProbe probe(canvas.dc(), nullptr);
  // The rectangle measures only 1 x 1, yet all 6 x 3 source pixels are expected, from (2, 1) to
  // (7, 3).
  skin.Draw(canvas.dc(), {2, 1, 3, 2}, BkDrawStateNone);
  EXPECT_TRUE(probe.Unchanged());
  EXPECT_TRUE(PictureIs(
      canvas, [&](int x, int y) { return Exact(x >= 2 && x < 8 && y >= 1 && y < 4 ? c.want : c.background); }));
}

INSTANTIATE_TEST_SUITE_P(, ImageListAlphaBlend, ::testing::ValuesIn(kAlphaBlendCases), test::RowName());

// A 32-bit strip of three 20-pixel sub-images over 50 columns: the last one
// has only 10 columns of its own. Opaque, so each target pixel shows which
// source pixel reached it.
const std::string& AlphaStrip() {
  static const std::string id = PoolBitmap(fixture::MakePositionBmp(50, 8, 32));
  return id;
}

struct AlphaStripCase {
  const char* what;
  // Kept as text because it goes straight into the attribute; "0" means no sub-images.
  const char* subwidth;
  DWORD state;
  std::vector<Piece> want;
};

// The state is taken as a signed index, so 0xFFFFFFFE is -2 and starts at column -40. For
// 2000000000 times 0x80000000 the low 32 bits are all zero: a product cut to 32 bits would give
// column 0 and wrongly show the whole bitmap.
const AlphaStripCase kAlphaStripCases[] = {
    {"whole bitmap", "0", BkDrawStateNone, {Copy(4, 2, 50, 8, 0, 0)}},
    {"sub-image 1", "20", 1, {Copy(4, 2, 20, 8, 20, 0)}},
    {"sub-image 2 leaves the bitmap after 10 columns", "20", 2, {Copy(4, 2, 10, 8, 40, 0)}},
    {"sub-image 3 lies past the bitmap", "20", 3, {}},
    {"sub-image far past the bitmap", "20", 0x7FFFFFFF, {}},
    {"index -2 lies before the bitmap", "20", 0xFFFFFFFE, {}},
    {"index whose column leaves the int range", "2000000000", 0x80000000, {}},
    {"negative sub-image width", "-20", 1, {}},
    {"single image with a sub-image index", "0", 1, {}},
};

class ImageListAlpha : public ::testing::TestWithParam<AlphaStripCase> {};

TEST_P(ImageListAlpha, BlendsOnlyPixelsOfTheBitmap) {
  const AlphaStripCase& c = GetParam();
  CBkImageSkin skin;
  Configure(skin, {{"src", AlphaStrip()}, {"mode", "alpha"}, {"subwidth", c.subwidth}});
  DibCanvas canvas(60, 12, kBackground);
  DcProbe probe(canvas.dc(), nullptr);
  skin.Draw(canvas.dc(), {4, 2, 5, 3}, c.state);
  EXPECT_TRUE(probe.Unchanged());
  EXPECT_TRUE(PictureIs(canvas, PiecesPicture(c.want, kBackground)));
}

INSTANTIATE_TEST_SUITE_P(, ImageListAlpha, ::testing::ValuesIn(kAlphaStripCases), test::RowName());

// Source rectangles reaching out of the bitmap on each side. Rows count in
// storage order, bottom row first, so a negative source row moves the
// picture up.
struct AlphaCutCase {
  const char* what;
  // The source column, the source row counted from the bottom, and the size asked for. The pieces
  // in the expected list count rows from the top instead.
  int sx, sy, w, h;
  std::vector<Piece> want;
  int x = 4, y = 2;  // where the rectangle goes
};

// With source row -3 and height 8, storage rows -3 to 4 are asked for and 0 to 4 exist. Those are
// picture rows 7 up to 3, so five rows appear from picture row 3 on and the lowest three target
// rows stay background. With source row 3 the missing rows are at the top, so the picture starts
// at 2 + 3 = 5.
const AlphaCutCase kAlphaCutCases[] = {
    {"inside", 10, 0, 20, 8, {Copy(4, 2, 20, 8, 10, 0)}},
    {"left of the bitmap", -5, 0, 20, 8, {Copy(9, 2, 15, 8, 0, 0)}},
    {"right of the bitmap", 40, 0, 20, 8, {Copy(4, 2, 10, 8, 40, 0)}},
    {"wider than the bitmap on both sides", -3, 0, 56, 8, {Copy(7, 2, 50, 8, 0, 0)}},
    {"below the bottom row", 0, -3, 10, 8, {Copy(4, 2, 10, 5, 0, 3)}},
    {"above the top row", 0, 3, 10, 8, {Copy(4, 5, 10, 5, 0, 0)}},
    {"taller than the bitmap", 0, 0, 10, 11, {Copy(4, 5, 10, 8, 0, 0)}},
    {"wholly outside", 50, 0, 20, 8, {}},
    {"empty", 0, 0, 0, 8, {}},
    // Only the part of the target the canvas has is blended.
    {"cut by the target's left edge", 0, 0, 10, 8, {Copy(0, 2, 7, 8, 3, 0)}, -3},
    {"cut by the target's top edge", 0, 0, 10, 8, {Copy(4, 0, 10, 5, 0, 3)}, 4, -3},
    {"cut by the target's bottom edge", 0, 0, 10, 8, {Copy(4, 10, 10, 4, 0, 0)}, 4, 10},
};

class DrawAlphaBitmapCut : public ::testing::TestWithParam<AlphaCutCase> {};

TEST_P(DrawAlphaBitmapCut, NeverReadsOrWritesOutsideTheBitmapOrTheTarget) {
  const AlphaCutCase& c = GetParam();
  // The height matters to the bottom-edge row: a piece placed at row 10 has just 14 - 10 = 4 rows
  // left to show.
  DibCanvas canvas(60, 14, kBackground);
  DcProbe probe(canvas.dc(), nullptr);
  // Called directly because a skin's state selects a column, while these rows also vary the source
  // row and the height.
  DrawAlphaBitmap(canvas.dc(), c.x, c.y, c.w, c.h, BkBmpPool::Instance()->GetBitmap(std::stoi(AlphaStrip())), c.sx,
                  c.sy);
  EXPECT_TRUE(probe.Unchanged());
  EXPECT_TRUE(PictureIs(canvas, PiecesPicture(c.want, kBackground)));
}

INSTANTIATE_TEST_SUITE_P(, DrawAlphaBitmapCut, ::testing::ValuesIn(kAlphaCutCases), test::RowName());

TEST(DrawAlphaBitmap, DrawsNothingFromABitmapOtherThan32BitsPerPixel) {
  // The pixels stay uninitialised, which does no harm as none of them may reach the canvas.
  common::UniqueHbitmap bitmap(::CreateBitmap(4, 4, 1, 16, nullptr));
  DibCanvas canvas(8, 8, kBackground);
  EXPECT_FALSE(DrawAlphaBitmap(canvas.dc(), 0, 0, 4, 4, bitmap.get(), 0, 0));
  EXPECT_FALSE(DrawAlphaBitmap(canvas.dc(), 0, 0, 4, 4, nullptr, 0, 0));
  // One check covers both calls, since neither may have touched the canvas.
  EXPECT_TRUE(PictureIs(canvas, [](int, int) { return Exact(kBackground); }));
}

// A 32-bit DIB section is read in place, through the same bounds.
TEST(DrawAlphaBitmap, ReadsADibSectionInPlace) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = 6;
  info.bmiHeader.biHeight = 4;  // bottom-up, as the copies made for other bitmaps
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // The bits belong to the bitmap and go away with it, so they may be used only while the handle
  // lives.
  common::UniqueHbitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  ASSERT_TRUE(bitmap && bits);
  // Picture row y is stored at row 3 - y because the section is bottom-up. At 32 bits a row needs
  // no padding, so six pixels per row is the exact stride.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) static_cast<uint32_t*>(bits)[(3 - y) * 6 + x] = fixture::PositionPixel(x, y);

  DibCanvas canvas(12, 8, kBackground);
  // Eight columns are asked for from column 2, but only columns 2 to 5 exist. The call still
  // succeeds and paints those four.
  EXPECT_TRUE(DrawAlphaBitmap(canvas.dc(), 1, 2, 8, 4, bitmap.get(), 2, 0));
  EXPECT_TRUE(PictureIs(canvas, PiecesPicture({Copy(1, 2, 4, 4, 2, 0)}, kBackground)));
}

struct PieceCase {
  const char* what;
  const char* mode;
  const char* subwidth;
  bool stretch;
  // Moves the source column by index * subwidth: index 2 with width 20 turns column 3 into 43.
  // With -1 the column counts from the start of the whole bitmap.
  int index;
  BOOL result;
  std::vector<Piece> want;
  bool draw_piece = false;  // through DrawPiece, which has no source size
};

// A 6 x 4 piece from (3, 1), or the same rectangle stretched from column 3.
const PieceCase kPieceCases[] = {
    {"whole bitmap", "none", "20", false, -1, TRUE, {Copy(2, 2, 6, 4, 3, 1)}},
    {"sub-image 2", "none", "20", false, 2, TRUE, {Copy(2, 2, 6, 4, 43, 1)}},
    {"no sub-image width: index 2 shifts nothing", "none", "0", false, 2, TRUE, {Copy(2, 2, 6, 4, 3, 1)}},
    {"stretched", "none", "20", true, 1, TRUE, {StretchX(2, 2, 6, 4, 23, 1)}},
    {"mask, sub-image 1", "mask", "20", false, 1, TRUE, {Copy(2, 2, 6, 4, 23, 1)}},
    {"mask, stretched", "mask", "20", true, -1, TRUE, {StretchX(2, 2, 6, 4, 3, 1)}},
    {"alpha draws no piece", "alpha", "20", false, -1, FALSE, {}},
    {"alpha draws no stretched piece", "alpha", "20", true, -1, FALSE, {}},
    {"DrawPiece, sub-image 2", "none", "20", false, 2, TRUE, {Copy(2, 2, 6, 4, 43, 1)}, true},
    {"DrawPiece, mask, sub-image 1", "mask", "20", false, 1, TRUE, {Copy(2, 2, 6, 4, 23, 1)}, true},
    {"DrawPiece, alpha draws nothing", "alpha", "20", false, -1, FALSE, {}, true},
};

class ImagePiece : public ::testing::TestWithParam<PieceCase> {};

TEST_P(ImagePiece, ComesFromTheWholeBitmapOrFromASubImage) {
  const PieceCase& c = GetParam();
  CBkImageSkin skin;
  Configure(skin, {{"src", Strip()}, {"mode", c.mode}, {"subwidth", c.subwidth}});
  DibCanvas canvas(12, 8, kBackground);
  DcProbe probe(canvas.dc(), nullptr);
  // The draw_piece flag is tested first, so it overrides stretch. A stretched piece passes a
  // source one column wide, which is spread over six target columns; the plain one passes its own
  // size and is copied one to one.
  const BOOL result = c.draw_piece ? skin.DrawPiece(canvas.dc(), 2, 2, 6, 4, 3, 1, SRCCOPY, c.index)
                      : c.stretch  ? skin.StretchPiece(canvas.dc(), 2, 2, 6, 4, 3, 1, 1, 4, SRCCOPY, c.index)
                                   : skin.StretchPiece(canvas.dc(), 2, 2, 6, 4, 3, 1, 6, 4, SRCCOPY, c.index);
  // A BOOL may report success with any nonzero value, so only its truth is compared.
  EXPECT_EQ(result != FALSE, c.result != FALSE);
  EXPECT_TRUE(probe.Unchanged());
  EXPECT_TRUE(PictureIs(canvas, PiecesPicture(c.want, kBackground)));
}

INSTANTIATE_TEST_SUITE_P(, ImagePiece, ::testing::ValuesIn(kPieceCases), test::RowName());

}  // namespace
}  // namespace skin_test
