// The sheet program on small fixture folders: the picture it writes is
// compared with the layout and with the pixels and attributes of the
// fixtures, pixel by pixel where the sheet draws a state.
#include "skinsheet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "e2e_support.h"
#include "resource/bk_gdiplus.h"
#include "resource/bk_png_pool.h"
#include "resource/bmp_fixture.h"
#include "resource/png_fixture.h"
#include "resource/temp_folder.h"
#include "sheet_canvas.h"
#include "sheet_kit.h"
#include "sheet_layout.h"
#include "sheet_model.h"
#include "sheet_paint.h"
#include "skin/bk_draw.h"
#include "skin/skin_drawing.h"
#include "support/gdi_objects.h"
#include "support/hostile_resources.h"
#include "support/table_rows.h"

using resource::BkPngPool;
using skin::CBkSkinBase;
using skin::FillSolid;

namespace {

using fixture::PositionColor;

constexpr DWORD kRunTimeoutMs = 60000;

// A picture read back from a PNG file; empty when it cannot be decoded.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first

  COLORREF At(int x, int y) const { return fixture::ArgbToColorref(pixels[static_cast<size_t>(y) * width + x]); }
};

Picture ReadPng(const std::string& path) {
  BkPngPool::Instance();  // starts GDI+
  Picture picture;
  const std::wstring wide(path.begin(), path.end());
  Gdiplus::Bitmap bitmap(wide.c_str());
  if (bitmap.GetLastStatus() != Gdiplus::Ok) return picture;
  Gdiplus::Rect all(0, 0, static_cast<INT>(bitmap.GetWidth()), static_cast<INT>(bitmap.GetHeight()));
  Gdiplus::BitmapData data = {};
  if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) return picture;
  picture.width = all.Width;
  picture.height = all.Height;
  for (int y = 0; y < all.Height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(data.Scan0) + y * data.Stride);
    picture.pixels.insert(picture.pixels.end(), row, row + all.Width);
  }
  bitmap.UnlockBits(&data);
  return picture;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

DWORD RunSheetProgram(const std::string& folder, const std::string& out) {
  return e2e::Run(e2e::BuiltProgram("ORVANE_SKINSHEET_EXE"), Quoted(folder) + " " + Quoted(out), kRunTimeoutMs)
      .exitCode;
}

// The sheet as the program predicts it for the folder, from the same
// start-up and model, computed in this process.
struct Prediction {
  skinsheet::SheetModel model;
  skinsheet::SheetLayout layout;
};

Prediction Predict(const std::string& folder) {
  const skinsheet::KitReport kit = skinsheet::LoadKit(folder);
  common::UniqueMemoryDc measure(::CreateCompatibleDC(nullptr));
  Prediction prediction{skinsheet::BuildModel(kit, measure.get()), {}};
  prediction.layout = skinsheet::LayOut(prediction.model);
  return prediction;
}

// The box of the cell `caption` in the row of skin or style `name`.
template <typename Row>
const RECT* FindBox(const std::vector<Row>& rows, const std::vector<skinsheet::RowPlace>& places,
                    const std::string& name, const std::string& caption) {
  for (size_t r = 0; r < places.size(); ++r) {
    if (rows[r].name != name) continue;
    for (size_t c = 0; c < rows[r].cells.size(); ++c)
      if (rows[r].cells[c].caption == caption) return &places[r].cells[c].box;
  }
  return nullptr;
}

// What a pixel must be, within `tolerance` per channel.
struct Want {
  COLORREF color;
  int tolerance;
};
Want Exact(COLORREF color) { return {color, 0}; }
Want Near(COLORREF color) { return {color, 2}; }
// The first pixel of a gradient band: its start colour, within GDI's rounding.
Want RampStart(COLORREF color) { return {color, 1}; }

