#include "resource/bk_bitmap_handle.h"

namespace resource {

BOOL BkBitmapHandle::GetSize(LONG& cx, LONG& cy) const {
  BITMAP header = {};
  if (::GetObjectA(m_hBitmap, sizeof(header), &header) != sizeof(header)) return FALSE;
  cx = header.bmWidth;
  cy = header.bmHeight;
  return TRUE;
}

}  // namespace resource
