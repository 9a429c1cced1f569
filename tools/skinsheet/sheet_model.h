// What a sheet shows: one row per skin and per style, each a list of cells
// with their captions, sizes and draw states, gathered from the pools.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "sheet_kit.h"
#include "skin/bk_skin_base.h"
#include "skin/bk_style.h"

namespace skinsheet {

// The largest extent a cell gets; a bigger picture is cut off at it.
constexpr LONG kMaxCellExtent = 256;
// The most states or frames one row shows.
constexpr int kMaxStates = 8;

// The states a style row shows, as its cells' draw states.
constexpr DWORD kStylePlain = 0;
constexpr DWORD kStyleHover = skin::BkDrawStateHover;
constexpr DWORD kStyleDisabled = skin::BkDrawStateDisabled;

struct SheetCell {
  std::string caption;
  SIZE size;
  DWORD state;
};

struct SkinRow {
  std::string name;         // UTF-8, the pool's key
  std::string detail;       // class and what was read of it
  skin::CBkSkinBase* skin;  // the pool's
  bool imageMissing;        // drawn as an outlined box with the name
  bool checkerboard;        // its pixels may let the background through
  std::vector<SheetCell> cells;
};

struct StyleRow {
  std::string name;  // "(default)" for the style without a name
  std::string detail;
  const skin::BkStyle* style;    // the pool's
  std::vector<SheetCell> cells;  // plain, hover, disabled
};

struct SheetModel {
  std::string title;   // the folder
  std::string counts;  // strings, skins, styles, default font
  std::vector<std::string> notes;
  std::vector<SkinRow> skins;    // sorted by name
  std::vector<StyleRow> styles;  // sorted by name
};

// The sample text of the style cells.
extern const wchar_t kSampleText[];

// How a style shows in one of its states. A colour the style leaves unset
// falls back as a control would: text black, hover colours to the plain
// ones, background none (CLR_INVALID). A style without a font has the font
// pool's base font.
struct StyleLook {
  COLORREF background;
  COLORREF text;
  HFONT font;
};
StyleLook LookOf(const skin::BkStyle& style, DWORD state);

// The style's margins cut to what a cell can show.
SIZE MarginsOf(const skin::BkStyle& style);

// The style's text mode as DrawText flags, without those that would write
// into the text, skip the drawing or draw outside the cell.
UINT TextFormatOf(const skin::BkStyle& style);

// Reads the pools as LoadKit left them. `dc` measures the styles' sample
// texts.
SheetModel BuildModel(const KitReport& kit, HDC dc);

// Text conversions for the sheet, which keeps its texts in UTF-8.
std::wstring Utf8ToWide(const std::string& text);

}  // namespace skinsheet
