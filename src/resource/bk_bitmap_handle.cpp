#include "resource/bk_bitmap_handle.h"

BOOL BkBitmapHandle::GetSize(LONG& cx, LONG& cy) const {
  BITMAP header = {};
  if (::GetObjectA(m_hBitmap, sizeof(header), &header) != sizeof(header)) return FALSE;
  cx = header.bmWidth;
  cy = header.bmHeight;
  return TRUE;
}
