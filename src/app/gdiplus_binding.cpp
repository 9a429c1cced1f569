// GDI+ for uninstall.exe: the flat functions the GDI+ classes of the
// headers call, defined here in their place, each forwarding to the
// function of the system's gdiplus.dll, looked up with its exact type on
// first use and kept while the process runs. So gdiplus.dll is no import of
// the program: an imported library loads before the program's entry, when
// the installation folder, where a standard user may have planted one, is
// still searched first. Linked into the program alone, ahead of the import
// library, which the tests and tools keep.
#include "common/system_library.h"
#include "resource/bk_gdiplus.h"

namespace {

struct GdiplusEntries {
  decltype(&Gdiplus::GdiplusStartup) startup = nullptr;
  decltype(&Gdiplus::GdiplusShutdown) shutdown = nullptr;
  decltype(&Gdiplus::DllExports::GdipAlloc) alloc = nullptr;
  decltype(&Gdiplus::DllExports::GdipFree) free = nullptr;
  decltype(&Gdiplus::DllExports::GdipLoadImageFromStream) loadImageFromStream = nullptr;
  decltype(&Gdiplus::DllExports::GdipLoadImageFromStreamICM) loadImageFromStreamIcm = nullptr;
  decltype(&Gdiplus::DllExports::GdipCloneImage) cloneImage = nullptr;
  decltype(&Gdiplus::DllExports::GdipDisposeImage) disposeImage = nullptr;
  decltype(&Gdiplus::DllExports::GdipGetImageWidth) getImageWidth = nullptr;
  decltype(&Gdiplus::DllExports::GdipGetImageHeight) getImageHeight = nullptr;
  decltype(&Gdiplus::DllExports::GdipCreateFromHDC) createFromHdc = nullptr;
  decltype(&Gdiplus::DllExports::GdipDeleteGraphics) deleteGraphics = nullptr;
  decltype(&Gdiplus::DllExports::GdipDrawImageRectI) drawImageRect = nullptr;
  decltype(&Gdiplus::DllExports::GdipDrawImageRectRectI) drawImageRectRect = nullptr;
};

GdiplusEntries LookUpEntries() {
  using common::LookUp;
  const HMODULE library = common::LoadSystemLibrary("gdiplus.dll");
  GdiplusEntries entries;
  entries.startup = LookUp<decltype(entries.startup)>(library, "GdiplusStartup");
  entries.shutdown = LookUp<decltype(entries.shutdown)>(library, "GdiplusShutdown");
  entries.alloc = LookUp<decltype(entries.alloc)>(library, "GdipAlloc");
  entries.free = LookUp<decltype(entries.free)>(library, "GdipFree");
  entries.loadImageFromStream = LookUp<decltype(entries.loadImageFromStream)>(library, "GdipLoadImageFromStream");
  entries.loadImageFromStreamIcm =
      LookUp<decltype(entries.loadImageFromStreamIcm)>(library, "GdipLoadImageFromStreamICM");
  entries.cloneImage = LookUp<decltype(entries.cloneImage)>(library, "GdipCloneImage");
  entries.disposeImage = LookUp<decltype(entries.disposeImage)>(library, "GdipDisposeImage");
  entries.getImageWidth = LookUp<decltype(entries.getImageWidth)>(library, "GdipGetImageWidth");
  entries.getImageHeight = LookUp<decltype(entries.getImageHeight)>(library, "GdipGetImageHeight");
  entries.createFromHdc = LookUp<decltype(entries.createFromHdc)>(library, "GdipCreateFromHDC");
  entries.deleteGraphics = LookUp<decltype(entries.deleteGraphics)>(library, "GdipDeleteGraphics");
  entries.drawImageRect = LookUp<decltype(entries.drawImageRect)>(library, "GdipDrawImageRectI");
  entries.drawImageRectRect = LookUp<decltype(entries.drawImageRectRect)>(library, "GdipDrawImageRectRectI");
  return entries;
}

// A missing entry fails as GDI+ fails when it is not started.
template <typename Fn, typename... Args>
Gdiplus::GpStatus Call(Fn entry, Args... args) {
  return entry ? entry(args...) : Gdiplus::GdiplusNotInitialized;
}

// Looked up on the first call, which comes after the program has kept its
// folder out of the search; never freed, as GDI+ stays started.
GdiplusEntries& BoundGdiplus() {
  static GdiplusEntries* const entries = new GdiplusEntries(LookUpEntries());
  return *entries;
}

}  // namespace

namespace Gdiplus {

extern "C" {

GpStatus WINGDIPAPI GdiplusStartup(ULONG_PTR* token, GDIPCONST GdiplusStartupInput* input,
                                   GdiplusStartupOutput* output) {
  return Call(BoundGdiplus().startup, token, input, output);
}

VOID WINGDIPAPI GdiplusShutdown(ULONG_PTR token) {
  if (BoundGdiplus().shutdown) BoundGdiplus().shutdown(token);
}

}  // extern "C"

namespace DllExports {

extern "C" {

VOID* WINGDIPAPI GdipAlloc(size_t size) { return BoundGdiplus().alloc ? BoundGdiplus().alloc(size) : nullptr; }

VOID WINGDIPAPI GdipFree(VOID* memory) {
  if (BoundGdiplus().free) BoundGdiplus().free(memory);
}

GpStatus WINGDIPAPI GdipLoadImageFromStream(IStream* stream, GpImage** image) {
  return Call(BoundGdiplus().loadImageFromStream, stream, image);
}

GpStatus WINGDIPAPI GdipLoadImageFromStreamICM(IStream* stream, GpImage** image) {
  return Call(BoundGdiplus().loadImageFromStreamIcm, stream, image);
}

GpStatus WINGDIPAPI GdipCloneImage(GpImage* image, GpImage** clone) {
  return Call(BoundGdiplus().cloneImage, image, clone);
}

GpStatus WINGDIPAPI GdipDisposeImage(GpImage* image) { return Call(BoundGdiplus().disposeImage, image); }

GpStatus WINGDIPAPI GdipGetImageWidth(GpImage* image, UINT* width) {
  return Call(BoundGdiplus().getImageWidth, image, width);
}

GpStatus WINGDIPAPI GdipGetImageHeight(GpImage* image, UINT* height) {
  return Call(BoundGdiplus().getImageHeight, image, height);
}

GpStatus WINGDIPAPI GdipCreateFromHDC(HDC dc, GpGraphics** graphics) {
  return Call(BoundGdiplus().createFromHdc, dc, graphics);
}

GpStatus WINGDIPAPI GdipDeleteGraphics(GpGraphics* graphics) { return Call(BoundGdiplus().deleteGraphics, graphics); }

GpStatus WINGDIPAPI GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height) {
  return Call(BoundGdiplus().drawImageRect, graphics, image, x, y, width, height);
}

GpStatus WINGDIPAPI GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height,
                                           INT sourceX, INT sourceY, INT sourceWidth, INT sourceHeight, GpUnit unit,
                                           GDIPCONST GpImageAttributes* attributes, DrawImageAbort abort,
                                           VOID* abortData) {
  return Call(BoundGdiplus().drawImageRectRect, graphics, image, x, y, width, height, sourceX, sourceY, sourceWidth,
              sourceHeight, unit, attributes, abort, abortData);
}

}  // extern "C"

}  // namespace DllExports

}  // namespace Gdiplus
