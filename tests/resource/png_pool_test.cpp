#include "resource/bk_gdiplus.h"
#include "resource/bk_png_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "png_fixture.h"
#include "support/import_patch.h"
#include "temp_res_folder.h"

using resource::BkPngPool;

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

// The pool reaches the system through the program's import table; a
// stand-in put into a slot there sees, or fails, every call the pool makes.

using test::Patch;

using StartupFn = decltype(&Gdiplus::GdiplusStartup);
StartupFn g_real_startup = nullptr;
int g_startups = 0;

Gdiplus::Status WINAPI CountingStartup(ULONG_PTR* token, const Gdiplus::GdiplusStartupInput* input,
                                       Gdiplus::GdiplusStartupOutput* output) {
  ++g_startups;
  return g_real_startup(token, input, output);
}

// Runs in a fresh process, where the pool does not exist yet. Answers the
// starts seen after the first request (a failing one) times 10 plus those
// seen after several more.
int StartupsOverRequests() {
  const auto patch = Patch<&Gdiplus::GdiplusStartup>("gdiplus.dll", "GdiplusStartup", &CountingStartup);
  if (!patch.found()) return -1;
  g_real_startup = patch.real();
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

// What one load did with memory blocks and streams, with one step made to
// fail.
enum class Fault { kNone, kBlock, kStream, kImage };
struct LoadRecord {
  Fault fault = Fault::kNone;
  std::vector<HGLOBAL> allocated;
  std::vector<HGLOBAL> freed;
  std::vector<IStream*> streams;  // each with one extra reference of ours
};
LoadRecord* g_record = nullptr;
decltype(&::GlobalAlloc) g_real_global_alloc = nullptr;
decltype(&::GlobalFree) g_real_global_free = nullptr;
decltype(&::CreateStreamOnHGlobal) g_real_create_stream = nullptr;

HGLOBAL WINAPI RecordingGlobalAlloc(UINT flags, SIZE_T bytes) {
  if (g_record->fault == Fault::kBlock) return nullptr;
  HGLOBAL block = g_real_global_alloc(flags, bytes);
  g_record->allocated.push_back(block);
  return block;
}

HGLOBAL WINAPI RecordingGlobalFree(HGLOBAL block) {
  g_record->freed.push_back(block);
  return g_real_global_free(block);
}

HRESULT WINAPI RecordingCreateStream(HGLOBAL block, BOOL delete_on_release, IStream** stream) {
  *stream = nullptr;
  if (g_record->fault == Fault::kStream) return E_OUTOFMEMORY;
  const HRESULT result = g_real_create_stream(block, delete_on_release, stream);
  if (SUCCEEDED(result)) {
    (*stream)->AddRef();
    g_record->streams.push_back(*stream);
  }
  return result;
}

void* WINGDIPAPI FailingGdipAlloc(size_t) { return nullptr; }

Gdiplus::Image* RecordedGetImage(int id, LoadRecord& record) {
  g_record = &record;
  const auto alloc = Patch<&::GlobalAlloc>("kernel32.dll", "GlobalAlloc", &RecordingGlobalAlloc);
  const auto free = Patch<&::GlobalFree>("kernel32.dll", "GlobalFree", &RecordingGlobalFree);
  const auto stream = Patch<&::CreateStreamOnHGlobal>("ole32.dll", "CreateStreamOnHGlobal", &RecordingCreateStream);
  g_real_global_alloc = alloc.real();
  g_real_global_free = free.real();
  g_real_create_stream = stream.real();
  const auto image = Patch<&Gdiplus::DllExports::GdipAlloc>(
      "gdiplus.dll", "GdipAlloc", record.fault == Fault::kImage ? &FailingGdipAlloc : nullptr);
  EXPECT_TRUE(alloc.found() && free.found() && stream.found() && image.found());
  return BkPngPool::Instance()->GetImage(id);
}

// A load that cannot make its block, stream or image object gives no image,
// frees the block, releases the stream and stores nothing.
TEST(PngPool, FailedLoadLeavesNothingAllocated) {
  struct Case {
    const char* what;
    int id;
    Fault fault;
  };
  constexpr Case kCases[] = {
      {"no failure", 47, Fault::kNone},
      {"no memory block", 48, Fault::kBlock},
      {"no stream", 49, Fault::kStream},
      {"no image object", 50, Fault::kImage},
  };
  fixture::TempResFolder folder;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(folder.Write(PngName(c.id), fixture::MakeStripPng(3, 2)));
    LoadRecord record;
    record.fault = c.fault;
    Gdiplus::Image* image = RecordedGetImage(c.id, record);

    if (c.fault == Fault::kNone) {
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(record.allocated.size(), 1u);
      EXPECT_TRUE(record.freed.empty());  // the block serves the stored image
      for (IStream* stream : record.streams) stream->Release();
      continue;
    }
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(record.freed, record.allocated);
    for (IStream* stream : record.streams) EXPECT_EQ(stream->Release(), 0u);
    Gdiplus::Image* retried = BkPngPool::Instance()->GetImage(c.id);
    ASSERT_NE(retried, nullptr);
    EXPECT_EQ(SizeOf(retried), std::make_pair(9u, 2u));
  }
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
