/*
 * Takes CBkPngSkin from an XML element to pixels on a canvas and checks what it draws, reports and
 * allocates. A test usually writes a PNG strip of three frames into a temporary resource folder,
 * loads a skin whose src is that file's number, then draws or queries it. The file has to be there
 * before the load that first asks for its id, since the skin fetches its image from the pool at
 * that moment. Expected pictures are computed per pixel from the same strip pattern, blended over
 * the canvas colour. The last test swaps two GDI+ imports for recorders and compares what Draw
 * creates with what it deletes.
 */
#include "skin/bk_png_skin.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "resource/bk_gdiplus.h"
#include "resource/bk_png_pool.h"
#include "resource/png_fixture.h"
#include "resource/temp_res_folder.h"
#include "skin/bk_skin_factory.h"
#include "skin_drawing.h"
#include "support/import_patch.h"
#include "tinyxml.h"

using resource::BkPngPool;
using skin::BkDrawStateNone;
using skin::CBkPngSkin;
using skin::CBkSkinBase;
using skin::CreateSkinByTag;

// The PNG pool lives for the whole test program and keeps every image it
// decoded, so every case uses image ids of its own.

namespace {

using skin_test::DcProbe;
using skin_test::DibCanvas;
using skin_test::Expected;
using skin_test::PictureIs;

// Three different channel values, so a picture with red and blue exchanged cannot match.
constexpr COLORREF kBackground = RGB(0x12, 0x34, 0x56);
// The strip fixture puts three frames side by side, so these sizes give an image of 60 by 10
// pixels.
constexpr int kFrameWidth = 20;
constexpr int kStripHeight = 10;

std::string PngName(int id) { return std::to_string(id) + ".png"; }

// A skin configured from one element, as the skin pool does it.
std::unique_ptr<CBkPngSkin> LoadSkin(const std::string& xml) {
  // EXPECT is used here because the ASSERT macros return without a value and do not compile in a
  // function that returns one. The document dies at the return while the skin lives on, so the
  // skin must not depend on its elements.
  TiXmlDocument document;
  document.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
  EXPECT_FALSE(document.Error()) << xml;
  std::unique_ptr<CBkPngSkin> skin = CBkPngSkin::CheckAndNew("png");
  EXPECT_TRUE(skin->Load(document.RootElement()));
  return skin;
}

// A subwidth of 0 makes the whole strip one image; any other value is the width of a frame.
std::string SkinXml(int src, int subwidth) {
  return "<png name='p' src='" + std::to_string(src) + "' subwidth='" + std::to_string(subwidth) + "'/>";
}

// A strip pixel as drawn over the background: the opaque rows exactly, the
// half transparent bottom row blended, within rounding.
Expected OverBackground(uint32_t argb) {
  const int alpha = static_cast<int>(argb >> 24);
  // Adding 127 rounds to the nearest value. For src 255 over dst 18 at alpha 128 the sum is 32640
  // + 2286 + 127 = 35053, and dividing by 255 gives 137. At alpha 255 the result is src itself.
  const auto blend = [alpha](int src, int dst) { return (src * alpha + dst * (255 - alpha) + 127) / 255; };
  const COLORREF color =
      RGB(blend((argb >> 16) & 0xFF, GetRValue(kBackground)), blend((argb >> 8) & 0xFF, GetGValue(kBackground)),
          blend(argb & 0xFF, GetBValue(kBackground)));
  // The second member is the tolerance switch of Expected: true lets each channel be off by one,
  // which a blended pixel needs and an opaque one must not get.
  return {color, alpha != 0xFF};
}

TEST(CBkPngSkin, IsMadeForItsTagOnly) {
  std::unique_ptr<CBkSkinBase> skin = CreateSkinByTag("png");
  ASSERT_TRUE(skin);
  EXPECT_STREQ(skin->GetObjectClass(), "png");
  EXPECT_TRUE(skin->IsClass("png"));
  EXPECT_FALSE(skin->IsClass("PNG"));
  // Tags match by case and as whole words, and an unknown tag gives a null skin.
  EXPECT_FALSE(CreateSkinByTag("PNG"));
  EXPECT_FALSE(CreateSkinByTag("pngs"));
}

// The image, or the frame the state names, lands at the rectangle's top-left
// corner at its natural size, whatever the rectangle's extent.
TEST(CBkPngSkin, DrawsTheFrameAtTheTopLeftAtNaturalSize) {
  struct Case {
    const char* what;
    int subwidth;
    DWORD state;
    RECT rect;
    // Number of strip columns expected on the canvas, starting at column source_left; 0 means the
    // canvas stays untouched.
    int drawn_width;
    int source_left;
  };
  constexpr int kStripWidth = 3 * kFrameWidth;
  // A frame starts at state * subwidth. For 25 and 2 that is column 50, which leaves 10 of 60
  // columns; for 20 and 3 it is 60, just past the end. 214748365 * 20 is 4294967300, which wraps
  // to 4 in 32 bits, so an unchecked product would draw from column 4 instead of nothing.
  constexpr Case kCases[] = {
      {"whole strip, rectangle smaller than the image", 0, BkDrawStateNone, {5, 7, 15, 12}, kStripWidth, 0},
      {"whole strip, state not read", 0, 1, {30, 20, 100, 40}, kStripWidth, 0},
      {"frame 0", kFrameWidth, 0, {3, 4, 90, 39}, kFrameWidth, 0},
      {"frame 1", kFrameWidth, 1, {3, 4, 90, 39}, kFrameWidth, kFrameWidth},
      {"frame 2, rectangle smaller than the frame", kFrameWidth, 2, {40, 25, 45, 27}, kFrameWidth, 2 * kFrameWidth},
      // Only the columns the image has are drawn.
      {"frame 2 of 25 leaves the strip after 10 columns", 25, 2, {3, 4, 90, 39}, 10, 50},
      {"frame 3 lies past the strip", kFrameWidth, 3, {3, 4, 90, 39}, 0, 0},
      {"frame whose column leaves the int range", kFrameWidth, 214748365, {3, 4, 90, 39}, 0, 0},
      {"no state with frames: frame -1", kFrameWidth, BkDrawStateNone, {3, 4, 90, 39}, 0, 0},
  };
  constexpr int kId = 4801;
  fixture::TempResFolder folder;
  ASSERT_TRUE(folder.Write(PngName(kId), fixture::MakeStripPng(kFrameWidth, kStripHeight)));

  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<CBkPngSkin> skin = LoadSkin(SkinXml(kId, c.subwidth));
    ASSERT_NE(skin->GetImage(), nullptr);
    DibCanvas canvas(100, 40, kBackground);
    ASSERT_TRUE(canvas.ok());
    // Declared after the canvas so that it is destroyed first, while the DC it restores still
    // exists.
    DcProbe probe(canvas.dc(), nullptr);

    skin->Draw(canvas.dc(), c.rect, c.state);

    EXPECT_TRUE(probe.Unchanged());
    // The size comes from the image and not from the case's rectangle: the first case passes 10 by
    // 5 pixels and still expects 60 by 10.
    const RECT drawn = {c.rect.left, c.rect.top, c.rect.left + c.drawn_width, c.rect.top + kStripHeight};
    EXPECT_TRUE(PictureIs(canvas, [&](int x, int y) {
      if (!skin_test::Inside(drawn, x, y)) return skin_test::Exact(kBackground);
      return OverBackground(
          fixture::StripPixel(kFrameWidth, kStripHeight, c.source_left + x - drawn.left, y - drawn.top));
    }));
  }
}

