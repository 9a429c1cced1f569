/*
 * Attributes go to the base skin first and to the image if declined; drawing passes the state on
 * as sub-image index.
 */
#include "skin/bk_image_skin.h"

namespace skin {

HRESULT CBkImageSkin::SetAttribute(const std::string& name, const std::string& value) {
  const HRESULT inherited = CBkSkinBase::SetAttribute(name, value);
  return SUCCEEDED(inherited) ? inherited : SetImageAttribute(name, value);
}

// Without a sub-image width, any state but -1 after the cast draws nothing.
void CBkImageSkin::Draw(HDC dc, RECT rect, DWORD state) { DrawImage(dc, rect.left, rect.top, static_cast<int>(state)); }

SIZE CBkImageSkin::GetSkinSize() const {
  SIZE size = {0, 0};
  GetSize(size.cx, size.cy);
  // A 96-pixel strip with subwidth 24 reports 24, at full height.
  if (m_nSubWidth != 0) size.cx = m_nSubWidth;
  return size;
}

}  // namespace skin
