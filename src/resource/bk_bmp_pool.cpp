#include "resource/bk_bmp_pool.h"

#include <string>
#include <utility>

#include "resource/bk_res_loader.h"

BkBmpPool* BkBmpPool::Instance() {
  static BkBmpPool* const instance = new BkBmpPool();
  return instance;
}

HBITMAP BkBmpPool::GetBitmap(int id) {
  if (const common::UniqueHbitmap* stored = m_mapBitmaps.Lookup(id)) return stored->get();
  common::UniqueHbitmap loaded;
  if (!LoadBitmapById(id, loaded)) return nullptr;
  return m_mapBitmaps.SetAt(id, std::move(loaded)).get();
}

BOOL BkBmpPool::LoadBitmapById(int id, common::UniqueHbitmap& bitmap) {
  std::string file;
  if (BkResLoader::Instance()->BuildFileName(id, "bmp", file)) {
    bitmap.reset(static_cast<HBITMAP>(::LoadImageA(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
    if (bitmap) return TRUE;
  }
  // Resource names are 16 bits wide: ids that differ above them share one.
  bitmap.reset(::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(static_cast<WORD>(id & 0xFFFF))));
  return bitmap ? TRUE : FALSE;
}
