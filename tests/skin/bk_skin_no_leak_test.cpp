// A skin that kept one GDI object per draw would fill the GDI handle table
// (about 65,000 objects under Wine) well before 70,000 draws, and its last
// picture would come out wrong: no region to cut the band, no pen for the
// border.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "skin/bk_skin_button.h"
#include "skin/bk_skin_gradation.h"
#include "skin_drawing.h"

namespace {

using skin_test::DcProbe;
using skin_test::DibCanvas;
using skin_test::Expected;
using skin_test::PictureIs;

constexpr int kDraws = 70000;
constexpr COLORREF kBackground = RGB(0x12, 0x34, 0x56);
constexpr int kCanvasSize = 24;
constexpr RECT kWholeCanvas = {0, 0, kCanvasSize, kCanvasSize};
constexpr RECT kRect = {4, 4, 20, 20};

struct LeakCase {
  const char* what;
  std::function<std::unique_ptr<CBkSkinBase>()> make;
  DWORD state;
  std::function<Expected(int, int)> picture;
};

std::unique_ptr<CBkSkinBase> Gradation() {
  auto skin = std::make_unique<CBkSkinGradation>();
  // A band longer than the rectangle shows whether the clip region was made.
  skin->SetAttribute("from", "ff0000");
  skin->SetAttribute("to", "0000ff");
  skin->SetAttribute("direction", "vert");
  skin->SetAttribute("size", "40");
  return skin;
}

std::unique_ptr<CBkSkinBase> Button() {
  auto skin = std::make_unique<CBkSkinButton>();
  skin->SetAttribute("border", "ff0000");
  skin->SetAttribute("bguppush", "00ff00");
  skin->SetAttribute("bgdownpush", "0000ff");
  return skin;
}

TEST(SkinDrawing, KeepsNoGdiObjectAcross70000Draws) {
  const LeakCase cases[] = {
      {"gradation", &Gradation, BkDrawStateNone,
       skin_test::GradationPicture(kRect, true, 40, RGB(255, 0, 0), RGB(0, 0, 255), kBackground)},
      {"button", &Button, BkDrawStatePush,
       skin_test::ButtonPicture(kRect, {RGB(0xEE, 0xEE, 0xEE), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}, true,
                                kBackground)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DibCanvas canvas(kCanvasSize, kCanvasSize, kBackground);
    ASSERT_TRUE(canvas.ok());
    std::unique_ptr<CBkSkinBase> skin = c.make();
    DcProbe probe(canvas.dc(), &kWholeCanvas);
    for (int i = 1; i < kDraws; ++i) skin->Draw(canvas.dc(), kRect, c.state);
    // The last picture alone counts: it starts from a blank canvas.
    canvas.Fill(kBackground);
    skin->Draw(canvas.dc(), kRect, c.state);
    EXPECT_TRUE(probe.Unchanged());
    EXPECT_TRUE(PictureIs(canvas, c.picture));
  }
}

}  // namespace