bool Matches(COLORREF got, const Want& want) {
  return std::abs(GetRValue(got) - GetRValue(want.color)) <= want.tolerance &&
         std::abs(GetGValue(got) - GetGValue(want.color)) <= want.tolerance &&
         std::abs(GetBValue(got) - GetBValue(want.color)) <= want.tolerance;
}

std::string Hex(COLORREF color) {
  char text[16];
  std::snprintf(text, sizeof(text), "%06lX", static_cast<unsigned long>(color));
  return text;
}

// Each channel of `color` over `background` through `alpha`, as the alpha
// mode of the image list blends.
COLORREF Blend(COLORREF color, BYTE alpha, COLORREF background) {
  auto channel = [alpha](int source, int target) { return (source * alpha + target * (255 - alpha)) / 255; };
  return RGB(channel(GetRValue(color), GetRValue(background)), channel(GetGValue(color), GetGValue(background)),
             channel(GetBValue(color), GetBValue(background)));
}

// ---------------------------------------------------------------------------
// The fixture folder: one skin of every class with pixels or colours that
// tell each state apart, a skin whose bitmap is missing, and two styles.

constexpr BYTE kGlassAlpha = 0x80;
constexpr COLORREF kGlassColor = RGB(200, 40, 0);
constexpr COLORREF kFrameFill = RGB(0x10, 0x20, 0x30);
constexpr COLORREF kBoxedBg = RGB(0xD0, 0xE0, 0xF0);
constexpr COLORREF kBoxedHoverBg = RGB(0xF0, 0xD0, 0xE0);
constexpr COLORREF kBoxedText = RGB(0x00, 0x00, 0x80);
constexpr COLORREF kBoxedDisabledText = RGB(0x80, 0x80, 0x80);
constexpr int kBoxedMargin = 5;

struct ButtonState {
  const char* caption;
  COLORREF top;  // the gradient's first row; the background colour when disabled
};
constexpr COLORREF kButtonBg = RGB(0xF0, 0xE0, 0xD0);
constexpr COLORREF kButtonBorder = RGB(0x10, 0x20, 0x30);
constexpr ButtonState kButtonStates[] = {
    {"normal", RGB(255, 0, 0)}, {"hover", RGB(0, 0, 255)}, {"pushed", RGB(255, 0, 255)},
    {"disabled", kButtonBg},    {"wider", RGB(255, 0, 0)}, {"taller", RGB(255, 0, 0)},
};

const char kSkinsXml[] =
    "<skins>"
    "<imglst name='list' src='1' subwidth='8'/>"
    "<imglst name='glass' src='2' mode='alpha'/>"
    "<imgframe name='frame' src='3' left='4' top='4' crbg='102030'/>"
    "<imghorzex name='bar' src='4' subwidth='10' left='3'/>"
    "<button name='btn' bg='F0E0D0' border='102030' bgup='FF0000' bgdown='00FF00' bguphover='0000FF'"
    " bgdownhover='FFFF00' bguppush='FF00FF' bgdownpush='00FFFF'/>"
    "<gradation name='hgrad' from='FF0000' to='0000FF'/>"
    "<gradation name='vgrad' from='00FF00' to='000000' direction='vert' size='10'/>"
    "<png name='pic' src='5' subwidth='6'/>"
    "<imglst name='ghost' src='77'/>"
    "</skins>";

const char kStylesXml[] =
    "<style>"
    "<class name='boxed' crbg='D0E0F0' crbghover='F0D0E0' crtext='000080' crdisabled='808080' margin='5' font='4'/>"
    "<class name='plain'/>"
    "</style>";

