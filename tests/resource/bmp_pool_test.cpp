#include "resource/bk_bmp_pool.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bmp_fixture.h"
#include "common/dc_guards.h"
#include "common/unique_handle.h"
#include "resource/bk_bitmap_handle.h"
#include "support/table_rows.h"
#include "temp_res_folder.h"

using resource::BkBitmapHandle;
using resource::BkBmpPool;
using resource::BkResLoader;

// The pool lives for the whole test program, so every test uses ids of its
// own.

namespace {

// bitmap_resources.rc holds bitmap resource 6 of this size, and no other.
constexpr int kResourceId = 6;
const std::pair<LONG, LONG> kResourceSize{4, 2};

std::pair<LONG, LONG> SizeOf(HBITMAP bitmap) {
  std::pair<LONG, LONG> size{-1, -1};
  BkBitmapHandle(bitmap).GetSize(size.first, size.second);
  return size;
}

std::string BmpName(int id) { return std::to_string(id) + ".bmp"; }

TEST(BmpPool, SharesOneBitmapPerIdAndReadsTheFileOnce) {
  fixture::TempResFolder folder;
  ASSERT_TRUE(folder.Write(BmpName(21), fixture::MakePositionBmp(3, 2)));

  HBITMAP first = BkBmpPool::Instance()->GetBitmap(21);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(folder.Write(BmpName(21), fixture::MakePositionBmp(5, 4)));
  EXPECT_EQ(BkBmpPool::Instance()->GetBitmap(21), first);
  ASSERT_TRUE(folder.Remove(BmpName(21)));
  EXPECT_EQ(BkBmpPool::Instance()->GetBitmap(21), first);
  EXPECT_EQ(SizeOf(first), std::make_pair(3L, 2L));
}

TEST(BmpPool, RetriesAFailedLoadOnceTheFileAppears) {
  fixture::TempResFolder folder;
  EXPECT_EQ(BkBmpPool::Instance()->GetBitmap(22), nullptr);
  EXPECT_EQ(BkBmpPool::Instance()->GetBitmap(22), nullptr);

  ASSERT_TRUE(folder.Write(BmpName(22), fixture::MakePositionBmp(3, 3)));
  HBITMAP loaded = BkBmpPool::Instance()->GetBitmap(22);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(SizeOf(loaded), std::make_pair(3L, 3L));
  EXPECT_EQ(BkBmpPool::Instance()->GetBitmap(22), loaded);
}

// Ids that share their low 16 bits still name files of their own.
TEST(BmpPool, NamesFilesAfterTheSignedId) {
  struct Case {
    int id;
    const char* file;
    LONG width;
  };
  constexpr Case kCases[] = {{5, "5.bmp", 2}, {65541, "65541.bmp", 3}, {-1, "-1.bmp", 5}};
  fixture::TempResFolder folder;
  for (const auto& c : kCases) ASSERT_TRUE(folder.Write(c.file, fixture::MakePositionBmp(c.width, 1)));

  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(SizeOf(BkBmpPool::Instance()->GetBitmap(c.id)), std::make_pair(c.width, 1L));
  }
  EXPECT_NE(BkBmpPool::Instance()->GetBitmap(5), BkBmpPool::Instance()->GetBitmap(65541));
}

