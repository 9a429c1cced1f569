// The GDI+ functions uninstall.exe binds at run time, by these names and no
// others (gdiplus_binding.cpp): whatever reads the program's calls into the
// system reads this table for the ones its import table cannot show.
#pragma once

namespace app {

constexpr const char* kGdiplusEntryNames[] = {
    "GdiplusStartup",     "GdiplusShutdown",         "GdipAlloc",
    "GdipFree",           "GdipLoadImageFromStream", "GdipLoadImageFromStreamICM",
    "GdipCloneImage",     "GdipDisposeImage",        "GdipGetImageWidth",
    "GdipGetImageHeight", "GdipCreateFromHDC",       "GdipDeleteGraphics",
    "GdipDrawImageRectI", "GdipDrawImageRectRectI"};
constexpr int kGdiplusEntryCount = sizeof(kGdiplusEntryNames) / sizeof(kGdiplusEntryNames[0]);

// The place of `name` in the table, or -1. The binding finds each of its
// entries by name when it is compiled, so it cannot bind a name the table
// lacks.
constexpr int GdiplusEntryIndex(const char* name) {
  for (int i = 0; i < kGdiplusEntryCount; ++i) {
    const char* entry = kGdiplusEntryNames[i];
    const char* other = name;
    while (*entry && *entry == *other) {
      ++entry;
      ++other;
    }
    if (*entry == *other) return i;
  }
  return -1;
}

}  // namespace app