void WriteKit(const test::TempFolder& folder) {
  folder.Write("102.xml", "<string><s id='0'>Tahoma</s></string>");
  folder.Write("100.xml", kSkinsXml);
  folder.Write("101.xml", kStylesXml);
  folder.Write("1.bmp", fixture::MakePositionBmp(24, 6));
  folder.Write("2.bmp", fixture::MakeBmp(12, 12, 32, [](int, int) {
                 return static_cast<uint32_t>(kGlassAlpha) << 24 | GetRValue(kGlassColor) << 16 |
                        GetGValue(kGlassColor) << 8 | GetBValue(kGlassColor);
               }));
  folder.Write("3.bmp", fixture::MakePositionBmp(9, 9));
  folder.Write("4.bmp", fixture::MakePositionBmp(40, 5));
  folder.Write("5.png", fixture::MakeStripPng(6, 6));
}

// One run of the program on the fixture folder, shared by the tests that
// read its picture.
class FixtureSheet : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<test::TempFolder>();
    out_ = std::make_unique<test::TempFolder>();
    WriteKit(*folder_);
    exitCode_ = RunSheetProgram(folder_->path(), out_->File("sheet.png"));
    picture_ = std::make_unique<Picture>(ReadPng(out_->File("sheet.png")));
    prediction_ = std::make_unique<Prediction>(Predict(folder_->path()));
  }
  static void TearDownTestSuite() {
    prediction_.reset();
    picture_.reset();
    out_.reset();
    folder_.reset();
  }

  static const RECT* SkinBox(const std::string& name, const std::string& caption) {
    return FindBox(prediction_->model.skins, prediction_->layout.skins, name, caption);
  }
  static const RECT* StyleBox(const std::string& name, const std::string& caption) {
    return FindBox(prediction_->model.styles, prediction_->layout.styles, name, caption);
  }

  // The pixel at (dx, dy) from the box's top-left corner.
  static ::testing::AssertionResult PixelIs(const RECT* box, int dx, int dy, const Want& want) {
    if (!box) return ::testing::AssertionFailure() << "no such cell on the sheet";
    const COLORREF got = picture_->At(box->left + dx, box->top + dy);
    if (Matches(got, want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << dx << "," << dy << ") is " << Hex(got) << ", want "
                                         << Hex(want.color) << " within " << want.tolerance;
  }

  static std::unique_ptr<test::TempFolder> folder_;
  static std::unique_ptr<test::TempFolder> out_;
  static DWORD exitCode_;
  static std::unique_ptr<Picture> picture_;
  static std::unique_ptr<Prediction> prediction_;
};

std::unique_ptr<test::TempFolder> FixtureSheet::folder_;
std::unique_ptr<test::TempFolder> FixtureSheet::out_;
DWORD FixtureSheet::exitCode_ = 0;
std::unique_ptr<Picture> FixtureSheet::picture_;
std::unique_ptr<Prediction> FixtureSheet::prediction_;

TEST_F(FixtureSheet, HasTheSizeTheLayoutPredicts) {
  EXPECT_EQ(exitCode_, 0u);
  ASSERT_FALSE(picture_->pixels.empty());
  EXPECT_EQ(picture_->width, prediction_->layout.size.cx);
  EXPECT_EQ(picture_->height, prediction_->layout.size.cy);
  EXPECT_EQ(prediction_->model.skins.size(), 9u);
  EXPECT_EQ(prediction_->model.styles.size(), 3u);  // with the default style
  EXPECT_TRUE(prediction_->model.notes.empty());
}

// Every cell lies on the sheet and clear of every other cell, so each skin
// can be drawn clipped to its own box.
TEST_F(FixtureSheet, CellsLieOnTheSheetApart) {
  std::vector<RECT> boxes;
  for (const auto* places : {&prediction_->layout.skins, &prediction_->layout.styles})
    for (const auto& row : *places)
      for (const auto& cell : row.cells) boxes.push_back(cell.box);
  const RECT sheet = {0, 0, prediction_->layout.size.cx, prediction_->layout.size.cy};
  for (size_t i = 0; i < boxes.size(); ++i) {
    RECT inside = {};
    EXPECT_TRUE(::IntersectRect(&inside, &boxes[i], &sheet) && ::EqualRect(&inside, &boxes[i])) << "box " << i;
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      RECT overlap = {};
      EXPECT_FALSE(::IntersectRect(&overlap, &boxes[i], &boxes[j])) << "boxes " << i << " and " << j;
    }
  }
}

