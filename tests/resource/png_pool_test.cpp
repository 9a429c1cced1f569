#include "resource/bk_png_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "png_fixture.h"
#include "temp_res_folder.h"

// The pool lives for the whole test program, so every test uses ids of its
// own.

namespace {

std::string PngName(int id) { return std::to_string(id) + ".png"; }

std::pair<UINT, UINT> SizeOf(Gdiplus::Image* image) { return {image->GetWidth(), image->GetHeight()}; }

// After the first requests the file is replaced by another image: a stored
// image must not change, and a failure must give way to the new image.
TEST(PngPool, StoresWhatDecodesAndRetriesWhatFails) {
  struct Case {
    const char* what;
    int id;
    std::optional<std::string> file;  // content of <id>.png before the first request
    bool stored;
    std::pair<UINT, UINT> size;  // of the stored image
  };
  const Case cases[] = {
      {"no file", 41, std::nullopt, false, {}},
      {"zero-byte file", 42, std::string(), false, {}},
      {"bytes of no image", 43, std::string("this is not an image"), true, {0, 0}},
      {"strip of three frames", 44, fixture::MakeStripPng(20, 10), true, {60, 10}},
  };
  const std::string later = fixture::MakeStripPng(5, 5);

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::TempResFolder folder;
    if (c.file) {
      ASSERT_TRUE(folder.Write(PngName(c.id), *c.file));
    }

    Gdiplus::Image* first = BkPngPool::Instance()->GetImage(c.id);
    Gdiplus::Image* again = BkPngPool::Instance()->GetImage(c.id);
    ASSERT_TRUE(folder.Write(PngName(c.id), later));
    Gdiplus::Image* replaced = BkPngPool::Instance()->GetImage(c.id);

    if (c.stored) {
      ASSERT_NE(first, nullptr);
      EXPECT_EQ(again, first);
      EXPECT_EQ(replaced, first);
      EXPECT_EQ(SizeOf(first), c.size);
    } else {
      EXPECT_EQ(first, nullptr);
      EXPECT_EQ(again, nullptr);
      ASSERT_NE(replaced, nullptr);
      EXPECT_EQ(SizeOf(replaced), std::make_pair(15u, 5u));
    }
  }
}

// GDI+ is started through this slot of the program's import table; a
// counting stand-in put there sees every start.
extern "C" void* g_gdiplus_startup_slot __asm__("__imp__GdiplusStartup@12");
using StartupFn = decltype(&Gdiplus::GdiplusStartup);
StartupFn g_real_startup = nullptr;
int g_startups = 0;

Gdiplus::Status WINAPI CountingStartup(ULONG_PTR* token, const Gdiplus::GdiplusStartupInput* input,
                                       Gdiplus::GdiplusStartupOutput* output) {
  ++g_startups;
  return g_real_startup(token, input, output);
}

void CountStartups() {
  DWORD protection = 0;
  ::VirtualProtect(&g_gdiplus_startup_slot, sizeof(void*), PAGE_READWRITE, &protection);
  g_real_startup = reinterpret_cast<StartupFn>(g_gdiplus_startup_slot);
  g_gdiplus_startup_slot = reinterpret_cast<void*>(&CountingStartup);
  ::VirtualProtect(&g_gdiplus_startup_slot, sizeof(void*), protection, &protection);
}

// Runs in a fresh process, where the pool does not exist yet. Answers the
// starts seen after the first request (a failing one) times 10 plus those
// seen after several more.
int StartupsOverRequests() {
  CountStartups();
  fixture::TempResFolder folder;
  folder.Write(PngName(45), fixture::MakeStripPng(4, 4));
  BkPngPool::Instance()->GetImage(46);
  const int after_first = g_startups;
  BkPngPool::Instance()->GetImage(45);
  BkPngPool::Instance()->GetImage(46);
  BkPngPool::Instance();
  return after_first * 10 + g_startups;
}

TEST(PngPoolDeathTest, StartsGdiplusOnceOnTheFirstRequest) {
  EXPECT_EXIT(std::_Exit(StartupsOverRequests()), ::testing::ExitedWithCode(11), "");
}

struct ReleaseStream {
  void operator()(IStream* stream) const { stream->Release(); }
};

// The skin tests draw this strip; its frames must decode to their colours,
// with the partly transparent bottom row.
TEST(PngFixture, StripDecodesToItsFrames) {
  BkPngPool::Instance();  // GDI+ must run
  const std::string png = fixture::MakeStripPng(4, 3);
  IStream* raw = nullptr;
  ASSERT_EQ(::CreateStreamOnHGlobal(nullptr, TRUE, &raw), S_OK);
  std::unique_ptr<IStream, ReleaseStream> stream(raw);
  ASSERT_EQ(stream->Write(png.data(), static_cast<ULONG>(png.size()), nullptr), S_OK);
  ASSERT_EQ(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr), S_OK);

  Gdiplus::Bitmap bitmap(stream.get());
  ASSERT_EQ(bitmap.GetLastStatus(), Gdiplus::Ok);
  ASSERT_EQ(bitmap.GetWidth(), 12u);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 12; ++x) {
      Gdiplus::Color color;
      ASSERT_EQ(bitmap.GetPixel(x, y, &color), Gdiplus::Ok);
      const uint32_t alpha = y == 2 ? fixture::kStripEdgeAlpha : 0xFF;
      EXPECT_EQ(color.GetValue(), (alpha << 24) | fixture::kStripColors[x / 4]) << x << "," << y;
    }
  }
}

}  // namespace
