/*
 * Draws the model into the rectangles of the layout, pairing the two by index: place i belongs to
 * row i, and its cell c to the row's cell c. The layout may hold fewer rows than the model, so the
 * loops over rows follow the layout. Skins and styles share PaintSection and differ only in the
 * function that draws one cell. Guards put the device context back after each piece, so no piece
 * depends on what the one before it selected. The sheet's background is not filled here and has to
 * be there already.
 */
#include "sheet_paint.h"

#include <algorithm>
#include <string>

#include "common/dc_guards.h"
#include "common/unique_handle.h"
#include "skin/bk_draw.h"

using skin::BkStyle;
using skin::FillSolid;

namespace skinsheet {

namespace {

constexpr COLORREF kTextColor = RGB(32, 32, 32);
constexpr COLORREF kDetailColor = RGB(112, 112, 112);
constexpr wchar_t kSheetFace[] = L"Tahoma";
// A negative height asks for the height of the characters, without the font's internal leading.
constexpr LONG kSheetFontHeight = -12;

// The handles are owned, so the fonts are deleted with this struct; it has to outlive the drawing
// that uses them.
struct SheetFonts {
  common::UniqueHfont normal;
  common::UniqueHfont bold;
};

common::UniqueHfont MakeFont(LONG weight) {
  // Starts from the stock GUI font so that fields not set below, such as the character set, come
  // from the system. Should that call fail, the zeroed struct still gives usable defaults.
  LOGFONTW font = {};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
  font.lfHeight = kSheetFontHeight;
  // Zero lets GDI choose the width that suits the height.
  font.lfWidth = 0;
  font.lfWeight = weight;
  ::lstrcpynW(font.lfFaceName, kSheetFace, LF_FACESIZE);
  return common::UniqueHfont(::CreateFontIndirectW(&font));
}

SheetFonts MakeFonts() { return SheetFonts{MakeFont(FW_NORMAL), MakeFont(FW_BOLD)}; }

void PaintText(HDC dc, const RECT& rect, const std::wstring& text, HFONT font, COLORREF color, UINT format) {
  // The guards undo their changes when the function returns. The transparent mode is needed
  // because text would otherwise paint its own background over a cell's fill.
  common::SelectGuard selection(dc, font);
  common::TextColorGuard textColor(dc, color);
  common::BkModeGuard mode(dc, TRANSPARENT);
  // DrawTextW takes a rectangle it may change, so it gets a copy and the layout's stays as it was.
  RECT area = rect;
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
}

// One line, cut with an ellipsis where it does not fit.
void PaintLine(HDC dc, const RECT& rect, const std::string& utf8, HFONT font, COLORREF color, UINT align = DT_LEFT) {
  // DT_VCENTER works only together with DT_SINGLELINE. DT_NOPREFIX keeps an ampersand in a name
  // from turning into an underline.
  PaintText(dc, rect, Utf8ToWide(utf8), font, color,
            align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void PaintOutline(HDC dc, const RECT& box, COLORREF color) {
  common::UniqueHbrush brush(::CreateSolidBrush(color));
  ::FrameRect(dc, &box, brush.get());
}

void PaintChecker(HDC dc, const RECT& box) {
  FillSolid(dc, box, kCheckerLight);
  for (LONG y = box.top; y < box.bottom; y += kCheckerSquare) {
    for (LONG x = box.left; x < box.right; x += kCheckerSquare) {
      // The offsets are taken from the box and not from the sheet, so each board starts with a
      // light square in its corner. Light squares are skipped, as the fill above has already drawn
      // them.
      if (CheckerColor(x - box.left, y - box.top) != kCheckerDark) continue;
      // The last squares are cut at the edge: in a box 20 wide they start at 0, 6, 12 and 18, and
      // the last is 2 wide.
      const RECT square = {x, y, std::min<LONG>(x + kCheckerSquare, box.right),
                           std::min<LONG>(y + kCheckerSquare, box.bottom)};
      FillSolid(dc, square, kCheckerDark);
    }
  }
}

void PaintMissingImage(HDC dc, const RECT& box, const std::string& name, HFONT font) {
  PaintOutline(dc, box, kMissingOutlineColor);
  PaintLine(dc, box, name, font, kMissingOutlineColor, DT_CENTER);
}

// Clipped to its box: a skin that draws past its rectangle (an image list
// always draws its natural size, a horizontal extend widens to its bitmap)
// cannot spill into its neighbours.
void PaintSkinCell(HDC dc, const SkinRow& row, const SheetCell& cell, const RECT& box, const SheetFonts& fonts) {
  // Takes back the clipping and whatever the skin's Draw changes in the device context, on the
  // early return as well.
  common::SaveDcGuard saved(dc);
  ::IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
  if (row.imageMissing) {
    PaintMissingImage(dc, box, row.name, fonts.normal.get());
    return;
  }
  // The board has to be there before the skin is drawn, or the see-through parts would have
  // nothing to show.
  if (row.checkerboard) PaintChecker(dc, box);
  row.skin->Draw(dc, box, cell.state);
}

// Full-length lines at the style's margins, where it has any.
void PaintMarginGuides(HDC dc, const RECT& box, SIZE margins) {
  // In a box from 0 to 100 with a margin of 10 the lines cover pixels 10 and 89, leaving 10 pixels
  // outside each. A margin of 0 is skipped, as its lines would fall on the outline.
  if (margins.cx > 0) {
    FillSolid(dc, RECT{box.left + margins.cx, box.top, box.left + margins.cx + 1, box.bottom}, kGuideColor);
    FillSolid(dc, RECT{box.right - 1 - margins.cx, box.top, box.right - margins.cx, box.bottom}, kGuideColor);
  }
  if (margins.cy > 0) {
    FillSolid(dc, RECT{box.left, box.top + margins.cy, box.right, box.top + margins.cy + 1}, kGuideColor);
    FillSolid(dc, RECT{box.left, box.bottom - 1 - margins.cy, box.right, box.bottom - margins.cy}, kGuideColor);
  }
}

// The style's element: its background, the sample text inside its
// margins in the state's font and colour, its outline and margin guides.
void PaintStyleCell(HDC dc, const BkStyle& style, const SheetCell& cell, const RECT& box) {
  common::SaveDcGuard saved(dc);
  ::IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
  const StyleLook look = LookOf(style, cell.state);
  const SIZE margins = MarginsOf(style);
  if (look.background != CLR_INVALID) FillSolid(dc, box, look.background);
  // This cannot turn inside out: StyleCellSize adds 8 pixels to twice the margins, and margins of
  // at most 64 keep that sum below the 256 limit.
  const RECT text = {box.left + margins.cx, box.top + margins.cy, box.right - margins.cx, box.bottom - margins.cy};
  PaintText(dc, text, kSampleText, look.font, look.text, TextFormatOf(style));
  // The outline and guides come after the text, so they stay visible where it crosses them.
  PaintOutline(dc, box, kCellOutlineColor);
  PaintMarginGuides(dc, box, margins);
}

void PaintCaptions(HDC dc, const std::vector<SheetCell>& cells, const RowPlace& place, HFONT font) {
  for (size_t i = 0; i < cells.size(); ++i) PaintLine(dc, place.cells[i].caption, cells[i].caption, font, kDetailColor);
}

void PaintRowLabel(HDC dc, const RowPlace& place, const std::string& name, const std::string& detail,
                   const SheetFonts& fonts) {
  PaintLine(dc, place.name, name, fonts.bold.get(), kTextColor);
  PaintLine(dc, place.detail, detail, fonts.normal.get(), kDetailColor);
}

// A heading with the row count, then each row: its label, the captions of
// its cells and the cells themselves.
template <typename Row, typename PaintCell>
void PaintSection(HDC dc, const RECT& heading, const char* title, const std::vector<Row>& rows,
                  const std::vector<RowPlace>& places, const SheetFonts& fonts, PaintCell paintCell) {
  // The count is that of the model's rows, including those left out. With 40 rows and 35 places
  // the heading says 40 and 35 are drawn.
  PaintLine(dc, heading, std::string(title) + " (" + std::to_string(rows.size()) + ")", fonts.bold.get(), kTextColor);
  for (size_t i = 0; i < places.size(); ++i) {
    const Row& row = rows[i];
    const RowPlace& place = places[i];
    PaintRowLabel(dc, place, row.name, row.detail, fonts);
    PaintCaptions(dc, row.cells, place, fonts.normal.get());
    for (size_t c = 0; c < row.cells.size(); ++c) paintCell(row, row.cells[c], place.cells[c].box);
  }
}

void PaintSkins(HDC dc, const SheetModel& model, const SheetLayout& layout, const SheetFonts& fonts) {
  PaintSection(
      dc, layout.skinsHeading, "Skins", model.skins, layout.skins, fonts,
      [&](const SkinRow& row, const SheetCell& cell, const RECT& box) { PaintSkinCell(dc, row, cell, box, fonts); });
}

void PaintStyles(HDC dc, const SheetModel& model, const SheetLayout& layout, const SheetFonts& fonts) {
  PaintSection(
      dc, layout.stylesHeading, "Styles", model.styles, layout.styles, fonts,
      [&](const StyleRow& row, const SheetCell& cell, const RECT& box) { PaintStyleCell(dc, *row.style, cell, box); });
}

}  // namespace

COLORREF CheckerColor(int dx, int dy) {
  // At (7, 3) the square numbers are 1 and 0, an odd sum, so it is dark; at (7, 6) they are 1 and
  // 1, so it is light. The offsets must not be negative, because division rounds toward zero and
  // would make the squares around 0 too large.
  return (dx / kCheckerSquare + dy / kCheckerSquare) % 2 ? kCheckerDark : kCheckerLight;
}

void PaintSheet(HDC dc, const SheetModel& model, const SheetLayout& layout) {
  const SheetFonts fonts = MakeFonts();
  PaintLine(dc, layout.title, model.title, fonts.bold.get(), kTextColor);
  for (size_t i = 0; i < layout.notes.size(); ++i)
    PaintLine(dc, layout.notes[i], model.notes[i], fonts.normal.get(), kNoteColor);
  PaintSkins(dc, model, layout, fonts);
  PaintStyles(dc, model, layout, fonts);
  // The line's rectangle is empty when all rows fit, so it is drawn only for a count above zero.
  if (layout.leftOut > 0)
    PaintLine(dc, layout.leftOutLine, std::to_string(layout.leftOut) + " more rows did not fit on the sheet",
              fonts.normal.get(), kNoteColor);
}

void PaintCounts(HDC dc, const SheetModel& model, const SheetLayout& layout, DWORD elapsedMs) {
  // Makes its own fonts, since those of PaintSheet are gone by the time this is called.
  const SheetFonts fonts = MakeFonts();
  PaintLine(dc, layout.counts, model.counts + "; drawn in " + std::to_string(elapsedMs) + " ms", fonts.normal.get(),
            kDetailColor);
}

}  // namespace skinsheet