TEST(BmpPool, FallsBackToTheBitmapResourceOfTheLowWord) {
  struct Case {
    const char* what;
    int id;
    bool folder;
    const char* file;  // content of <id>.bmp, or null for none
    bool found;        // whether resource 6 is the answer
  };
  constexpr Case kCases[] = {
      {"no folder", kResourceId, false, nullptr, true},
      {"no folder, high word set", kResourceId + 0x10000, false, nullptr, true},
      {"no folder, no resource", 7, false, nullptr, false},
      {"no file", kResourceId + 0x20000, true, nullptr, true},
      {"file of no bitmap", kResourceId + 0x30000, true, "not a bitmap", true},
      {"file of no bitmap, no resource", 23, true, "not a bitmap", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    fixture::TempResFolder folder;
    if (!c.folder) BkResLoader::Instance()->SetResourcePath(nullptr);
    if (c.file) {
      ASSERT_TRUE(folder.Write(BmpName(c.id), c.file));
    }

    HBITMAP bitmap = BkBmpPool::Instance()->GetBitmap(c.id);
    if (c.found) {
      EXPECT_EQ(SizeOf(bitmap), kResourceSize);
    } else {
      EXPECT_EQ(bitmap, nullptr);
    }
  }
  // Each id loads a bitmap of its own from the shared resource.
  EXPECT_NE(BkBmpPool::Instance()->GetBitmap(kResourceId), BkBmpPool::Instance()->GetBitmap(kResourceId + 0x10000));
}

// Sets a little-endian field of a bitmap file's headers.
std::string WithField(std::string bytes, size_t offset, uint32_t value, size_t width = 4) {
  for (size_t i = 0; i < width; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// The system's loader reads as many pixel bytes as a file's headers claim,
// past the file's end if need be (under Wine, a 64x16 file claiming 32 bits
// per pixel over 24 ends the process). Such files count as no bitmap.
TEST(BmpPool, RefusesFilesShorterThanTheirHeadersClaim) {
  constexpr size_t kInfo = sizeof(BITMAPFILEHEADER);
  const std::string whole = fixture::MakePositionBmp(64, 16);
  struct Case {
    const char* what;
    std::string bytes;
    bool loads;
  };
  const Case kCases[] = {
      {"whole", whole, true},
      {"top-down", WithField(whole, kInfo + offsetof(BITMAPINFOHEADER, biHeight), static_cast<uint32_t>(-16)), true},
      {"32 bits claimed over 24", WithField(whole, kInfo + offsetof(BITMAPINFOHEADER, biBitCount), 32, 2), false},
      {"one row more claimed", WithField(whole, kInfo + offsetof(BITMAPINFOHEADER, biHeight), 17), false},
      {"last row cut off", whole.substr(0, whole.size() - 1), false},
      {"pixels claimed past the end", WithField(whole, offsetof(BITMAPFILEHEADER, bfOffBits), 0x7FFFFFFF), false},
      {"no width", WithField(whole, kInfo + offsetof(BITMAPINFOHEADER, biWidth), 0), false},
      {"an unknown format", WithField(whole, kInfo + offsetof(BITMAPINFOHEADER, biCompression), 99), false},
      {"only the headers", whole.substr(0, kInfo + sizeof(BITMAPINFOHEADER)), false},
  };
  int id = 24;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    fixture::TempResFolder folder;
    ASSERT_TRUE(folder.Write(BmpName(++id), c.bytes));
    HBITMAP bitmap = BkBmpPool::Instance()->GetBitmap(id);
    if (c.loads) {
      EXPECT_EQ(SizeOf(bitmap), std::make_pair(64L, 16L));
    } else {
      EXPECT_EQ(bitmap, nullptr);
    }
  }
}

// Run-length encoded pixels: a run of `count` pixels of palette entry 1 on
// each of `rows` rows, then the end of the bitmap.
std::string WhiteRuns(int count, int rows) {
  std::string runs;
  for (int row = 0; row < rows; ++row) runs += {static_cast<char>(count), '\x01', '\0', '\0'};
  return runs + std::string{'\0', '\x01'};
}

struct PixelCountCase {
  const char* what;
  std::string bytes;
  std::pair<LONG, LONG> size;  // (-1, -1): no bitmap
};

// The system's loader makes a bitmap of the screen's depth, so a file of
// few bytes, run-length encoded or of one bit per pixel, may claim
// gigabytes of it. More than 2048 x 2048 pixels count as no bitmap.
std::vector<PixelCountCase> PixelCountCases() {
  constexpr std::pair<LONG, LONG> kNone{-1, -1};
  const std::string end = WhiteRuns(0, 0);
  return {
      {"RLE8, 4 x 2", fixture::MakePaletteBmp(4, 2, 8, BI_RLE8, WhiteRuns(4, 2)), {4, 2}},
      {"RLE8, 2048 x 2048", fixture::MakePaletteBmp(2048, 2048, 8, BI_RLE8, end), {2048, 2048}},
      {"RLE8, 2048 x 2049", fixture::MakePaletteBmp(2048, 2049, 8, BI_RLE8, end), kNone},
      {"1 bit, 4096 x 1024",
       fixture::MakePaletteBmp(4096, 1024, 1, BI_RGB, std::string(4096 / 8 * 1024, '\0')),
       {4096, 1024}},
      {"1 bit, 4096 x 1025", fixture::MakePaletteBmp(4096, 1025, 1, BI_RGB, std::string(4096 / 8 * 1025, '\0')), kNone},
  };
}

class BmpPoolPixelCount : public ::testing::TestWithParam<PixelCountCase> {};

TEST_P(BmpPoolPixelCount, RefusesPicturesOfMoreThan2048x2048Pixels) {
  static int id = 60;
  fixture::TempResFolder folder;
  ASSERT_TRUE(folder.Write(BmpName(++id), GetParam().bytes));
  EXPECT_EQ(SizeOf(BkBmpPool::Instance()->GetBitmap(id)), GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(, BmpPoolPixelCount, ::testing::ValuesIn(PixelCountCases()), test::RowName());

// The skin tests read drawn pixels back through this pattern; a loaded
// fixture must show it unchanged, top row first.
TEST(BmpFixture, LoadedPixelsEncodeTheirPosition) {
  fixture::TempResFolder folder;
  ASSERT_TRUE(folder.Write(BmpName(25), fixture::MakePositionBmp(5, 3)));
  HBITMAP bitmap = BkBmpPool::Instance()->GetBitmap(25);
  ASSERT_NE(bitmap, nullptr);

  common::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
  const common::SelectGuard select(dc.get(), bitmap);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(::GetPixel(dc.get(), x, y), fixture::PositionColor(x, y)) << x << "," << y;
}

TEST(BitmapHandle, ReportsTheSizeOfWhatItHolds) {
  LONG cx = -7, cy = -7;
  BkBitmapHandle empty;
  EXPECT_FALSE(empty.GetSize(cx, cy));
  EXPECT_EQ(std::make_pair(cx, cy), std::make_pair(-7L, -7L));

  common::UniqueHbitmap bitmap(::CreateBitmap(6, 9, 1, 1, nullptr));
  BkBitmapHandle held;
  held.Attach(bitmap.get());
  EXPECT_EQ(held.GetHandle(), bitmap.get());
  EXPECT_TRUE(held.GetSize(cx, cy));
  EXPECT_EQ(std::make_pair(cx, cy), std::make_pair(6L, 9L));
}

TEST(BitmapHandle, NeverDeletesWhatItHeld) {
  common::UniqueHbitmap first(::CreateBitmap(2, 2, 1, 1, nullptr));
  common::UniqueHbitmap second(::CreateBitmap(3, 3, 1, 1, nullptr));
  {
    BkBitmapHandle held(first.get());
    held.Attach(second.get());
  }
  EXPECT_EQ(SizeOf(first.get()), std::make_pair(2L, 2L));
  EXPECT_EQ(SizeOf(second.get()), std::make_pair(3L, 3L));
}

}  // namespace