struct PixelCase {
  const char* skin;
  const char* cell;
  int dx, dy;
  Want want;
};

TEST_F(FixtureSheet, EachStateShowsTheFixturesPixels) {
  const COLORREF frameFill = kFrameFill;
  const std::vector<PixelCase> cases = {
      // Image list: sub-image i is columns 8i..8i+7 of the position bitmap.
      {"list", "image 0", 0, 0, Exact(PositionColor(0, 0))},
      {"list", "image 1", 3, 2, Exact(PositionColor(11, 2))},
      {"list", "image 2", 7, 5, Exact(PositionColor(23, 5))},
      // Alpha image list over the checkerboard, on a light and a dark square.
      {"glass", "whole", 1, 1, Exact(Blend(kGlassColor, kGlassAlpha, skinsheet::CheckerColor(1, 1)))},
      {"glass", "whole", 7, 1, Exact(Blend(kGlassColor, kGlassAlpha, skinsheet::CheckerColor(7, 1)))},
      // Frame of a 9 x 9 bitmap, borders 4: corners unscaled, edges from
      // column and row 4, the middle filled.
      {"frame", "natural", 0, 0, Exact(PositionColor(0, 0))},
      {"frame", "natural", 8, 8, Exact(PositionColor(8, 8))},
      {"frame", "wider", 128, 8, Exact(PositionColor(8, 8))},
      {"frame", "wider", 60, 0, Exact(PositionColor(4, 0))},
      {"frame", "wider", 60, 4, Exact(frameFill)},
      {"frame", "taller", 0, 30, Exact(PositionColor(0, 4))},
      {"frame", "taller", 4, 30, Exact(frameFill)},
      {"frame", "taller", 8, 48, Exact(PositionColor(8, 8))},
      // Horizontal extend of four 10-wide images, left end 3: each state's
      // left end, stretched column and right end.
      {"bar", "normal", 0, 0, Exact(PositionColor(0, 0))},
      {"bar", "normal", 20, 2, Exact(PositionColor(3, 2))},
      {"bar", "hover", 0, 1, Exact(PositionColor(10, 1))},
      {"bar", "hover", 39, 1, Exact(PositionColor(19, 1))},
      {"bar", "pushed", 20, 4, Exact(PositionColor(23, 4))},
      {"bar", "disabled", 39, 0, Exact(PositionColor(39, 0))},
      {"bar", "wider", 159, 3, Exact(PositionColor(9, 3))},
      {"bar", "wider", 80, 3, Exact(PositionColor(3, 3))},
      // Gradations: the band's first pixel is the start colour, the
      // vertical band of 10 rows ends in the end colour below it.
      {"hgrad", "whole", 0, 10, RampStart(RGB(255, 0, 0))},
      {"hgrad", "wider", 0, 10, RampStart(RGB(255, 0, 0))},
      {"hgrad", "taller", 0, 50, RampStart(RGB(255, 0, 0))},
      {"vgrad", "whole", 30, 0, RampStart(RGB(0, 255, 0))},
      {"vgrad", "whole", 30, 20, Exact(RGB(0, 0, 0))},
      {"vgrad", "taller", 30, 60, Exact(RGB(0, 0, 0))},
      // PNG strip of three 6-wide frames; the bottom row half transparent
      // over the checkerboard.
      {"pic", "frame 0", 2, 2, Exact(fixture::ArgbToColorref(fixture::kStripColors[0]))},
      {"pic", "frame 1", 2, 2, Exact(fixture::ArgbToColorref(fixture::kStripColors[1]))},
      {"pic", "frame 2", 5, 0, Exact(fixture::ArgbToColorref(fixture::kStripColors[2]))},
      {"pic", "frame 1", 2, 5,
       Near(Blend(fixture::ArgbToColorref(fixture::kStripColors[1]), fixture::kStripEdgeAlpha,
                  skinsheet::CheckerColor(2, 5)))},
      // The skin whose bitmap did not load: an outlined box.
      {"ghost", "no image", 0, 0, Exact(skinsheet::kMissingOutlineColor)},
      {"ghost", "no image", 119, 31, Exact(skinsheet::kMissingOutlineColor)},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(std::string(c.skin) + " " + c.cell);
    EXPECT_TRUE(PixelIs(SkinBox(c.skin, c.cell), c.dx, c.dy, c.want));
  }
}

