// Test fixtures for skin drawing: a 32-bit DIB section to draw on and read
// back pixel by pixel, expected pictures, and a probe of the DC settings a
// Draw must give back.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/dc_guards.h"
#include "common/unique_handle.h"
#include "skin/bk_object.h"
#include "skin/bk_skin_base.h"
#include "support/dib_canvas.h"

namespace skin_test {

using skin::BkDrawStateDisabled;
using skin::BkDrawStateHover;
using skin::BkDrawStateNone;
using skin::BkDrawStatePush;

// What every skin test's canvas is filled with before a draw.
constexpr COLORREF kBackground = RGB(0x12, 0x34, 0x56);

using Attributes = std::vector<std::pair<std::string, std::string>>;

// Applies attributes in order, as loading from XML does.
inline void Configure(skin::CBkObject& object, const Attributes& attributes) {
  for (const auto& a : attributes) object.SetAttribute(a.first, a.second);
}

// "name=value name=value ...", in order; values hold no blanks.
inline void Configure(skin::CBkObject& object, const std::string& attributes) {
  std::istringstream words(attributes);
  for (std::string word; words >> word;) {
    const size_t equals = word.find('=');
    object.SetAttribute(word.substr(0, equals), equals == std::string::npos ? "" : word.substr(equals + 1));
  }
}

// A row of an attribute table: one SetAttribute call, its answer, and what
// it changes of the state the object shows (null: nothing).
template <typename State>
struct AttributeRow {
  const char* name;
  const char* value;
  HRESULT result;
  void (*change)(State& state);
};

// Applies the rows in order to one object, which starts out showing
// `want`. After each row the object must show the state the rows so far
// make of it, as `shows` (object, state) tells from its draws or getters: a
// taken attribute changes its own part alone, a declined one nothing.
template <typename Object, typename State, size_t N, typename Shows>
void ExpectAttributeEffects(Object& object, State want, const AttributeRow<State> (&rows)[N], Shows shows) {
  ASSERT_TRUE(shows(object, want)) << "before the first row";
  for (const AttributeRow<State>& row : rows) {
    SCOPED_TRACE(std::string(row.name) + "=" + row.value);
    EXPECT_EQ(object.SetAttribute(row.name, row.value), row.result);
    if (row.change) row.change(want);
    EXPECT_TRUE(shows(object, want));
  }
}

using fixture::DibCanvas;

// What one pixel must be: an exact colour, or a point of a linear ramp,
// which GDI may round by one step per channel.
struct Expected {
  COLORREF color;
  bool ramp;
};
inline Expected Exact(COLORREF color) { return {color, false}; }

inline int Lerp(int from, int to, int pos, int length) { return from + (to - from) * pos / length; }

inline Expected Ramp(COLORREF from, COLORREF to, int pos, int length) {
  return {RGB(Lerp(GetRValue(from), GetRValue(to), pos, length), Lerp(GetGValue(from), GetGValue(to), pos, length),
              Lerp(GetBValue(from), GetBValue(to), pos, length)),
          true};
}

inline bool Matches(COLORREF got, const Expected& want) {
  if (!want.ramp) return got == want.color;
  return std::abs(GetRValue(got) - GetRValue(want.color)) <= 1 &&
         std::abs(GetGValue(got) - GetGValue(want.color)) <= 1 && std::abs(GetBValue(got) - GetBValue(want.color)) <= 1;
}

inline std::string Hex(COLORREF color) {
  std::ostringstream out;
  out << std::hex << "0x" << color;
  return out.str();
}

// Compares the whole canvas with the picture `want` describes. Reports the
// first few wrong pixels only.
inline ::testing::AssertionResult PictureIs(const DibCanvas& canvas, const std::function<Expected(int, int)>& want) {
  int wrong = 0;
  std::ostringstream report;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const Expected expected = want(x, y);
      const COLORREF got = canvas.Pixel(x, y);
      if (Matches(got, expected)) continue;
      if (++wrong <= 5)
        report << " (" << x << "," << y << ") is " << Hex(got) << ", want " << (expected.ramp ? "about " : "")
               << Hex(expected.color) << ";";
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " wrong pixels:" << report.str();
}

// The same pixels on two canvases of one size.
inline ::testing::AssertionResult SamePicture(const DibCanvas& got, const DibCanvas& want) {
  return PictureIs(got, [&want](int x, int y) { return Exact(want.Pixel(x, y)); });
}

inline bool Inside(const RECT& rect, int x, int y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// Gives a DC a pen, a brush, a background colour and a clip region of its
// own, and checks that they are all still in place after a Draw.
class DcProbe {
 public:
  // `clip` null: the DC has no clip region.
  DcProbe(HDC dc, const RECT* clip)
      : dc_(dc),
        pen_(::CreatePen(PS_DOT, 1, RGB(1, 2, 3))),
        brush_(::CreateSolidBrush(RGB(4, 5, 6))),
        pen_selection_(dc, pen_.get()),
        brush_selection_(dc, brush_.get()),
        bk_color_(dc, RGB(7, 8, 9)) {
    if (clip) {
      common::UniqueHrgn region(::CreateRectRgnIndirect(clip));
      ::SelectClipRgn(dc, region.get());
    } else {
      ::SelectClipRgn(dc, nullptr);
    }
    clip_.reset(::CreateRectRgn(0, 0, 0, 0));
    has_clip_ = ::GetClipRgn(dc, clip_.get()) == 1;
  }
  ~DcProbe() { ::SelectClipRgn(dc_, nullptr); }

  ::testing::AssertionResult Unchanged() const {
    if (::GetCurrentObject(dc_, OBJ_PEN) != pen_.get()) return ::testing::AssertionFailure() << "pen not given back";
    if (::GetCurrentObject(dc_, OBJ_BRUSH) != brush_.get())
      return ::testing::AssertionFailure() << "brush not given back";
    if (::GetBkColor(dc_) != RGB(7, 8, 9))
      return ::testing::AssertionFailure() << "background colour is " << Hex(::GetBkColor(dc_));
    common::UniqueHrgn now(::CreateRectRgn(0, 0, 0, 0));
    const bool has_clip = ::GetClipRgn(dc_, now.get()) == 1;
    if (has_clip != has_clip_) return ::testing::AssertionFailure() << "clip region added or removed";
    if (has_clip && !::EqualRgn(now.get(), clip_.get())) return ::testing::AssertionFailure() << "clip region changed";
    return ::testing::AssertionSuccess();
  }

 private:
  HDC dc_;
  common::UniqueHpen pen_;
  common::UniqueHbrush brush_;
  common::SelectGuard pen_selection_;
  common::SelectGuard brush_selection_;
  common::BkColorGuard bk_color_;
  common::UniqueHrgn clip_;
  bool has_clip_ = false;
};

// Draws `skin` on `canvas` while a DcProbe watches the DC, clipped to
// `clip` (null: no clip region): whether the draw gave the DC back all it
// had.
inline ::testing::AssertionResult DrawGivesTheDcBack(skin::CBkSkinBase& skin, const DibCanvas& canvas, const RECT* clip,
                                                     const RECT& rect, DWORD state) {
  DcProbe probe(canvas.dc(), clip);
  skin.Draw(canvas.dc(), rect, state);
  return probe.Unchanged();
}

// The picture of a gradation skin drawn on `rect` of a canvas filled with
// `background`: a ramp over the band (the whole extent when size <= 0), the
// end colour beyond it, nothing outside the rectangle.
inline std::function<Expected(int, int)> GradationPicture(RECT rect, bool vertical, int size, COLORREF from,
                                                          COLORREF to, COLORREF background) {
  return [=](int x, int y) {
    if (!Inside(rect, x, y)) return Exact(background);
    const int pos = vertical ? y - rect.top : x - rect.left;
    const int extent = vertical ? rect.bottom - rect.top : rect.right - rect.left;
    const int band = size > 0 ? size : extent;
    return pos < band ? Ramp(from, to, pos, band) : Exact(to);
  };
}

struct ButtonColors {
  COLORREF bg, border, top, bottom;
};

// The picture of a button face: border, a ring of the background colour,
// and the vertical ramp top to bottom inside (`gradient` false: background).
inline std::function<Expected(int, int)> ButtonPicture(RECT rect, ButtonColors colors, bool gradient,
                                                       COLORREF background) {
  return [=](int x, int y) {
    if (!Inside(rect, x, y)) return Exact(background);
    if (x == rect.left || x == rect.right - 1 || y == rect.top || y == rect.bottom - 1) return Exact(colors.border);
    RECT inner = rect;
    ::InflateRect(&inner, -2, -2);
    if (gradient && Inside(inner, x, y))
      return Ramp(colors.top, colors.bottom, y - inner.top, inner.bottom - inner.top);
    return Exact(colors.bg);
  };
}

}  // namespace skin_test