// Without an image, or with one GDI+ cannot decode, nothing is drawn and the
// size is empty; statelessness follows the frame width alone.
TEST(CBkPngSkin, SizeAndStatesFollowImageAndFrameWidth) {
  struct Case {
    const char* what;
    int id;
    // No value means that no file is written, while an empty string writes a file of zero bytes.
    std::optional<std::string> file;  // of <id>.png
    int subwidth;
    bool has_image;
    SIZE size;
    BOOL stateless;
  };
  const std::string strip = fixture::MakeStripPng(kFrameWidth, kStripHeight);
  // Each row that writes a file has its own id, even where the bytes are equal; with a shared one
  // the pool would answer with the image of an earlier row. Bytes that are no image still give an
  // image object, but one of size 0 by 0.
  const Case cases[] = {
      {"no src", 0, std::nullopt, 0, false, {0, 0}, TRUE},
      {"no src, frames", 0, std::nullopt, kFrameWidth, false, {0, 0}, FALSE},
      {"no file", 4802, std::nullopt, 0, false, {0, 0}, TRUE},
      {"zero-byte file", 4803, std::string(), 0, false, {0, 0}, TRUE},
      {"bytes of no image", 4804, std::string("not an image at all"), 0, true, {0, 0}, TRUE},
      {"whole strip", 4805, strip, 0, true, {3 * kFrameWidth, kStripHeight}, TRUE},
      {"frames", 4806, strip, kFrameWidth, true, {kFrameWidth, kStripHeight}, FALSE},
      {"negative frame width", 4807, strip, -5, true, {-5, kStripHeight}, FALSE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::TempResFolder folder;
    if (c.file) {
      ASSERT_TRUE(folder.Write(PngName(c.id), *c.file));
    }
    // Id 0 leaves the src attribute out altogether instead of writing src='0'.
    const std::unique_ptr<CBkPngSkin> skin =
        LoadSkin(c.id ? SkinXml(c.id, c.subwidth) : "<png subwidth='" + std::to_string(c.subwidth) + "'/>");

    EXPECT_EQ(skin->GetImage() != nullptr, c.has_image);
    const SIZE size = skin->GetSkinSize();
    EXPECT_EQ(size.cx, c.size.cx);
    EXPECT_EQ(size.cy, c.size.cy);
    EXPECT_EQ(skin->IsStateless(), c.stateless);
    // The height decides, because the width is -5 in a row whose image did decode.
    if (c.size.cy > 0) continue;  // a decoded image; its picture is checked above

    DibCanvas canvas(40, 20, kBackground);
    skin->Draw(canvas.dc(), RECT{0, 0, 40, 20}, 0);
    EXPECT_TRUE(PictureIs(canvas, [](int, int) { return skin_test::Exact(kBackground); }));
  }
}

TEST(CBkPngSkin, SkinsOfOneSrcShareThePoolsImage) {
  constexpr int kId = 4808;
  fixture::TempResFolder folder;
  ASSERT_TRUE(folder.Write(PngName(kId), fixture::MakeStripPng(4, 4)));
  const std::unique_ptr<CBkPngSkin> first = LoadSkin(SkinXml(kId, 0));
  ASSERT_TRUE(folder.Remove(PngName(kId)));  // the file is read once
  // Another frame width on purpose: it belongs to the skin and must not lead to a second image in
  // the pool.
  const std::unique_ptr<CBkPngSkin> second = LoadSkin(SkinXml(kId, 4));

  ASSERT_NE(first->GetImage(), nullptr);
  EXPECT_EQ(second->GetImage(), first->GetImage());
  EXPECT_EQ(BkPngPool::Instance()->GetImage(kId), first->GetImage());
}

// "src" only stores the id: the image follows at the next Load.
TEST(CBkPngSkin, TakesSrcAndSubwidthAndFetchesTheImageOnLoad) {
  struct AttributeCase {
    const char* name;
    HRESULT result;
  };
  // SkinXml writes a name as well, and LoadSkin expects success, so an attribute declined with
  // E_FAIL must not fail the whole load.
  constexpr AttributeCase kAttributes[] = {{"src", S_OK}, {"subwidth", S_OK}, {"name", E_FAIL}, {"Src", E_FAIL}};
  CBkPngSkin fresh;
  for (const auto& a : kAttributes) {
    SCOPED_TRACE(a.name);
    EXPECT_EQ(fresh.SetAttribute(a.name, "0"), a.result);
  }

  // Frame widths 2 and 3 make strips 6 and 9 pixels wide, so the reported width tells which image
  // the skin holds.
  constexpr int kFirst = 4809;
  constexpr int kSecond = 4810;
  fixture::TempResFolder folder;
  ASSERT_TRUE(folder.Write(PngName(kFirst), fixture::MakeStripPng(2, 2)));
  ASSERT_TRUE(folder.Write(PngName(kSecond), fixture::MakeStripPng(3, 3)));
  const std::unique_ptr<CBkPngSkin> skin = LoadSkin(SkinXml(kFirst, 0));
  Gdiplus::Image* const first = skin->GetImage();
  ASSERT_NE(first, nullptr);

  skin->SetAttribute("src", std::to_string(kSecond));
  EXPECT_EQ(skin->GetImage(), first);
  EXPECT_EQ(skin->GetSkinSize().cx, 6);

  // The element has no attributes, so the image can only come from the src stored before; Load
  // must not reset it.
  TiXmlElement empty("png");
  skin->Load(&empty);
  EXPECT_NE(skin->GetImage(), first);
  EXPECT_EQ(skin->GetSkinSize().cx, 9);
}

// Draw reaches GDI+ through the program's import table; stand-ins put into
// the slots there count the graphics objects made and deleted.

using test::Patch;

using CreateFromHdcFn = Gdiplus::GpStatus(WINGDIPAPI*)(HDC, Gdiplus::GpGraphics**);
using DeleteGraphicsFn = Gdiplus::GpStatus(WINGDIPAPI*)(Gdiplus::GpGraphics*);
// The recorders are plain functions without a context argument, so they find the real entry points
// and their lists in globals. The pointers are null until the test sets them.
CreateFromHdcFn g_real_create_from_hdc = nullptr;
DeleteGraphicsFn g_real_delete_graphics = nullptr;
std::vector<Gdiplus::GpGraphics*> g_created;
std::vector<Gdiplus::GpGraphics*> g_deleted;

Gdiplus::GpStatus WINGDIPAPI RecordingCreateFromHdc(HDC dc, Gdiplus::GpGraphics** graphics) {
  const Gdiplus::GpStatus status = g_real_create_from_hdc(dc, graphics);
  // A failed call leaves no object to delete, so only successes are recorded.
  if (status == Gdiplus::Ok) g_created.push_back(*graphics);
  return status;
}

Gdiplus::GpStatus WINGDIPAPI RecordingDeleteGraphics(Gdiplus::GpGraphics* graphics) {
  // Only the pointer value is kept for comparison; the object behind it is gone after the next
  // call.
  g_deleted.push_back(graphics);
  return g_real_delete_graphics(graphics);
}

TEST(CBkPngSkin, DeletesEveryGraphicsObjectItMakes) {
  struct Case {
    const char* what;
    int id;
    // A pointer, so that rows can share one string and the test can recognise the strip by its
    // address.
    const std::string* file;  // null: none
    int subwidth;
    DWORD state;
    size_t made;  // graphics objects made
  };
  // The whole file, NUL bytes included: the strip decodes.
  const std::string strip = fixture::MakeStripPng(kFrameWidth, kStripHeight);
  const std::string no_image = "no image here";
  // A frame with no column in the image draws nothing and makes nothing.
  const Case kCases[] = {
      {"no image", 4811, nullptr, 0, BkDrawStateNone, 0},
      {"bytes of no image", 4812, &no_image, 0, BkDrawStateNone, 1},
      {"whole strip", 4813, &strip, 0, BkDrawStateNone, 1},
      {"frame", 4813, &strip, kFrameWidth, 1, 1},
      {"frame past the strip", 4813, &strip, kFrameWidth, 7, 0},
      {"no state with frames", 4813, &strip, kFrameWidth, BkDrawStateNone, 0},
  };
  fixture::TempResFolder folder;
  DibCanvas canvas(80, 30, kBackground);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.file) {
      // Several rows write id 4813 again, which is harmless because the bytes are the same ones
      // the pool has already decoded.
      ASSERT_TRUE(folder.Write(PngName(c.id), *c.file));
    }
    const std::unique_ptr<CBkPngSkin> skin = LoadSkin(SkinXml(c.id, c.subwidth));
    EXPECT_EQ(skin->GetSkinSize().cy, c.file == &strip ? kStripHeight : 0);
    g_created.clear();
    g_deleted.clear();
    {
      // Both patches live for this block alone, so loading the skin and checking the lists happen
      // outside them.
      const auto create =
          Patch<&Gdiplus::DllExports::GdipCreateFromHDC>("gdiplus.dll", "GdipCreateFromHDC", &RecordingCreateFromHdc);
      const auto remove = Patch<&Gdiplus::DllExports::GdipDeleteGraphics>("gdiplus.dll", "GdipDeleteGraphics",
                                                                          &RecordingDeleteGraphics);
      ASSERT_TRUE(create.found() && remove.found());
      // Draw calls the recorders, which call through these pointers, so they must be set first.
      g_real_create_from_hdc = create.real();
      g_real_delete_graphics = remove.real();
      skin->Draw(canvas.dc(), RECT{1, 2, 30, 20}, c.state);
    }
    EXPECT_EQ(g_created.size(), c.made);
    // Equal lists mean the same objects in the same order, so a missed deletion and a double one
    // both fail. This also covers the undecodable image, where a graphics object is made although
    // nothing gets drawn.
    EXPECT_EQ(g_deleted, g_created);
  }
}

}  // namespace
