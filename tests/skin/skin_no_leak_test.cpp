// Every GDI object a skin's draw makes goes again within that draw, on
// every way out: a few draws leave the process with as many GDI objects as
// before them. The last picture shows that each case reaches the drawing it
// is there for.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "image_skin_fixture.h"
#include "skin/bk_image_skin.h"
#include "skin/bk_skin_button.h"
#include "skin/bk_skin_gradation.h"
#include "skin/bk_skin_img_frame.h"
#include "skin/bk_skin_img_horz_extend.h"
#include "support/gdi_objects.h"

using skin::BkDrawStateHover;
using skin::BkDrawStateNone;
using skin::BkDrawStatePush;
using skin::CBkImageSkin;
using skin::CBkSkinBase;
using skin::CBkSkinButton;
using skin::CBkSkinGradation;
using skin::CBkSkinImgFrame;
using skin::CBkSkinImgHorzExtend;

namespace skin_test {
namespace {

constexpr int kCanvasSize = 24;
constexpr RECT kWholeCanvas = {0, 0, kCanvasSize, kCanvasSize};
constexpr RECT kRect = {2, 2, 14, 14};

template <typename Skin>
std::unique_ptr<CBkSkinBase> Make(const Attributes& attributes) {
  auto skin = std::make_unique<Skin>();
  Configure(*skin, attributes);
  return skin;
}

struct LeakCase {
  const char* what;
  std::unique_ptr<CBkSkinBase> skin;
  RECT rect;
  DWORD state;
  std::function<Expected(int, int)> picture;
};

void ExpectNoLeak(const LeakCase& c) {
  SCOPED_TRACE(c.what);
  DibCanvas canvas(kCanvasSize, kCanvasSize, kBackground);
  ASSERT_TRUE(canvas.ok());
  DcProbe probe(canvas.dc(), &kWholeCanvas);
  test::ExpectNoGdiLeak([&] { c.skin->Draw(canvas.dc(), c.rect, c.state); });
  canvas.Fill(kBackground);
  c.skin->Draw(canvas.dc(), c.rect, c.state);
  EXPECT_TRUE(probe.Unchanged());
  EXPECT_TRUE(PictureIs(canvas, c.picture));
}

// The check itself: one object of either kind kept by each run shows.
TEST(ExpectNoGdiLeak, SeesOneObjectKeptPerRun) {
  std::vector<common::UniqueHbrush> brushes;
  EXPECT_NONFATAL_FAILURE(test::ExpectNoGdiLeak([&] { brushes.emplace_back(::CreateSolidBrush(RGB(1, 2, 3))); }),
                          "GDI objects kept");
  std::vector<common::UniqueMemoryDc> dcs;
  EXPECT_NONFATAL_FAILURE(test::ExpectNoGdiLeak([&] { dcs.emplace_back(::CreateCompatibleDC(nullptr)); }),
                          "GDI objects kept");
}

// The clip region of the gradation's band, the pen of the button's border.
TEST(SkinDrawing, LeavesNoGdiObjectBehind) {
  constexpr RECT kFace = {4, 4, 20, 20};
  LeakCase cases[] = {
      // A band longer than the rectangle shows whether the clip was made.
      {"gradation",
       Make<CBkSkinGradation>({{"from", "ff0000"}, {"to", "0000ff"}, {"direction", "vert"}, {"size", "40"}}), kFace,
       BkDrawStateNone, GradationPicture(kFace, true, 40, RGB(255, 0, 0), RGB(0, 0, 255), kBackground)},
      {"button", Make<CBkSkinButton>({{"border", "ff0000"}, {"bguppush", "00ff00"}, {"bgdownpush", "0000ff"}}), kFace,
       BkDrawStatePush,
       ButtonPicture(kFace, {RGB(0xEE, 0xEE, 0xEE), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}, true,
                     kBackground)},
  };
  for (const auto& c : cases) ExpectNoLeak(c);
}

// Small bitmaps; the mask bitmaps carry the mask colour in their first
// pixel, which then shows the background.
std::string Strip() { return PoolPositionBitmap(12, 6); }
std::string MaskedStrip() {
  return PoolBitmap(fixture::MakeBmp(
      12, 6, 24, [](int x, int y) { return x == 0 && y == 0 ? 0xFFFF00FFu : fixture::PositionPixel(x, y); }));
}
std::string AlphaStrip() { return PoolPositionBitmap(12, 6, 32); }

std::function<Expected(int, int)> Background() {
  return [](int, int) { return Exact(kBackground); };
}
std::function<Expected(int, int)> MaskedAt(std::function<Expected(int, int)> picture, int x0, int y0) {
  return [=](int x, int y) { return x == x0 && y == y0 ? Exact(kBackground) : picture(x, y); };
}

// The memory DCs, masks and DIB sections of the three copy modes.
TEST(ImageListSkinDrawing, LeavesNoGdiObjectBehind) {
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

// The frame makes no GDI object of its own, only its pieces do.
TEST(FrameSkinDrawing, LeavesNoGdiObjectBehind) {
  const std::string frame = PoolPositionBitmap(5, 5);
  const std::string masked = PoolBitmap(fixture::MakeBmp(
      5, 5, 24, [](int x, int y) { return x == 0 && y == 2 ? 0xFFFF00FFu : fixture::PositionPixel(x, y); }));
  auto frameWith = [](const std::string& src, const char* mode) {
    return Make<CBkSkinImgFrame>(
        {{"src", src}, {"mode", mode}, {"left", "2"}, {"top", "2"}, {"part", "middle"}, {"crbg", "000000"}});
  };
  const RECT middle = {4, 2, 12, 14};
  const auto picture =
      PiecesPicture({StretchY(2, 2, 2, 12, 0, 2), StretchY(12, 2, 2, 12, 3, 2)}, kBackground, 0, middle, RGB(0, 0, 0));
  const auto maskedColumn = [picture](int x, int y) {
    return x == 2 && y >= 2 && y < 14 ? Exact(kBackground) : picture(x, y);
  };
  const auto fillOnly = [middle](int x, int y) { return Exact(Inside(middle, x, y) ? RGB(0, 0, 0) : kBackground); };
  LeakCase cases[] = {
      {"none", frameWith(frame, "none"), kRect, 0, picture},
      {"mask", frameWith(masked, "mask"), kRect, 0, maskedColumn},
      {"alpha", frameWith(frame, "alpha"), kRect, 0, fillOnly},
  };
  for (const auto& c : cases) ExpectNoLeak(c);
}

TEST(HorzExtendSkinDrawing, LeavesNoGdiObjectBehind) {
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
}  // namespace skin_test
