// The surface a sheet is drawn on, and its way out as a PNG file.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "common/dc_guards.h"
#include "common/unique_handle.h"

namespace skinsheet {

// A top-down 32-bit DIB section selected into a memory DC, filled with one
// colour.
class SheetCanvas {
 public:
  SheetCanvas(SIZE size, COLORREF fill);
  SheetCanvas(const SheetCanvas&) = delete;
  SheetCanvas& operator=(const SheetCanvas&) = delete;

  // False when the bitmap or its DC could not be made.
  bool ok() const { return bits_ && dc_; }
  HDC dc() const { return dc_.get(); }
  SIZE size() const { return size_; }
  // Rows of size().cx pixels, top row first, each pixel 0x00RRGGBB.
  const DWORD* bits() const { return bits_; }

 private:
  SIZE size_;
  DWORD* bits_ = nullptr;
  common::UniqueHbitmap bitmap_;
  common::UniqueMemoryDc dc_;
  std::optional<common::SelectGuard> selection_;
};

// The canvas as PNG file bytes, through GDI+'s encoder; empty on failure.
// GDI+ must be started.
std::string EncodePng(const SheetCanvas& canvas);

// Writes `bytes` to the file `path`, replacing it. On failure `reason` says
// why, and no partial file stays.
bool WriteFileBytes(const std::string& path, const std::string& bytes, std::string& reason);

}  // namespace skinsheet
