// Draws a laid-out sheet: captions, notes, every skin in each of its cells
// and every style's sample text.
#pragma once

#include <windows.h>

#include "sheet_layout.h"
#include "sheet_model.h"

namespace skinsheet {

constexpr COLORREF kSheetColor = RGB(255, 255, 255);
constexpr COLORREF kNoteColor = RGB(192, 0, 0);
constexpr COLORREF kMissingOutlineColor = RGB(208, 32, 32);
constexpr COLORREF kCellOutlineColor = RGB(200, 200, 200);
constexpr COLORREF kGuideColor = RGB(236, 0, 140);
constexpr COLORREF kCheckerLight = RGB(255, 255, 255);
constexpr COLORREF kCheckerDark = RGB(204, 204, 204);
constexpr int kCheckerSquare = 6;

// The checkerboard under a see-through skin, at (dx, dy) from its box's
// top-left corner.
COLORREF CheckerColor(int dx, int dy);

// Everything but the counts line. Each cell is drawn clipped to its box,
// and `dc` gets its objects and settings back.
void PaintSheet(HDC dc, const SheetModel& model, const SheetLayout& layout);

// The counts line, with the time the whole run has taken so far.
void PaintCounts(HDC dc, const SheetModel& model, const SheetLayout& layout, DWORD elapsedMs);

}  // namespace skinsheet
