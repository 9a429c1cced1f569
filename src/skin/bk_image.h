// A bitmap of the bitmap pool, whole or as a horizontal strip of equally wide
// sub-images, with the three ways of putting it on a device context: a plain
// copy, a copy with one transparent colour, or a blend through the bitmap's
// own alpha channel.
#pragma once

#include <windows.h>

#include <string>

#include "resource/bk_bitmap_handle.h"
#include "skin/bk_object.h"

namespace skin {

constexpr int BkImageModeNone = 0;
constexpr int BkImageModeMask = 1;
constexpr int BkImageModeAlpha = 2;

class CBkImage : public resource::BkBitmapHandle {
 public:
  // The pool's bitmap for the id, or none when the pool cannot load it. The
  // bitmap held before is dropped, not deleted: the pool owns both.
  void AttachBitmap(int id);

  // The image's attributes, for every skin drawn from a bitmap: "src"
  // (bitmap id), "mode" ("none", "mask", "alpha"), "maskcolor" (RRGGBB),
  // "subwidth" (pixels, stored as read). S_OK when taken; E_FAIL for any
  // other name, and for a mode word outside the three.
  HRESULT SetImageAttribute(const std::string& name, const std::string& value);

  int GetSubWidth() const { return m_nSubWidth; }
  int GetMode() const { return m_nMode; }
  COLORREF GetMaskColor() const { return m_crMask; }

  // Sub-image `index` (or the whole bitmap for -1) at its natural size with
  // its top-left corner at (x, y). Without a sub-image width only -1 draws.
  BOOL DrawImage(HDC dc, int x, int y, int index) const;

  // The cx x cy rectangle of the bitmap at (sx, sy), copied unscaled to
  // (x, y), by StretchPiece's rules for the index, the bounds and the modes:
  // at equal sizes StretchPiece blits, and the mask takes the piece's own
  // size as the source size. Inlined at every caller: as a function of its
  // own it made the shipped file larger.
  [[gnu::always_inline]] BOOL DrawPiece(HDC dc, int x, int y, int cx, int cy, int sx, int sy, DWORD rop,
                                        int index) const {
    return StretchPiece(dc, x, y, cx, cy, sx, sy, cx, cy, rop, index);
  }

  // The scx x scy rectangle of the bitmap at (sx, sy), stretched to the
  // dcx x dcy rectangle at (dx, dy), or copied unscaled when the two sizes
  // are equal. Source coordinates are within the whole bitmap for index -1,
  // else within the sub-image `index`. Only the pixels the bitmap has are
  // copied, and only where the DC shows them; a rectangle of no or negative
  // extent draws nothing. The raster operation serves plain copies only; in
  // alpha mode nothing is drawn. The caller makes sure there is a bitmap.
  BOOL StretchPiece(HDC dc, int dx, int dy, int dcx, int dcy, int sx, int sy, int scx, int scy, DWORD rop,
                    int index) const;

 protected:
  int m_nSubWidth = 0;  // 0: one single image
  int m_nMode = BkImageModeNone;
  COLORREF m_crMask = RGB(255, 0, 255);

 private:
  using Attribute = BkAttribute<CBkImage>;
  static const Attribute kAttributes[];

  // `sx` moved into sub-image `index`; kept within the int range, which lies
  // outside every bitmap anyway.
  int SubImageColumn(int sx, int index) const;
};

// Copies the source rectangle (scaled to w x h when its size differs) to
// (x, y) of `dst`, leaving the target's pixels wherever the source has
// exactly the colour `transparent` and wherever the rectangle leaves the
// bitmap selected into `src`. Its buffers cover only what `dst` shows.
// `dst` keeps its colours. Always TRUE.
BOOL DrawMaskedBitmap(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                      COLORREF transparent);

// Blends the w x h source rectangle at (sx, sy) of a 32-bit bitmap over
// (x, y) of `dst` through the alpha byte of each pixel (colours not
// premultiplied). Source pixels outside the bitmap are never read: where the
// rectangle leaves the bitmap the target keeps its pixels. Only the part of
// the target the DC shows is read and written. FALSE, with
// nothing drawn, for a bitmap of another depth or when a buffer cannot be
// made.
BOOL DrawAlphaBitmap(HDC dst, int x, int y, int w, int h, HBITMAP bitmap, int sx, int sy);

}  // namespace skin
