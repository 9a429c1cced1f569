#include "skin/bk_skin_gradation.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "skin_drawing.h"

using skin::BkDrawStateNone;
using skin::CBkSkinGradation;

namespace {

using skin_test::DcProbe;
using skin_test::DibCanvas;
using skin_test::GradationPicture;
using skin_test::PictureIs;

using skin_test::Attributes;
using skin_test::Configure;

constexpr COLORREF kBackground = RGB(0x12, 0x34, 0x56);
constexpr int kCanvasWidth = 60;
constexpr int kCanvasHeight = 110;
constexpr RECT kWholeCanvas = {0, 0, kCanvasWidth, kCanvasHeight};

struct DrawCase {
  const char* what;
  Attributes attributes;
  RECT rect;
  bool vertical;
  int size;
  COLORREF from, to;
  POINT origin = {0, 0};  // the DC's viewport origin: logical (0, 0) lands there
};

// The rectangle in device coordinates.
RECT OnDevice(RECT rect, POINT origin) {
  ::OffsetRect(&rect, origin.x, origin.y);
  return rect;
}

const DrawCase kDrawCases[] = {
    {"horizontal, whole rectangle",
     {{"from", "ff0000"}, {"to", "0000ff"}},
     {5, 5, 45, 25},
     false,
     0,
     RGB(255, 0, 0),
     RGB(0, 0, 255)},
    {"vertical, whole rectangle",
     {{"from", "00ff00"}, {"to", "400080"}, {"direction", "vert"}},
     {5, 5, 45, 105},
     true,
     0,
     RGB(0, 255, 0),
     RGB(0x40, 0, 0x80)},
    {"vertical band of 10 in 100 rows",
     {{"from", "ff0000"}, {"to", "0000ff"}, {"direction", "vert"}, {"size", "10"}},
     {5, 5, 45, 105},
     true,
     10,
     RGB(255, 0, 0),
     RGB(0, 0, 255)},
    {"horizontal band of 10",
     {{"from", "ffffff"}, {"to", "000000"}, {"size", "10"}},
     {5, 5, 45, 25},
     false,
     10,
     RGB(255, 255, 255),
     RGB(0, 0, 0)},
    {"negative size spans the rectangle",
     {{"from", "ff0000"}, {"to", "0000ff"}, {"size", "-5"}},
     {5, 5, 45, 25},
     false,
     0,
     RGB(255, 0, 0),
     RGB(0, 0, 255)},
    {"horizontal band longer than the rectangle is cut",
     {{"from", "ff0000"}, {"to", "0000ff"}, {"direction", "horz"}, {"size", "80"}},
     {5, 5, 45, 25},
     false,
     80,
     RGB(255, 0, 0),
     RGB(0, 0, 255)},
    {"vertical band longer than the rectangle is cut",
     {{"from", "ff0000"}, {"to", "0000ff"}, {"direction", "vert"}, {"size", "150"}},
     {5, 5, 45, 105},
     true,
     150,
     RGB(255, 0, 0),
     RGB(0, 0, 255)},
    // Both colours all bits set: every gradient channel is 0xFF00.
    {"defaults", {}, {5, 5, 45, 25}, false, 0, RGB(255, 255, 255), RGB(255, 255, 255)},
    {"a rejected direction keeps the earlier one",
     {{"from", "ff0000"}, {"to", "0000ff"}, {"direction", "vert"}, {"direction", "Horz"}},
     {5, 5, 45, 105},
     true,
     0,
     RGB(255, 0, 0),
     RGB(0, 0, 255)},
    // A control drawn inside its parent: the band is cut at the rectangle's
    // edge where the origin puts it, not at its logical coordinates.
    {"horizontal, origin moved",
     {{"from", "ff0000"}, {"to", "0000ff"}},
     {0, 5, 45, 25},
     false,
     0,
     RGB(255, 0, 0),
     RGB(0, 0, 255),
     {12, 0}},
    {"horizontal band longer than the rectangle, origin moved",
     {{"from", "000000"}, {"to", "c8c8c8"}, {"size", "200"}},
     {-10, 2, 30, 22},
     false,
     200,
     RGB(0, 0, 0),
     RGB(200, 200, 200),
     {20, 3}},
    {"vertical band longer than the rectangle, origin moved",
     {{"from", "ff0000"}, {"to", "0000ff"}, {"direction", "vert"}, {"size", "150"}},
     {5, 0, 45, 90},
     true,
     150,
     RGB(255, 0, 0),
     RGB(0, 0, 255),
     {-4, 15}},
};

TEST(CBkSkinGradation, DrawsTheBandAndTheEndColour) {
  for (const auto& c : kDrawCases) {
    SCOPED_TRACE(c.what);
    DibCanvas canvas(kCanvasWidth, kCanvasHeight, kBackground);
    ASSERT_TRUE(canvas.ok());
    CBkSkinGradation skin;
    Configure(skin, c.attributes);
    DcProbe probe(canvas.dc(), &kWholeCanvas);
    ::SetViewportOrgEx(canvas.dc(), c.origin.x, c.origin.y, nullptr);
    skin.Draw(canvas.dc(), c.rect, BkDrawStateNone);
    EXPECT_TRUE(probe.Unchanged());
    POINT origin = {};
    ::SetViewportOrgEx(canvas.dc(), 0, 0, &origin);
    EXPECT_EQ(origin.x, c.origin.x);
    EXPECT_EQ(origin.y, c.origin.y);
    EXPECT_TRUE(
        PictureIs(canvas, GradationPicture(OnDevice(c.rect, c.origin), c.vertical, c.size, c.from, c.to, kBackground)));
  }
}

// A rectangle inverted along the gradient's axis gets no band: every pixel
// is either untouched or the end colour.
TEST(CBkSkinGradation, InvertedRectangleDrawsNoBand) {
  const std::pair<const char*, RECT> cases[] = {{"horz", {45, 5, 5, 25}}, {"vert", {5, 105, 45, 5}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    DibCanvas canvas(kCanvasWidth, kCanvasHeight, kBackground);
    CBkSkinGradation skin;
    Configure(skin, {{"from", "ff0000"}, {"to", "0000ff"}, {"direction", c.first}});
    DcProbe probe(canvas.dc(), &kWholeCanvas);
    skin.Draw(canvas.dc(), c.second, BkDrawStateNone);
    EXPECT_TRUE(probe.Unchanged());
    int other = 0;
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x) {
        const COLORREF got = canvas.Pixel(x, y);
        if (got != kBackground && got != RGB(0, 0, 255)) ++other;
      }
    EXPECT_EQ(other, 0);
  }
}

// The band is cut by the caller's clip region as well as by the rectangle,
// and the DC gets its clip region (or its lack of one) back. The clip
// region is in device coordinates, whatever the origin.
TEST(CBkSkinGradation, KeepsTheCallersClipRegion) {
  const RECT rect = {5, 5, 45, 25};
  const RECT left_part = {0, 0, 25, kCanvasHeight};
  struct Case {
    const char* what;
    const RECT* clip;
    POINT origin;
  };
  const Case cases[] = {
      {"left part clipped", &left_part, {0, 0}},
      {"no clip region", nullptr, {0, 0}},
      {"left part clipped, origin moved", &left_part, {9, 4}},
      {"no clip region, origin moved", nullptr, {9, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DibCanvas canvas(kCanvasWidth, kCanvasHeight, kBackground);
    CBkSkinGradation skin;
    Configure(skin, {{"from", "ff0000"}, {"to", "0000ff"}, {"size", "200"}});
    DcProbe probe(canvas.dc(), c.clip);
    ::SetViewportOrgEx(canvas.dc(), c.origin.x, c.origin.y, nullptr);
    skin.Draw(canvas.dc(), rect, BkDrawStateNone);
    ::SetViewportOrgEx(canvas.dc(), 0, 0, nullptr);
    EXPECT_TRUE(probe.Unchanged());
    const auto picture =
        GradationPicture(OnDevice(rect, c.origin), false, 200, RGB(255, 0, 0), RGB(0, 0, 255), kBackground);
    EXPECT_TRUE(PictureIs(canvas, [&](int x, int y) {
      return c.clip && x >= c.clip->right ? skin_test::Exact(kBackground) : picture(x, y);
    }));
  }
}

// What a gradation skin holds, as its picture shows it.
struct GradationState {
  COLORREF from, to;
  int size;
  bool vertical;
};

// A square, so that the direction shows.
::testing::AssertionResult GradationShows(CBkSkinGradation& skin, const GradationState& want) {
  constexpr RECT kSquare = {5, 5, 45, 45};
  DibCanvas canvas(kCanvasWidth, kCanvasHeight, kBackground);
  skin.Draw(canvas.dc(), kSquare, BkDrawStateNone);
  return PictureIs(canvas, GradationPicture(kSquare, want.vertical, want.size, want.from, want.to, kBackground));
}

TEST(CBkSkinGradation, EachAttributeSetsWhatItNames) {
  using Row = skin_test::AttributeRow<GradationState>;
  const Row rows[] = {
      {"from", "00ff00", S_OK, [](GradationState& s) { s.from = RGB(0, 255, 0); }},
      {"to", "zz", S_OK, [](GradationState& s) { s.to = RGB(0, 0, 0); }},
      {"size", "12px", S_OK, [](GradationState& s) { s.size = 12; }},
      {"direction", "vert", S_OK, [](GradationState& s) { s.vertical = true; }},
      {"direction", "Horz", E_FAIL, nullptr},
      {"direction", "HORZ", E_FAIL, nullptr},
      {"direction", "", E_FAIL, nullptr},
      {"direction", "diagonal", E_FAIL, nullptr},
      {"direction", "horz", S_OK, [](GradationState& s) { s.vertical = false; }},
      {"direction", "Vert", E_FAIL, nullptr},
      {"From", "ff0000", E_FAIL, nullptr},
      {"name", "g", E_FAIL, nullptr},
      {"", "", E_FAIL, nullptr},
      {"size", "-5", S_OK, [](GradationState& s) { s.size = -5; }},
  };
  CBkSkinGradation skin;
  Configure(skin, {{"from", "ff0000"}, {"to", "0000ff"}, {"size", "10"}});
  skin_test::ExpectAttributeEffects(skin, GradationState{RGB(255, 0, 0), RGB(0, 0, 255), 10, false}, rows,
                                    &GradationShows);
}

}  // namespace
