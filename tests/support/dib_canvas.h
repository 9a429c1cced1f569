// A top-down 32-bit DIB section to draw into and read back pixel by pixel;
// the skin tests and the benchmark draw on it.
#pragma once

#include <windows.h>

#include <optional>

#include "common/dc_guards.h"
#include "common/unique_handle.h"

namespace fixture {

class DibCanvas {
 public:
  DibCanvas(int width, int height, COLORREF fill) : width_(width), height_(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_.reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    bits_ = static_cast<DWORD*>(bits);
    dc_.reset(::CreateCompatibleDC(nullptr));
    selection_.emplace(dc_.get(), bitmap_.get());
    Fill(fill);
  }

  HDC dc() const { return dc_.get(); }
  int width() const { return width_; }
  int height() const { return height_; }
  bool ok() const { return bits_ && dc_; }

  void Fill(COLORREF color) {
    ::GdiFlush();
    const DWORD pixel = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
    for (int i = 0; i < width_ * height_; ++i) bits_[i] = pixel;
  }

  // The pixel as a COLORREF; the unused top byte is left out.
  COLORREF Pixel(int x, int y) const {
    ::GdiFlush();
    const DWORD p = bits_[y * width_ + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }

 private:
  int width_;
  int height_;
  DWORD* bits_ = nullptr;
  common::UniqueHbitmap bitmap_;
  common::UniqueMemoryDc dc_;
  std::optional<common::SelectGuard> selection_;
};

}  // namespace fixture
