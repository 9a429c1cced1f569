/*
 * Computes where everything on a sheet goes, without drawing. A single y runs down the page
 * through title, counts, notes, skins and styles, and each step moves it on by what it placed. The
 * width comes last, from the widest row, and only then do the full-width lines get their right
 * edge.
 */
#include "sheet_layout.h"

#include <algorithm>

namespace skinsheet {

namespace {

// A text line across the sheet; its right edge is set once the width is
// known.
RECT Line(int& y) {
  const RECT line = {kMargin, y, kMargin, y + kLineHeight};
  y += kLineHeight;
  return line;
}

int RowHeight(const std::vector<SheetCell>& cells) {
  LONG tallest = 0;
  for (const SheetCell& cell : cells) tallest = std::max(tallest, cell.size.cy);
  // The name and detail lines set the minimum, so a row without cells still takes two lines.
  return std::max(2 * kLineHeight, kLineHeight + kCaptionGap + static_cast<int>(tallest));
}

// The name and detail on the left, then the cells side by side, each
// under its caption.
RowPlace PlaceRow(const std::vector<SheetCell>& cells, int top) {
  RowPlace row;
  row.name = {kMargin, top, kMargin + kLabelWidth - kColumnGap, top + kLineHeight};
  row.detail = {kMargin, top + kLineHeight, kMargin + kLabelWidth - kColumnGap, top + 2 * kLineHeight};
  int x = kMargin + kLabelWidth;
  const int boxTop = top + kLineHeight + kCaptionGap;
  for (const SheetCell& cell : cells) {
    // A narrow cell still gets a column of kMinColumnWidth for its caption, while its box keeps
    // the cell's own width.
    const int column = std::max(kMinColumnWidth, static_cast<int>(cell.size.cx));
    row.cells.push_back(
        CellPlace{RECT{x, top, x + column, top + kLineHeight},
                  RECT{x, boxTop, x + static_cast<int>(cell.size.cx), boxTop + static_cast<int>(cell.size.cy)}});
    x += column + kColumnGap;
  }
  return row;
}

int RightEdge(const RowPlace& row) {
  int right = row.detail.right;
  for (const CellPlace& cell : row.cells) right = std::max<int>(right, cell.caption.right);
  return right;
}

// The first row that would pass kMaxSheetHeight ends the placing: later rows are only counted,
// even if they would fit. The count is shared through the layout, so a skin left out leaves out
// every style too.
template <typename Row>
void PlaceRows(const std::vector<Row>& rows, std::vector<RowPlace>& places, int& y, SheetLayout& layout) {
  for (const Row& row : rows) {
    const int height = RowHeight(row.cells);
    if (y + height > kMaxSheetHeight || layout.leftOut > 0) {
      ++layout.leftOut;
      continue;
    }
    places.push_back(PlaceRow(row.cells, y));
    y += height + kRowGap;
  }
}

// Needs layout.size to be set. leftOutLine stays an empty rectangle when no row was left out.
void StretchLines(SheetLayout& layout) {
  const LONG right = layout.size.cx - kMargin;
  for (RECT* line : {&layout.title, &layout.counts, &layout.skinsHeading, &layout.stylesHeading}) line->right = right;
  for (RECT& note : layout.notes) note.right = right;
  if (layout.leftOut > 0) layout.leftOutLine.right = right;
}

}  // namespace

SheetLayout LayOut(const SheetModel& model) {
  SheetLayout layout = {};
  int y = kMargin;
  layout.title = Line(y);
  layout.counts = Line(y);
  y += kSectionGap;
  for (size_t i = 0; i < model.notes.size(); ++i) layout.notes.push_back(Line(y));
  if (!model.notes.empty()) y += kSectionGap;
  layout.skinsHeading = Line(y);
  y += kCaptionGap;
  PlaceRows(model.skins, layout.skins, y, layout);
  y += kSectionGap;
  layout.stylesHeading = Line(y);
  y += kCaptionGap;
  PlaceRows(model.styles, layout.styles, y, layout);
  if (layout.leftOut > 0) layout.leftOutLine = Line(y);

  // Each row asks for its right edge plus a margin; kMinSheetWidth holds when there are no rows or
  // only narrow ones.
  int width = kMinSheetWidth;
  for (const auto* rows : {&layout.skins, &layout.styles})
    for (const RowPlace& row : *rows) width = std::max(width, RightEdge(row) + kMargin);
  layout.size = SIZE{width, y + kMargin};
  StretchLines(layout);
  return layout;
}

}  // namespace skinsheet
