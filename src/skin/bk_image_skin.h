// Skin "imglst": one bitmap, or one sub-image of a horizontal strip, drawn
// at its natural size at the top-left corner of the target rectangle. The
// draw state is the sub-image index; BkDrawStateNone draws the whole bitmap.
#pragma once

#include <string>

#include "skin/bk_image.h"
#include "skin/bk_skin_base.h"

namespace skin {

class CBkImageSkin : public CBkTagged<CBkImageSkin, CBkSkinBase>, public CBkImage {
 public:
  static constexpr char kXmlTag[] = "imglst";

  // The image's attributes (CBkImage::SetImageAttribute) and no others.
  HRESULT SetAttribute(const std::string& name, const std::string& value) override;
  // Only the rectangle's top-left corner is used: nothing is scaled or
  // clipped to it.
  void Draw(HDC dc, RECT rect, DWORD state) override;
  // The bitmap's size, with the sub-image width when there is one.
  SIZE GetSkinSize() const override;
  BOOL IsStateless() const override { return m_nSubWidth == 0; }
};

}  // namespace skin
