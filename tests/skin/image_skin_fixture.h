// Fixtures for the bitmap skins: position-pattern bitmaps put into the
// bitmap pool under ids of their own, and the picture a list of pieces
// leaves on a canvas.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "resource/bk_bmp_pool.h"
#include "resource/bmp_fixture.h"
#include "resource/temp_res_folder.h"
#include "skin/bk_image.h"
#include "skin_drawing.h"

namespace skin_test {

using skin::BkImageModeAlpha;
using skin::BkImageModeMask;
using skin::BkImageModeNone;
using skin::CBkImage;

// Writes the BMP into a fresh resource folder and loads it into the pool
// under an id no other test uses. The pool keeps the bitmap after the folder
// is gone. Returns the id as a "src" value.
inline std::string PoolBitmap(const std::string& bmp) {
  static int next_id = 43000;
  const int id = next_id++;
  fixture::TempResFolder folder;
  folder.Write(std::to_string(id) + ".bmp", bmp);
  resource::BkBmpPool::Instance()->GetBitmap(id);
  return std::to_string(id);
}

inline std::string PoolPositionBitmap(int width, int height, int bits_per_pixel = 24) {
  return PoolBitmap(fixture::MakePositionBmp(width, height, bits_per_pixel));
}

inline COLORREF Source(int x, int y) { return fixture::PositionColor(x, y); }

// What the image of a bitmap skin holds, as its getters show it.
struct ImageState {
  int mode;
  COLORREF mask;
  int subwidth;
  bool bitmap;
};

inline ::testing::AssertionResult ImageShows(const skin::CBkImage& image, const ImageState& want) {
  const ImageState got = {image.GetMode(), image.GetMaskColor(), image.GetSubWidth(), image.GetHandle() != nullptr};
  if (got.mode == want.mode && got.mask == want.mask && got.subwidth == want.subwidth && got.bitmap == want.bitmap)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "image has mode " << got.mode << ", mask " << Hex(got.mask) << ", subwidth "
                                       << got.subwidth << (got.bitmap ? ", a bitmap" : ", no bitmap");
}

// A bitmap skin configured with `attributes`, and the natural size and
// statelessness it must tell.
struct SizeCase {
  const char* what;
  Attributes attributes;
  SIZE size;
  BOOL stateless;
};

template <typename Skin>
::testing::AssertionResult SizeAndStatesAre(const SizeCase& c) {
  Skin skin;
  Configure(skin, c.attributes);
  const SIZE size = skin.GetSkinSize();
  if (size.cx == c.size.cx && size.cy == c.size.cy && skin.IsStateless() == c.stateless)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "size " << size.cx << " x " << size.cy << ", stateless "
                                       << skin.IsStateless();
}

// One copy of a bitmap rectangle: destination x, y, width, height; the
// source column and row of its top-left pixel; whether the source is one
// column (row) stretched across the width (height).
struct Piece {
  int x, y, cx, cy;
  int sx, sy;
  bool stretch_x, stretch_y;
};
inline Piece Copy(int x, int y, int cx, int cy, int sx, int sy) { return {x, y, cx, cy, sx, sy, false, false}; }
inline Piece StretchX(int x, int y, int cx, int cy, int sx, int sy) { return {x, y, cx, cy, sx, sy, true, false}; }
inline Piece StretchY(int x, int y, int cx, int cy, int sx, int sy) { return {x, y, cx, cy, sx, sy, false, true}; }

// Every pixel of a piece shows its source pixel of the position pattern,
// shifted right by `shift` columns; pixels of `fill` (when `fill_color` is
// not CLR_INVALID) the fill colour; all others the background.
inline std::function<Expected(int, int)> PiecesPicture(std::vector<Piece> pieces, COLORREF background, int shift = 0,
                                                       RECT fill = {}, COLORREF fill_color = CLR_INVALID) {
  return [=](int x, int y) {
    for (const Piece& p : pieces) {
      if (x < p.x || x >= p.x + p.cx || y < p.y || y >= p.y + p.cy) continue;
      const int sx = p.stretch_x ? p.sx : p.sx + x - p.x;
      const int sy = p.stretch_y ? p.sy : p.sy + y - p.y;
      return Exact(Source(sx + shift, sy));
    }
    if (fill_color != CLR_INVALID && Inside(fill, x, y)) return Exact(fill_color);
    return Exact(background);
  };
}

}  // namespace skin_test
