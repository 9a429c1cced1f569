#include "skin/bk_skin_gradation.h"

#include <gtest/gtest.h>

#include "skin_drawing.h"
#include "support/table_rows.h"

using skin::CBkSkinGradation;

namespace skin_test {
namespace {

constexpr int kCanvasWidth = 60;
constexpr int kCanvasHeight = 110;
constexpr RECT kWholeCanvas = {0, 0, kCanvasWidth, kCanvasHeight};
constexpr RECT kWide = {5, 5, 45, 25};
constexpr RECT kTall = {5, 5, 45, 105};
constexpr RECT kTallMoved = {5, 0, 45, 90};
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr bool kHorz = false;
constexpr bool kVert = true;

// What a gradation skin shows: its colours, its axis, and the length of its
// band (0 or less: the whole rectangle).
struct Band {
  COLORREF from, to;
  bool vertical;
  int size;
};

constexpr Band kLongRedBlue = {kRed, kBlue, kVert, 150};
constexpr Band kLongGrey = {RGB(0, 0, 0), RGB(200, 200, 200), kHorz, 200};

// The picture of the band on `rect`, given in device coordinates.
std::function<Expected(int, int)> BandPicture(const RECT& rect, const Band& band) {
  return GradationPicture(rect, band.vertical, band.size, band.from, band.to, kBackground);
}

// The rectangle in device coordinates.
RECT OnDevice(RECT rect, POINT origin) {
  ::OffsetRect(&rect, origin.x, origin.y);
  return rect;
}

struct DrawCase {
  const char* what;
  const char* attributes;
  RECT rect;
  Band want;
  POINT origin = {0, 0};  // the DC's viewport origin: logical (0, 0) lands there
};

// A control drawn inside its parent has its origin moved: the band is cut
// at the rectangle's edge where the origin puts it, not at its logical
// coordinates.
const DrawCase kDrawCases[] = {
    {"horizontal, whole rectangle", "from=ff0000 to=0000ff", kWide, {kRed, kBlue, kHorz, 0}},
    {"vertical, whole rectangle", "from=00ff00 to=400080 direction=vert", kTall, {0x00ff00, 0x800040, kVert, 0}},
    {"vertical band of 10", "from=ff0000 to=0000ff direction=vert size=10", kTall, {kRed, kBlue, kVert, 10}},
    {"horizontal band of 10", "from=ffffff to=000000 size=10", kWide, {0xffffff, 0, kHorz, 10}},
    {"negative size spans the rectangle", "from=ff0000 to=0000ff size=-5", kWide, {kRed, kBlue, kHorz, 0}},
    {"long horizontal band is cut", "from=ff0000 to=0000ff direction=horz size=80", kWide, {kRed, kBlue, kHorz, 80}},
    {"long vertical band is cut", "from=ff0000 to=0000ff direction=vert size=150", kTall, kLongRedBlue},
    // Both colours all bits set: every gradient channel is 0xFF00.
    {"defaults", "", kWide, {0xffffff, 0xffffff, kHorz, 0}},
    {"direction Horz declined", "from=ff0000 to=0000ff direction=vert direction=Horz", kTall, {kRed, kBlue, kVert, 0}},
    {"horizontal, origin moved", "from=ff0000 to=0000ff", {0, 5, 45, 25}, {kRed, kBlue, kHorz, 0}, {12, 0}},
    {"long horz band, origin moved", "from=000000 to=c8c8c8 size=200", {-10, 2, 30, 22}, kLongGrey, {20, 3}},
    {"vert, origin moved", "from=ff0000 to=0000ff direction=vert size=150", kTallMoved, kLongRedBlue, {-4, 15}},
};

class GradationDraw : public ::testing::TestWithParam<DrawCase> {};

TEST_P(GradationDraw, DrawsTheBandAndTheEndColour) {
  const DrawCase& c = GetParam();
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
  EXPECT_TRUE(PictureIs(canvas, BandPicture(OnDevice(c.rect, c.origin), c.want)));
}

INSTANTIATE_TEST_SUITE_P(, GradationDraw, ::testing::ValuesIn(kDrawCases), test::RowName());

// A rectangle inverted along the gradient's axis gets no band: every pixel
// is either untouched or the end colour.
struct InvertedCase {
  const char* what;  // the direction
  RECT rect;
};

class GradationInverted : public ::testing::TestWithParam<InvertedCase> {};

TEST_P(GradationInverted, DrawsNoBand) {
  const InvertedCase& c = GetParam();
  DibCanvas canvas(kCanvasWidth, kCanvasHeight, kBackground);
  CBkSkinGradation skin;
  Configure(skin, std::string("from=ff0000 to=0000ff direction=") + c.what);
  DcProbe probe(canvas.dc(), &kWholeCanvas);
  skin.Draw(canvas.dc(), c.rect, BkDrawStateNone);
  EXPECT_TRUE(probe.Unchanged());
  EXPECT_TRUE(
      PictureIs(canvas, [&canvas](int x, int y) { return Exact(canvas.Pixel(x, y) == kBlue ? kBlue : kBackground); }));
}

const InvertedCase kInvertedCases[] = {{"horz", {45, 5, 5, 25}}, {"vert", {5, 105, 45, 5}}};
INSTANTIATE_TEST_SUITE_P(, GradationInverted, ::testing::ValuesIn(kInvertedCases), test::RowName());

// The band is cut by the caller's clip region as well as by the rectangle,
// and the DC gets its clip region (or its lack of one) back. The clip
// region is in device coordinates, whatever the origin.
struct ClipCase {
  const char* what;
  bool clipped;  // to the left part of the canvas, x below kClipRight
  POINT origin;
};
constexpr int kClipRight = 25;

class GradationClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(GradationClip, KeepsTheCallersClipRegion) {
  const ClipCase& c = GetParam();
  const RECT leftPart = {0, 0, kClipRight, kCanvasHeight};
  DibCanvas canvas(kCanvasWidth, kCanvasHeight, kBackground);
  CBkSkinGradation skin;
  Configure(skin, "from=ff0000 to=0000ff size=200");
  DcProbe probe(canvas.dc(), c.clipped ? &leftPart : nullptr);
  ::SetViewportOrgEx(canvas.dc(), c.origin.x, c.origin.y, nullptr);
  skin.Draw(canvas.dc(), kWide, BkDrawStateNone);
  ::SetViewportOrgEx(canvas.dc(), 0, 0, nullptr);
  EXPECT_TRUE(probe.Unchanged());
  const auto picture = BandPicture(OnDevice(kWide, c.origin), {kRed, kBlue, kHorz, 200});
  EXPECT_TRUE(PictureIs(
      canvas, [&](int x, int y) { return c.clipped && x >= kClipRight ? Exact(kBackground) : picture(x, y); }));
}

const ClipCase kClipCases[] = {
    {"left part clipped", true, {0, 0}},
    {"no clip region", false, {0, 0}},
    {"left part clipped, origin moved", true, {9, 4}},
    {"no clip region, origin moved", false, {9, 4}},
};
INSTANTIATE_TEST_SUITE_P(, GradationClip, ::testing::ValuesIn(kClipCases), test::RowName());

// A square, so that the direction shows.
::testing::AssertionResult GradationShows(CBkSkinGradation& skin, const Band& want) {
  constexpr RECT kSquare = {5, 5, 45, 45};
  DibCanvas canvas(kCanvasWidth, kCanvasHeight, kBackground);
  skin.Draw(canvas.dc(), kSquare, BkDrawStateNone);
  return PictureIs(canvas, BandPicture(kSquare, want));
}

// The rows act one after the other on one skin: each shows its effect on
// what the rows before it made.
TEST(CBkSkinGradation, EachAttributeSetsWhatItNames) {
  using Row = AttributeRow<Band>;
  const Row rows[] = {
      {"from", "00ff00", S_OK, [](Band& s) { s.from = RGB(0, 255, 0); }},
      {"to", "zz", S_OK, [](Band& s) { s.to = RGB(0, 0, 0); }},
      {"size", "12px", S_OK, [](Band& s) { s.size = 12; }},
      {"direction", "vert", S_OK, [](Band& s) { s.vertical = true; }},
      {"direction", "Horz", E_FAIL, nullptr},
      {"direction", "HORZ", E_FAIL, nullptr},
      {"direction", "", E_FAIL, nullptr},
      {"direction", "diagonal", E_FAIL, nullptr},
      {"direction", "horz", S_OK, [](Band& s) { s.vertical = false; }},
      {"direction", "Vert", E_FAIL, nullptr},
      {"From", "ff0000", E_FAIL, nullptr},
      {"name", "g", E_FAIL, nullptr},
      {"", "", E_FAIL, nullptr},
      {"size", "-5", S_OK, [](Band& s) { s.size = -5; }},
  };
  CBkSkinGradation skin;
  Configure(skin, "from=ff0000 to=0000ff size=10");
  ExpectAttributeEffects(skin, Band{kRed, kBlue, kHorz, 10}, rows, &GradationShows);
}

}  // namespace
}  // namespace skin_test
