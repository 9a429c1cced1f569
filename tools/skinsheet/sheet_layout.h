// Where everything of a sheet goes. Pure arithmetic on the model's cell
// sizes, so the size of a sheet is known before anything is drawn.
#pragma once

#include <windows.h>

#include <vector>

#include "sheet_model.h"

namespace skinsheet {

constexpr int kMargin = 12;
constexpr int kLineHeight = 16;
constexpr int kLabelWidth = 250;  // the name column of the rows
constexpr int kMinColumnWidth = 64;
constexpr int kColumnGap = 16;
constexpr int kCaptionGap = 2;  // between a cell's caption and its box
constexpr int kRowGap = 12;
constexpr int kSectionGap = 10;
constexpr int kMinSheetWidth = 720;
// Rows that would take the sheet past this height are left out and
// counted instead.
constexpr int kMaxSheetHeight = 8192;

struct CellPlace {
  RECT caption;
  RECT box;  // the cell's size
};

struct RowPlace {
  RECT name;
  RECT detail;
  std::vector<CellPlace> cells;  // one per cell of the model's row
};

struct SheetLayout {
  SIZE size;
  RECT title;
  RECT counts;
  std::vector<RECT> notes;
  RECT skinsHeading;
  std::vector<RowPlace> skins;  // the first skins.size() rows of the model
  RECT stylesHeading;
  std::vector<RowPlace> styles;
  size_t leftOut;    // rows that did not fit
  RECT leftOutLine;  // empty when none was left out
};

SheetLayout LayOut(const SheetModel& model);

}  // namespace skinsheet
