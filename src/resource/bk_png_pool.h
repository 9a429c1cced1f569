// Owns the images that PNG skins name by number, decoded by GDI+ from the
// "png" resource of that id, and keeps GDI+ started for the process.
#pragma once

#include <windows.h>
// windows.h first: the COM and GDI+ headers build on it.
#include <objidl.h>

// The GDI+ headers use unqualified min and max.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <memory>

#include "common/hash_map.h"
#include "common/unique_handle.h"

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
  // An image and the memory block its stream reads from. The image lets go
  // of the stream only when disposed of, so it always goes first.
  struct Entry {
    Entry() = default;
    Entry(Entry&&) = default;
    Entry& operator=(Entry&& other) noexcept {
      image = std::move(other.image);
      block = std::move(other.block);
      return *this;
    }
    common::UniqueHglobal block;
    std::unique_ptr<Gdiplus::Image> image;  // destroyed before the block
  };

  BkPngPool();
  BOOL LoadPngById(int id, Entry& entry);

  ULONG_PTR m_ulGdiplusToken = 0;
  common::IntHashMap<int, Entry> m_mapImages;
};
