// Owns the images that PNG skins name by number, decoded by GDI+ from the
// "png" resource of that id, and keeps GDI+ started for the process.
#pragma once

#include <windows.h>

#include "common/hash_map.h"

namespace Gdiplus {
class Image;
}  // namespace Gdiplus

namespace resource {

class BkPngPool {
 public:
  // The first call starts GDI+.
  static BkPngPool* Instance();

  // Deleting the pool would dispose of every image and shut GDI+ down;
  // nothing does.
  virtual ~BkPngPool();
  BkPngPool(const BkPngPool&) = delete;
  BkPngPool& operator=(const BkPngPool&) = delete;

  // The pool's image for the id, or null when its bytes can be found nowhere.
  // Bytes GDI+ cannot decode still give an image, one that reports 0 x 0.
  // The caller must not dispose of it. A failure is not remembered.
  Gdiplus::Image* GetImage(int id);

 private:
  // An image and the memory block it is decoded from.
  struct Entry;

  BkPngPool();
  BOOL LoadPngById(int id, Entry& entry);

  ULONG_PTR m_ulGdiplusToken = 0;
  common::IntHashMap<int, Entry> m_mapImages;
};

}  // namespace resource