// Border, the ring of the background colour, then the gradient's first row
// in the state's top colour.
TEST_F(FixtureSheet, ButtonStatesShowTheirColours) {
  for (const ButtonState& state : kButtonStates) {
    SCOPED_TRACE(state.caption);
    const RECT* box = SkinBox("btn", state.caption);
    EXPECT_TRUE(PixelIs(box, 0, 0, Exact(kButtonBorder)));
    EXPECT_TRUE(PixelIs(box, 1, 1, Exact(kButtonBg)));
    EXPECT_TRUE(PixelIs(box, 10, 2, RampStart(state.top)));
  }
}

bool HasPixel(const Picture& picture, const RECT& area, COLORREF color) {
  for (LONG y = area.top; y < area.bottom; ++y)
    for (LONG x = area.left; x < area.right; ++x)
      if (picture.At(x, y) == color) return true;
  return false;
}

struct StyleCase {
  const char* style;
  const char* cell;
  COLORREF background;
  COLORREF text;
  bool guides;
};

// The element's background, its sample text in the state's colour inside
// the margins, and guides on the margins.
TEST_F(FixtureSheet, StylesShowTheirColoursAndMargins) {
  const StyleCase cases[] = {
      {"boxed", "plain", kBoxedBg, kBoxedText, true},
      {"boxed", "hover", kBoxedHoverBg, kBoxedText, true},
      {"boxed", "disabled", kBoxedBg, kBoxedDisabledText, true},
      {"plain", "plain", skinsheet::kSheetColor, RGB(0, 0, 0), false},
      {"plain", "disabled", skinsheet::kSheetColor, RGB(0xCC, 0xCC, 0xCC), false},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(std::string(c.style) + " " + c.cell);
    const RECT* box = StyleBox(c.style, c.cell);
    ASSERT_TRUE(box);
    EXPECT_TRUE(PixelIs(box, 2, 2, Exact(c.background)));
    EXPECT_TRUE(PixelIs(box, 0, 0, Exact(skinsheet::kCellOutlineColor)));
    const int margin = c.guides ? kBoxedMargin : 0;
    const RECT text = {box->left + margin + 1, box->top + margin + 1, box->right - margin - 1,
                       box->bottom - margin - 1};
    EXPECT_TRUE(HasPixel(*picture_, text, c.text)) << "no pixel of " << Hex(c.text);
    if (!c.guides) continue;
    EXPECT_TRUE(PixelIs(box, kBoxedMargin, 2, Exact(skinsheet::kGuideColor)));
    EXPECT_TRUE(PixelIs(box, 2, kBoxedMargin, Exact(skinsheet::kGuideColor)));
    EXPECT_TRUE(PixelIs(box, box->right - box->left - 1 - kBoxedMargin, 2, Exact(skinsheet::kGuideColor)));
  }
}

