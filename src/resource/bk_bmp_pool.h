// Owns the bitmaps that skins name by number. Each is loaded on its first
// request, from "<id>.bmp" in the resource folder or else from the
// executable's bitmap resources, and then shared by every later request.
#pragma once

#include <windows.h>

#include "common/hash_map.h"
#include "common/unique_handle.h"

namespace resource {

class BkBmpPool {
 public:
  static BkBmpPool* Instance();

  // Deleting the pool would delete every bitmap it lent out; nothing does.
  virtual ~BkBmpPool() = default;
  BkBmpPool(const BkBmpPool&) = delete;
  BkBmpPool& operator=(const BkBmpPool&) = delete;

  // The pool's bitmap for the id, or null when it can be found nowhere. The
  // caller must not delete it. A failure is not remembered: the next request
  // searches again.
  HBITMAP GetBitmap(int id);

 private:
  BkBmpPool() = default;
  BOOL LoadBitmapById(int id, common::UniqueHbitmap& bitmap);

  common::IntHashMap<int, common::UniqueHbitmap> m_mapBitmaps;
};

}  // namespace resource
