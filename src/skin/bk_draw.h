// Drawing helpers the skins share: an opaque one-colour fill and linear
// gradients through the system's GradientFill service.
#pragma once

#include <windows.h>

#include <climits>

namespace skin {

// Pixel arithmetic kept within the int range. Extreme attribute values and
// rectangles give far-off coordinates and extents, never wrapped ones: a
// far-off copy lands outside every device context and every bitmap. The
// clamp is never inlined: the drawing code reaches it some twenty times, and
// its two 64-bit comparisons take a dozen instructions on a 32-bit target.
[[gnu::noinline]] int ClampToInt(long long value);
int SaturatedAdd(long long a, long long b);
int SaturatedSub(long long a, long long b);
// The extent from `from` to `to`: right - left, or bottom - top.
inline int SpanOf(LONG from, LONG to) { return SaturatedSub(to, from); }

// One band of a gradient: its length in pixels and the colour at its far
// end. The first stop's length is not used: it only gives the start colour.
struct GradientStop {
  int length;
  COLORREF color;
};

// Fills `rect` with `color`; the DC keeps its background colour.
void FillSolid(HDC dc, const RECT& rect, COLORREF color);

// One band across the whole rectangle, `from` at the left (top) edge and
// `to` at the right (bottom) edge. An inverted rectangle draws nothing.
void GradientFillHorz(HDC dc, const RECT& rect, COLORREF from, COLORREF to);
void GradientFillVert(HDC dc, const RECT& rect, COLORREF from, COLORREF to);

// Consecutive bands from the rectangle's left (top) edge, band i running
// from the colour of stop i - 1 to that of stop i over stop i's length.
void GradientFillHorz(HDC dc, const RECT& rect, const GradientStop* stops, int count);
void GradientFillVert(HDC dc, const RECT& rect, const GradientStop* stops, int count);

// The system GradientFill, bound from msimg32.dll in the system folder on
// the first call and kept bound. Without the library or its entry nothing is
// drawn. Always TRUE.
BOOL InvokeGradientFill(HDC dc, PTRIVERTEX vertices, ULONG vertexCount, PVOID meshes, ULONG meshCount, ULONG mode);

}  // namespace skin
