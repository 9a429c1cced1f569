/*
 * Runs the whole job in one line of steps: load the folder, build the model, lay it out, draw it
 * on a canvas of the size the layout gives, encode it and write the file. Each step needs the
 * result of the one before. The first failure that is detected ends the run with a message and an
 * exit code, and the output file is not touched until the encoding has succeeded.
 */
#include "skinsheet.h"

#include <windows.h>

#include "resource/bk_png_pool.h"
#include "sheet_canvas.h"
#include "sheet_kit.h"
#include "sheet_layout.h"
#include "sheet_model.h"
#include "sheet_paint.h"

using resource::BkPngPool;

namespace skinsheet {

namespace {

class Stopwatch {
 public:
  Stopwatch() : start_(::GetTickCount()) {}
  // The subtraction is unsigned, so it stays right when the tick count wraps: from 0xFFFFFFF0 to
  // 0x10 gives 32 ms.
  DWORD ElapsedMs() const { return ::GetTickCount() - start_; }

 private:
  DWORD start_;
};

// The model measures the styles' texts on a DC like the sheet's.
SheetModel BuildModelOnScreenDc(const KitReport& kit) {
  // Measuring text needs no bitmap in the memory DC. The model keeps the sizes but not the DC, so
  // it can go when this returns.
  common::UniqueMemoryDc measure(::CreateCompatibleDC(nullptr));
  return BuildModel(kit, measure.get());
}

std::string SizeText(SIZE size) { return std::to_string(size.cx) + "x" + std::to_string(size.cy); }

}  // namespace

int MakeSheet(const std::string& folder, const std::string& out, std::string& message) {
  if (!FolderExists(folder)) {
    message = "skinsheet: no such folder: " + folder;
    return kExitBadArguments;
  }
  // Starts before the loading, so the time shown covers loading, measuring, layout and drawing,
  // but not encoding or writing.
  const Stopwatch stopwatch;
  const KitReport kit = LoadKit(folder);
  const SheetModel model = BuildModelOnScreenDc(kit);
  const SheetLayout layout = LayOut(model);
  const SheetCanvas canvas(layout.size, kSheetColor);
  if (!canvas.ok()) {
    message = "skinsheet: cannot make a bitmap of " + SizeText(layout.size);
    return kExitFailed;
  }
  PaintSheet(canvas.dc(), model, layout);
  // Comes after PaintSheet so that the time read here includes the drawing.
  PaintCounts(canvas.dc(), model, layout, stopwatch.ElapsedMs());

  BkPngPool::Instance();  // starts GDI+ when no PNG skin has yet
  const std::string png = EncodePng(canvas);
  if (png.empty()) {
    message = "skinsheet: the PNG encoder failed";
    return kExitFailed;
  }
  std::string reason;
  if (!WriteFileBytes(out, png, reason)) {
    message = "skinsheet: cannot write " + out + ": " + reason;
    return kExitBadArguments;
  }
  message = "wrote " + out + " (" + SizeText(layout.size) + ", " + std::to_string(model.skins.size()) + " skins, " +
            std::to_string(model.styles.size()) + " styles, " + std::to_string(model.notes.size()) + " notes)";
  return kExitDrawn;
}

}  // namespace skinsheet
