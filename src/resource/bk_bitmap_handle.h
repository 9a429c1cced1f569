// Lends a bitmap that someone else owns: a holder never deletes what it
// holds, so copies of it may be passed around freely.
#pragma once

#include <windows.h>

namespace resource {

class BkBitmapHandle {
 public:
  BkBitmapHandle() = default;
  explicit BkBitmapHandle(HBITMAP bitmap) : m_hBitmap(bitmap) {}

  // Holds another bitmap; the one held before is left alone.
  void Attach(HBITMAP bitmap) { m_hBitmap = bitmap; }
  HBITMAP GetHandle() const { return m_hBitmap; }

  // The bitmap's width and height. FALSE, with the outputs untouched, when
  // nothing is held or the handle names no bitmap.
  BOOL GetSize(LONG& cx, LONG& cy) const;

 private:
  HBITMAP m_hBitmap = nullptr;
};

}  // namespace resource
