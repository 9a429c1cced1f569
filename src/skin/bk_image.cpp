#include "skin/bk_image.h"

#include <algorithm>
#include <climits>

#include "common/dc_guards.h"
#include "common/unique_handle.h"
#include "resource/bk_bmp_pool.h"
#include "skin/bk_draw.h"

namespace skin {

using resource::BkBmpPool;

namespace {

// The part of the w x h rectangle at (x, y) that the DC can show, in its
// logical coordinates; false when there is none. Work buffers are sized by
// it, so no extent, however large, decides how much memory a draw takes.
bool VisiblePart(HDC dc, int x, int y, int w, int h, RECT& part) {
  RECT box = {};
  if (w <= 0 || h <= 0 || ::GetClipBox(dc, &box) == ERROR) return false;
  // The far edges clamped to the int range are cut by the box all the same.
  const LONG left = std::max<LONG>(x, box.left);
  const LONG top = std::max<LONG>(y, box.top);
  const LONG right = std::min<LONG>(SaturatedAdd(x, w), box.right);
  const LONG bottom = std::min<LONG>(SaturatedAdd(y, h), box.bottom);
  if (left >= right || top >= bottom) return false;
  part = {left, top, right, bottom};
  return true;
}

// One axis of a copy: where it starts and how far it reaches in the
// destination and in the source.
struct Span {
  long long d, dw, s, sw;
};

// Cuts [a, a + aw) to [first, end), moving [b, b + bw) along in proportion:
// exactly for an unscaled copy, to the nearest whole pixel outward for a
// scaled one. False when nothing is left.
bool CutSide(long long& a, long long& aw, long long& b, long long& bw, long long first, long long end) {
  const long long a0 = std::max(a, first);
  const long long a1 = std::min(a + aw, end);
  if (a0 >= a1) return false;
  const long long b0 = b + (a0 - a) * bw / aw;
  const long long b1 = b + ((a1 - a) * bw + aw - 1) / aw;
  a = a0;
  aw = a1 - a0;
  b = b0;
  bw = b1 - b0;
  return true;
}

// Cuts the span to the source range [sourceFirst, sourceEnd), then to the
// destination range [first, end). False when nothing is left; a copy of no
// or negative extent has nothing to begin with.
bool CutSpan(Span& span, long long sourceFirst, long long sourceEnd, long long first, long long end) {
  if (span.dw <= 0 || span.sw <= 0) return false;
  return CutSide(span.s, span.sw, span.d, span.dw, sourceFirst, sourceEnd) &&
         CutSide(span.d, span.dw, span.s, span.sw, first, end);
}

// A copy of the source rectangle (sx, sy, sw, sh) to the destination
// rectangle (x, y, w, h), scaled when their sizes differ.
struct BlockCopy {
  int x, y, w, h, sx, sy, sw, sh;
};

// Cuts a copy to the pixels the bitmap selected into `src` has and to those
// `dst` can show. False when none are left. Afterwards no copy reads or
// writes outside either, and the system is never handed extents whose far
// edge leaves the int range.
bool CutCopy(HDC dst, HDC src, BlockCopy& copy) {
  BITMAP header = {};
  RECT box = {};
  if (::GetObjectA(::GetCurrentObject(src, OBJ_BITMAP), sizeof(header), &header) != sizeof(header)) return false;
  if (::GetClipBox(dst, &box) == ERROR) return false;
  Span across = {copy.x, copy.w, copy.sx, copy.sw};
  Span down = {copy.y, copy.h, copy.sy, copy.sh};
  if (!CutSpan(across, 0, header.bmWidth, box.left, box.right)) return false;
  if (!CutSpan(down, 0, header.bmHeight, box.top, box.bottom)) return false;
  // Within the bitmap and the clip box, every number fits an int.
  copy = {static_cast<int>(across.d), static_cast<int>(down.d), static_cast<int>(across.dw), static_cast<int>(down.dw),
          static_cast<int>(across.s), static_cast<int>(down.s), static_cast<int>(across.sw), static_cast<int>(down.sw)};
  return true;
}

// A plain copy of the cut rectangle; TRUE when nothing is left to copy.
BOOL CopyBlock(HDC dst, HDC src, BlockCopy copy, DWORD rop) {
  if (!CutCopy(dst, src, copy)) return TRUE;
  if (copy.w == copy.sw && copy.h == copy.sh)
    return ::BitBlt(dst, copy.x, copy.y, copy.w, copy.h, src, copy.sx, copy.sy, rop);
  return ::StretchBlt(dst, copy.x, copy.y, copy.w, copy.h, src, copy.sx, copy.sy, copy.sw, copy.sh, rop);
}

// A memory DC compatible with the screen that holds one bitmap for its
// lifetime: the bitmap is selected out again before the DC is deleted.
class ScreenBitmapDc {
 public:
  explicit ScreenBitmapDc(HBITMAP bitmap) : m_hDc(CreateScreenCompatibleDc()), m_selection(m_hDc.get(), bitmap) {}
  HDC get() const { return m_hDc.get(); }

