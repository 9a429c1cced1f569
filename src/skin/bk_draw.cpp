#include "skin/bk_draw.h"

#include "common/dc_guards.h"
#include "common/system_library.h"
#include "common/unique_handle.h"

namespace skin {

int ClampToInt(long long value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}
int SaturatedAdd(long long a, long long b) { return ClampToInt(a + b); }
int SaturatedSub(long long a, long long b) { return ClampToInt(a - b); }

namespace {

// The real function's exact type: a hand-typed one could miss WINAPI.
using GradientFillProc = decltype(&::GradientFill);

// The system GradientFill of msimg32.dll, loaded from the system folder. The
// library stays loaded while the entry is held: mapping and unmapping it for
// every band costs more than most draws.
class GradientFillEntry {
 public:
  GradientFillEntry()
      : m_hLibrary(common::LoadSystemLibrary("msimg32.dll")),
        m_pfnGradientFill(common::LookUp<GradientFillProc>(m_hLibrary.get(), "GradientFill")) {}
  GradientFillProc get() const { return m_pfnGradientFill; }

 private:
  common::UniqueModule m_hLibrary;
  GradientFillProc m_pfnGradientFill;
};

// Bound on the first band and kept until the process ends; a library or
// entry that is missing then stays missing.
GradientFillProc BoundGradientFill() {
  static const GradientFillEntry entry;
  return entry.get();
}

// Each 8-bit channel becomes the 16-bit channel c * 256; alpha stays 0.
void SetVertexColor(TRIVERTEX& vertex, COLORREF color) {
  vertex.Red = static_cast<COLOR16>(GetRValue(color) << 8);
  vertex.Green = static_cast<COLOR16>(GetGValue(color) << 8);
  vertex.Blue = static_cast<COLOR16>(GetBValue(color) << 8);
  vertex.Alpha = 0;
}

// The stop-list forms differ only in the axis they walk: `start` and `end`
// are the coordinates of the two vertices along that axis, `limit` is the
// rectangle's far edge on it.
void DrawBands(HDC dc, TRIVERTEX (&vertices)[2], LONG TRIVERTEX::*axis, LONG limit, const GradientStop* stops,
               int count, ULONG mode) {
  if (!stops) return;
  GRADIENT_RECT mesh = {0, 1};
  TRIVERTEX& a = vertices[0];
  TRIVERTEX& b = vertices[1];
  for (int i = 1; i < count && a.*axis <= limit; ++i) {
    a.*axis = b.*axis;
    b.*axis = SaturatedAdd(b.*axis, stops[i].length);  // huge band lengths stop at the int range
    SetVertexColor(a, stops[i - 1].color);
    SetVertexColor(b, stops[i].color);
    InvokeGradientFill(dc, vertices, 2, &mesh, 1, mode);
  }
}

}  // namespace

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
  // SetBkColor would answer CLR_INVALID here too: there is no colour to
  // give back, so nothing is drawn.
  if (::GetBkColor(dc) == CLR_INVALID) return;
  common::BkColorGuard background(dc, color);
  ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

void GradientFillHorz(HDC dc, const RECT& rect, COLORREF from, COLORREF to) {
  const GradientStop stops[] = {{0, from}, {SpanOf(rect.left, rect.right), to}};
  GradientFillHorz(dc, rect, stops, 2);
}

void GradientFillVert(HDC dc, const RECT& rect, COLORREF from, COLORREF to) {
  const GradientStop stops[] = {{0, from}, {SpanOf(rect.top, rect.bottom), to}};
  GradientFillVert(dc, rect, stops, 2);
}

void GradientFillHorz(HDC dc, const RECT& rect, const GradientStop* stops, int count) {
  TRIVERTEX vertices[2] = {};
  vertices[0].x = rect.left;
  vertices[0].y = rect.top;
  vertices[1].x = rect.left;
  vertices[1].y = rect.bottom;
  DrawBands(dc, vertices, &TRIVERTEX::x, rect.right, stops, count, GRADIENT_FILL_RECT_H);
}

void GradientFillVert(HDC dc, const RECT& rect, const GradientStop* stops, int count) {
  TRIVERTEX vertices[2] = {};
  vertices[0].x = rect.left;
  vertices[0].y = rect.top;
  vertices[1].x = rect.right;
  vertices[1].y = rect.top;
  DrawBands(dc, vertices, &TRIVERTEX::y, rect.bottom, stops, count, GRADIENT_FILL_RECT_V);
}

BOOL InvokeGradientFill(HDC dc, PTRIVERTEX vertices, ULONG vertexCount, PVOID meshes, ULONG meshCount, ULONG mode) {
  if (const GradientFillProc gradientFill = BoundGradientFill())
    gradientFill(dc, vertices, vertexCount, meshes, meshCount, mode);
  return TRUE;
}

}  // namespace skin