// A folder of many large skins makes a sheet of bounded height: the rows
// that would go past it are counted on a last line instead.
TEST(LayOut, CountsTheRowsThatDoNotFit) {
  skinsheet::SheetModel model;
  const skinsheet::SheetCell big{"whole", {skinsheet::kMaxCellExtent, skinsheet::kMaxCellExtent}, 0};
  for (int i = 0; i < 100; ++i)
    model.skins.push_back(skinsheet::SkinRow{std::to_string(i), "", nullptr, false, false, {big, big}});
  model.styles.push_back(skinsheet::StyleRow{"s", "", nullptr, {big}});
  const skinsheet::SheetLayout layout = skinsheet::LayOut(model);
  EXPECT_LE(layout.size.cy, skinsheet::kMaxSheetHeight + 4 * skinsheet::kLineHeight);
  EXPECT_GT(layout.skins.size(), 0u);
  EXPECT_TRUE(layout.styles.empty());
  EXPECT_EQ(layout.skins.size() + layout.leftOut, 101u);
  EXPECT_LT(layout.leftOutLine.top, layout.leftOutLine.bottom);
  EXPECT_LE(layout.leftOutLine.bottom, layout.size.cy);
}

// A skin that paints well past its rectangle on every side.
constexpr COLORREF kSpillColor = RGB(0x3C, 0x5A, 0x78);
class SpillingSkin : public CBkSkinBase {
 public:
  BOOL IsClass(const char*) const override { return FALSE; }
  const char* GetObjectClass() const override { return "spill"; }
  void Draw(HDC dc, RECT rect, DWORD) override {
    ::InflateRect(&rect, 20, 20);
    FillSolid(dc, rect, kSpillColor);
  }
};

TEST(PaintSheet, KeepsEachSkinInItsBoxAndGivesTheDcBack) {
  SpillingSkin skin;
  skinsheet::SheetModel model;
  model.skins.push_back(skinsheet::SkinRow{"spill", "", &skin, false, false, {{"a", {20, 10}, 0}, {"b", {30, 5}, 0}}});
  const skinsheet::SheetLayout layout = skinsheet::LayOut(model);
  skinsheet::SheetCanvas canvas(layout.size, skinsheet::kSheetColor);
  ASSERT_TRUE(canvas.ok());
  const RECT whole = {0, 0, layout.size.cx, layout.size.cy};
  skin_test::DcProbe probe(canvas.dc(), &whole);
  skinsheet::PaintSheet(canvas.dc(), model, layout);
  EXPECT_TRUE(probe.Unchanged());

  ::GdiFlush();
  const DWORD spill = (GetRValue(kSpillColor) << 16) | (GetGValue(kSpillColor) << 8) | GetBValue(kSpillColor);
  int wrong = 0;
  for (LONG y = 0; y < layout.size.cy; ++y) {
    for (LONG x = 0; x < layout.size.cx; ++x) {
      const bool inBox = skin_test::Inside(layout.skins[0].cells[0].box, x, y) ||
                         skin_test::Inside(layout.skins[0].cells[1].box, x, y);
      const bool spilt = (canvas.bits()[y * layout.size.cx + x] & 0xFFFFFF) == spill;
      if (inBox != spilt && ++wrong <= 5) ADD_FAILURE() << "(" << x << "," << y << ")";
    }
  }
  EXPECT_EQ(wrong, 0);
}

// ---------------------------------------------------------------------------
// Bad input.

bool HasReddishPixel(const Picture& picture, const RECT& line) {
  for (LONG y = line.top; y < line.bottom; ++y)
    for (LONG x = line.left; x < line.right; ++x) {
      const COLORREF c = picture.At(x, y);
      if (GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100) return true;
    }
  return false;
}

struct MalformedCase {
  const char* what;
  std::vector<std::pair<const char*, std::string>> files;
  std::vector<std::string> notes;  // how each note begins
};

std::vector<MalformedCase> MalformedCases() {
  return {
      {"three problems",
       {{"100.xml", "<skins><button name='btn' bg='F0F0F0'"}, {"101.xml", "<skins><class name='a'/></skins>"}},
       {"102.xml: not found", "100.xml: not well-formed", "101.xml: the root element is not <style>, nothing loaded"}},
      // Far deeper than a recursive parser's stack allows.
      {"skins nested 200000 deep",
       {{"100.xml", fixture::NestedXml("skins", 200000)}},
       {"102.xml: not found", "100.xml: nested too deeply", "101.xml: not found"}},
  };
}