 private:
  static HDC CreateScreenCompatibleDc() {
    common::ScopedGetDc screen(nullptr);
    return ::CreateCompatibleDC(screen.get());
  }

  common::UniqueMemoryDc m_hDc;
  common::SelectGuard m_selection;
};

// Bytes of one row of a BI_RGB DIB, padded to a multiple of 4.
long long DibStride(long long width, int bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

// A bottom-up BI_RGB DIB section, or none. Empty and inverted sizes give
// none, and so do sizes whose bytes no 32-bit size could count, which the
// system might otherwise wrap into a smaller buffer: a DIB made here always
// holds width x height pixels.
common::UniqueHbitmap CreateDib(int width, int height, WORD bitsPerPixel, BYTE*& bits) {
  bits = nullptr;
  if (width <= 0 || height <= 0 || DibStride(width, bitsPerPixel) * height > INT_MAX) return common::UniqueHbitmap();
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = bitsPerPixel;
  info.bmiHeader.biCompression = BI_RGB;
  void* dibBits = nullptr;
  common::UniqueHbitmap dib(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &dibBits, nullptr, 0));
  if (!dib || !dibBits) return common::UniqueHbitmap();
  bits = static_cast<BYTE*>(dibBits);
  return dib;
}

// Pixels in memory: rows of `stride` bytes in storage order.
struct PixelBuffer {
  BYTE* bits;
  long long width;
  long long height;
  long long stride;
};

// A 32-bit DIB section with the pixels of a device-dependent bitmap, copied
// through `memory` and a second memory DC of its own.
common::UniqueHbitmap CopyToDib(HDC dst, HDC memory, HBITMAP bitmap, const BITMAP& header, BYTE*& bits) {
  common::UniqueHbitmap dib = CreateDib(header.bmWidth, header.bmHeight, 32, bits);
  if (!dib) return dib;
  common::UniqueMemoryDc second(::CreateCompatibleDC(dst));
  common::SelectGuard sourceSelection(second.get(), bitmap);
  common::SelectGuard dibSelection(memory, dib.get());
  ::BitBlt(memory, 0, 0, header.bmWidth, header.bmHeight, second.get(), 0, 0, SRCCOPY);
  return dib;
}

// Each colour byte becomes (source * a + background * (255 - a)) / 255.
void BlendPixel(const BYTE* source, BYTE* background) {
  const int alpha = source[3];
  for (int i = 0; i < 3; ++i)
    background[i] = static_cast<BYTE>((source[i] * alpha + background[i] * (255 - alpha)) / 255);
}

// Blends source pixel (c, r) of 4 bytes onto background pixel (c - sx,
// r - sy) of 3 bytes. Only the pixels that both buffers have are visited,
// whatever the offsets, so no read or write leaves either buffer.
void BlendRectangle(const PixelBuffer& source, const PixelBuffer& background, long long sx, long long sy) {
  const long long firstColumn = std::max(sx, 0LL);
  const long long endColumn = std::min(sx + background.width, source.width);
  const long long firstRow = std::max(sy, 0LL);
  const long long endRow = std::min(sy + background.height, source.height);
  // No pointer is formed unless both buffers have the pixels it points at.
  if (firstColumn >= endColumn || firstRow >= endRow) return;
  for (long long r = firstRow; r < endRow; ++r) {
    const BYTE* from = source.bits + r * source.stride + firstColumn * 4;
    BYTE* to = background.bits + (r - sy) * background.stride + (firstColumn - sx) * 3;
    for (long long c = firstColumn; c < endColumn; ++c, from += 4, to += 3) BlendPixel(from, to);
  }
}

constexpr BkWord<int> kModeWords[] = {
    {"none", BkImageModeNone},
    {"mask", BkImageModeMask},
    {"alpha", BkImageModeAlpha},
};

HRESULT SetSource(CBkImage& image, const std::string& value) {
  image.AttachBitmap(BkDecimalValue(value));
  return S_OK;
}

}  // namespace

const CBkImage::Attribute CBkImage::kAttributes[] = {
    {"src", &SetSource},
    {"mode", &Attribute::Word<&CBkImage::m_nMode, kModeWords>},
    {"maskcolor", &Attribute::Color<&CBkImage::m_crMask>},
    {"subwidth", &Attribute::Decimal<&CBkImage::m_nSubWidth>},
};

HRESULT CBkImage::SetImageAttribute(const std::string& name, const std::string& value) {
  return BkSetAttribute(E_FAIL, *this, kAttributes, name, value);
}

void CBkImage::AttachBitmap(int id) { Attach(BkBmpPool::Instance()->GetBitmap(id)); }

int CBkImage::SubImageColumn(int sx, int index) const {
  if (index == -1 || m_nSubWidth == 0) return sx;
  return ClampToInt(sx + static_cast<long long>(index) * m_nSubWidth);
}

BOOL CBkImage::DrawImage(HDC dc, int x, int y, int index) const {
  if (!GetHandle()) return FALSE;
  if (m_nSubWidth == 0 && index != -1) return FALSE;
  BITMAP header = {};
  if (::GetObjectA(GetHandle(), sizeof(header), &header) != sizeof(header)) return FALSE;

  const int width = index == -1 ? header.bmWidth : m_nSubWidth;
  const int column = SubImageColumn(0, index);
  const int height = header.bmHeight;
  if (m_nMode == BkImageModeAlpha) return DrawAlphaBitmap(dc, x, y, width, height, GetHandle(), column, 0);

  ScreenBitmapDc memory(GetHandle());
  if (m_nMode == BkImageModeMask)
    return DrawMaskedBitmap(dc, x, y, width, height, memory.get(), column, 0, width, height, m_crMask);
  return CopyBlock(dc, memory.get(), {x, y, width, height, column, 0, width, height}, SRCCOPY);
}

BOOL CBkImage::StretchPiece(HDC dc, int dx, int dy, int dcx, int dcy, int sx, int sy, int scx, int scy, DWORD rop,
                            int index) const {
  ScreenBitmapDc memory(GetHandle());
  sx = SubImageColumn(sx, index);
  switch (m_nMode) {
    case BkImageModeNone:
      return CopyBlock(dc, memory.get(), {dx, dy, dcx, dcy, sx, sy, scx, scy}, rop);
    case BkImageModeMask:
      return DrawMaskedBitmap(dc, dx, dy, dcx, dcy, memory.get(), sx, sy, scx, scy, m_crMask);
    default:
      return FALSE;
  }
}

BOOL DrawMaskedBitmap(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                      COLORREF transparent) {
  // Only the pixels the source has and the destination shows are worked
  // on: the buffers below are never larger than those.
  BlockCopy copy = {x, y, w, h, sx, sy, sw, sh};
  if (!CutCopy(dst, src, copy)) return TRUE;
  x = copy.x;
  y = copy.y;
  w = copy.w;
  h = copy.h;

  common::UniqueHbitmap image(::CreateCompatibleBitmap(dst, w, h));
  common::UniqueHbitmap mask(::CreateBitmap(w, h, 1, 1, nullptr));
  common::UniqueMemoryDc imageDc(::CreateCompatibleDC(dst));
  common::UniqueMemoryDc maskDc(::CreateCompatibleDC(dst));
  common::SelectGuard imageSelection(imageDc.get(), image.get());
  common::SelectGuard maskSelection(maskDc.get(), mask.get());

  // The image starts transparent, so that a pixel the copy does not reach
  // shows the target rather than black.
  FillSolid(imageDc.get(), RECT{0, 0, w, h}, transparent);
  if (w == copy.sw && h == copy.sh) {
    ::BitBlt(imageDc.get(), 0, 0, w, h, src, copy.sx, copy.sy, SRCCOPY);
  } else {
    ::StretchBlt(imageDc.get(), 0, 0, w, h, src, copy.sx, copy.sy, copy.sw, copy.sh, SRCCOPY);
  }

  // Colour to monochrome: white exactly where the image has the
  // background colour, black elsewhere.
  ::SetBkColor(imageDc.get(), transparent);
  ::BitBlt(maskDc.get(), 0, 0, w, h, imageDc.get(), 0, 0, SRCCOPY);

  // Monochrome to colour maps white to the background colour and black to
  // the text colour: the transparent pixels of the image turn black.
  ::SetBkColor(imageDc.get(), RGB(0, 0, 0));
  ::SetTextColor(imageDc.get(), RGB(255, 255, 255));
  ::BitBlt(imageDc.get(), 0, 0, w, h, maskDc.get(), 0, 0, SRCAND);

  // The target turns black where the image is opaque, then takes the
  // image's colours there.
  common::BkColorGuard dstBackground(dst, RGB(255, 255, 255));
  common::TextColorGuard dstText(dst, RGB(0, 0, 0));
  ::BitBlt(dst, x, y, w, h, maskDc.get(), 0, 0, SRCAND);
  ::BitBlt(dst, x, y, w, h, imageDc.get(), 0, 0, SRCPAINT);
  return TRUE;
}

BOOL DrawAlphaBitmap(HDC dst, int x, int y, int w, int h, HBITMAP bitmap, int sx, int sy) {
  BITMAP header = {};
  if (::GetObjectA(bitmap, sizeof(header), &header) != sizeof(header) || header.bmBitsPixel != 32) return FALSE;
  common::UniqueMemoryDc memory(::CreateCompatibleDC(dst));

  // A DIB section is read in place; any other bitmap through a copy.
  PixelBuffer source = {static_cast<BYTE*>(header.bmBits), header.bmWidth, header.bmHeight, header.bmWidthBytes};
  common::UniqueHbitmap sourceCopy;
  if (source.bits) {
    ::GdiFlush();
  } else {
    sourceCopy = CopyToDib(dst, memory.get(), bitmap, header, source.bits);
    if (!sourceCopy) return FALSE;
    source.stride = DibStride(header.bmWidth, 32);
  }

  // Only the visible part of the target is read, blended and written back.
  // Rows count in storage order, bottom row first: the rows cut off below
  // the part move its source rows.
  RECT part = {};
  if (!VisiblePart(dst, x, y, w, h, part)) return FALSE;
  const long long partSx = static_cast<long long>(sx) + (part.left - x);
  const long long partSy = static_cast<long long>(sy) + (static_cast<long long>(y) + h - part.bottom);
  x = part.left;
  y = part.top;
  w = part.right - part.left;
  h = part.bottom - part.top;

  PixelBuffer background = {nullptr, w, h, DibStride(w, 24)};
  common::UniqueHbitmap backgroundDib = CreateDib(w, h, 24, background.bits);
  if (!backgroundDib) return FALSE;
  common::SelectGuard backgroundSelection(memory.get(), backgroundDib.get());
  ::BitBlt(memory.get(), 0, 0, w, h, dst, x, y, SRCCOPY);
  ::GdiFlush();

  BlendRectangle(source, background, partSx, partSy);
  return ::BitBlt(dst, x, y, w, h, memory.get(), 0, 0, SRCCOPY);
}

}  // namespace skin
