// A bitmap skin that kept one GDI object per draw (a memory DC, a mask, a
// DIB section) would fill the GDI handle table (about 65,000 objects under
// Wine) well before 70,000 draws: its last picture would come out wrong, and
// no further device context could be made.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "image_skin_fixture.h"
#include "skin/bk_image_skin.h"
#include "skin/bk_skin_img_frame.h"
#include "skin/bk_skin_img_horz_extend.h"

namespace {

using skin_test::Copy;
using skin_test::DcProbe;
using skin_test::DibCanvas;
using skin_test::Expected;
using skin_test::PictureIs;
using skin_test::PiecesPicture;
using skin_test::StretchX;
using skin_test::StretchY;

using skin_test::Attributes;

constexpr int kDraws = 70000;
constexpr COLORREF kBackground = RGB(0x12, 0x34, 0x56);
constexpr int kCanvasSize = 16;
constexpr RECT kWholeCanvas = {0, 0, kCanvasSize, kCanvasSize};

template <typename Skin>
std::unique_ptr<CBkSkinBase> Make(const Attributes& attributes) {
  auto skin = std::make_unique<Skin>();
  for (const auto& a : attributes) skin->SetAttribute(a.first, a.second);
  return skin;
}

struct LeakCase {
  const char* what;
  std::unique_ptr<CBkSkinBase> skin;
  RECT rect;
  DWORD state;
  std::function<Expected(int, int)> picture;
};

// Draws the skin kDraws times; the last picture alone counts, drawn on a
// blank canvas.
void ExpectNoLeak(const LeakCase& c) {
  SCOPED_TRACE(c.what);
  DibCanvas canvas(kCanvasSize, kCanvasSize, kBackground);
  ASSERT_TRUE(canvas.ok());
  DcProbe probe(canvas.dc(), &kWholeCanvas);
  for (int i = 1; i < kDraws; ++i) c.skin->Draw(canvas.dc(), c.rect, c.state);
  canvas.Fill(kBackground);
  c.skin->Draw(canvas.dc(), c.rect, c.state);
  EXPECT_TRUE(probe.Unchanged());
  EXPECT_TRUE(PictureIs(canvas, c.picture));
  // A draw that leaves nothing visible shows a leak only here.
  common::UniqueMemoryDc witness(::CreateCompatibleDC(canvas.dc()));
  common::UniqueHbitmap witnessBitmap(::CreateCompatibleBitmap(canvas.dc(), 4, 4));
  EXPECT_TRUE(witness && witnessBitmap);
}

// Small bitmaps; the mask bitmaps carry the mask colour in their first
// pixel, which then shows the background.
std::string Strip() { return skin_test::PoolPositionBitmap(12, 6); }
std::string MaskedStrip() {
  return skin_test::PoolBitmap(fixture::MakeBmp(
      12, 6, 24, [](int x, int y) { return x == 0 && y == 0 ? 0xFFFF00FFu : fixture::PositionPixel(x, y); }));
}
std::string AlphaStrip() { return skin_test::PoolPositionBitmap(12, 6, 32); }

constexpr RECT kRect = {2, 2, 14, 14};

std::function<Expected(int, int)> Background() {
  return [](int, int) { return skin_test::Exact(kBackground); };
}
std::function<Expected(int, int)> MaskedAt(std::function<Expected(int, int)> picture, int x0, int y0) {
  return [=](int x, int y) { return x == x0 && y == y0 ? skin_test::Exact(kBackground) : picture(x, y); };
}

TEST(ImageListSkinDrawing, KeepsNoGdiObjectAcross70000Draws) {
  // Sub-image 1 of a strip of three 4-pixel images.
  const auto picture = PiecesPicture({Copy(2, 2, 4, 6, 4, 0)}, kBackground);
  LeakCase cases[] = {
      {"none", Make<CBkImageSkin>({{"src", Strip()}, {"subwidth", "4"}}), kRect, 1, picture},
      {"mask", Make<CBkImageSkin>({{"src", MaskedStrip()}, {"mode", "mask"}}), kRect, BkDrawStateNone,
       MaskedAt(PiecesPicture({Copy(2, 2, 12, 6, 0, 0)}, kBackground), 2, 2)},
      {"alpha", Make<CBkImageSkin>({{"src", AlphaStrip()}, {"subwidth", "4"}, {"mode", "alpha"}}), kRect, 1, picture},
      // No background buffer can be made for a negative width: the draw
      // fails after its memory DC and the copy of the source exist.
      {"alpha, failing", Make<CBkImageSkin>({{"src", AlphaStrip()}, {"subwidth", "-4"}, {"mode", "alpha"}}), kRect, 1,
       Background()},
  };
  for (const auto& c : cases) ExpectNoLeak(c);
}

// The frame makes no GDI object of its own, only its pieces do, through the
// same calls as the other skins. Its two side edges alone ("middle") keep
// the case quick: under Wine each piece costs some 70 microseconds, most of
// it in selecting the bitmap.
TEST(FrameSkinDrawing, KeepsNoGdiObjectAcross70000Draws) {
  const std::string frame = skin_test::PoolPositionBitmap(5, 5);
  const std::string masked = skin_test::PoolBitmap(fixture::MakeBmp(
      5, 5, 24, [](int x, int y) { return x == 0 && y == 2 ? 0xFFFF00FFu : fixture::PositionPixel(x, y); }));
  auto frameWith = [](const std::string& src, const char* mode) {
    return Make<CBkSkinImgFrame>(
        {{"src", src}, {"mode", mode}, {"left", "2"}, {"top", "2"}, {"part", "middle"}, {"crbg", "000000"}});
  };
  const RECT middle = {4, 2, 12, 14};
  const auto picture =
      PiecesPicture({StretchY(2, 2, 2, 12, 0, 2), StretchY(12, 2, 2, 12, 3, 2)}, kBackground, 0, middle, RGB(0, 0, 0));
  const auto maskedColumn = [picture](int x, int y) {
    return x == 2 && y >= 2 && y < 14 ? skin_test::Exact(kBackground) : picture(x, y);
  };
  const auto fillOnly = [middle](int x, int y) {
    return skin_test::Exact(skin_test::Inside(middle, x, y) ? RGB(0, 0, 0) : kBackground);
  };
  LeakCase cases[] = {
      {"none", frameWith(frame, "none"), kRect, 0, picture},
      {"mask", frameWith(masked, "mask"), kRect, 0, maskedColumn},
      {"alpha", frameWith(frame, "alpha"), kRect, 0, fillOnly},
  };
  for (const auto& c : cases) ExpectNoLeak(c);
}

TEST(HorzExtendSkinDrawing, KeepsNoGdiObjectAcross70000Draws) {
  auto horzWith = [](const std::string& src, const char* mode) {
    return Make<CBkSkinImgHorzExtend>({{"src", src}, {"subwidth", "4"}, {"left", "1"}, {"mode", mode}});
  };
  // Image 1 (hover) of the strip; the masked one from its left end.
  const auto hover =
      PiecesPicture({Copy(2, 2, 1, 6, 4, 0), Copy(12, 2, 2, 6, 6, 0), StretchX(3, 2, 9, 6, 5, 0)}, kBackground);
  const auto none =
      PiecesPicture({Copy(2, 2, 1, 6, 0, 0), Copy(12, 2, 2, 6, 2, 0), StretchX(3, 2, 9, 6, 1, 0)}, kBackground);
  LeakCase cases[] = {
      {"none", horzWith(Strip(), "none"), kRect, BkDrawStateHover, hover},
      {"mask", horzWith(MaskedStrip(), "mask"), kRect, BkDrawStateNone, MaskedAt(none, 2, 2)},
      {"alpha", horzWith(Strip(), "alpha"), kRect, BkDrawStateHover, Background()},
  };
  for (const auto& c : cases) ExpectNoLeak(c);
}

}  // namespace