class MalformedFolder : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedFolder, GivesASheetWithOneErrorLinePerProblem) {
  const MalformedCase& c = GetParam();
  test::TempFolder folder;
  test::TempFolder out;
  for (const auto& file : c.files) folder.Write(file.first, file.second);
  EXPECT_EQ(RunSheetProgram(folder.path(), out.File("sheet.png")), 0u);

  const Prediction prediction = Predict(folder.path());
  ASSERT_EQ(prediction.model.notes.size(), c.notes.size());
  const Picture picture = ReadPng(out.File("sheet.png"));
  ASSERT_FALSE(picture.pixels.empty());
  EXPECT_EQ(picture.width, prediction.layout.size.cx);
  EXPECT_EQ(picture.height, prediction.layout.size.cy);
  for (size_t i = 0; i < c.notes.size(); ++i) {
    SCOPED_TRACE(c.notes[i]);
    EXPECT_EQ(prediction.model.notes[i].compare(0, c.notes[i].size(), c.notes[i]), 0) << prediction.model.notes[i];
    EXPECT_TRUE(HasReddishPixel(picture, prediction.layout.notes[i]));
  }
}

INSTANTIATE_TEST_SUITE_P(, MalformedFolder, ::testing::ValuesIn(MalformedCases()), test::RowName());

// Elements the skin pool passes over without a word get a line each.
TEST(MalformedFolderNotes, NamesTheSkinsThePoolSkipped) {
  test::TempFolder folder;
  folder.Write("100.xml", "<skins><imglst src='1'/><Button name='b'/><button name='c'/></skins>");
  const skinsheet::KitReport kit = skinsheet::LoadKit(folder.path());
  const std::vector<std::string> want = {
      "102.xml: not found",
      "100.xml: <imglst> without a name, skipped",
      "100.xml: <Button> \"b\": no skin class has this tag, skipped",
      "101.xml: not found",
  };
  EXPECT_EQ(kit.notes, want);
}

struct BadArgumentCase {
  const char* what;
  bool folderExists;
  const char* out;  // within the scratch folder
};

TEST(BadArguments, EndWithExitCode2AndNoPicture) {
  const BadArgumentCase cases[] = {
      {"missing folder", false, "sheet.png"},
      {"output in a missing folder", true, "no such folder\\sheet.png"},
      {"output is a folder", true, "."},
  };
  for (const BadArgumentCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder folder;
    test::TempFolder out;
    const std::string res = c.folderExists ? folder.path() : folder.File("missing");
    const std::string sheet = out.File(c.out);
    EXPECT_EQ(RunSheetProgram(res, sheet), 2u);
    EXPECT_FALSE(e2e::Exists(out.File("sheet.png")));
    std::string message;
    EXPECT_EQ(skinsheet::MakeSheet(res, sheet, message), skinsheet::kExitBadArguments);
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_NE(message.find(c.folderExists ? sheet : res), std::string::npos) << message;
  }
}

// ---------------------------------------------------------------------------
// GDI objects.

// The pools keep the fonts, bitmaps and images the first run loads; the
// runs after it must leave the count as they found it.
TEST(GdiObjects, NoneLeftBehindByARun) {
  test::TempFolder folder;
  test::TempFolder out;
  WriteKit(folder);
  int run = 0;
  test::ExpectNoGdiLeak(
      [&] {
        std::string message;
        const std::string sheet = out.File("sheet" + std::to_string(++run) + ".png");
        EXPECT_EQ(skinsheet::MakeSheet(folder.path(), sheet, message), 0) << message;
      },
      1);
}

}  // namespace
