// Skin "imglst": one bitmap, or one sub-image of a horizontal strip, drawn
// at its natural size at the top-left corner of the target rectangle. The
// draw state is the sub-image index; BkDrawStateNone draws the whole bitmap.
#pragma once

#include <memory>
#include <string>

#include "skin/bk_image.h"
#include "skin/bk_skin_base.h"

namespace skin {

class CBkImageSkin : public CBkSkinBase, public CBkImage {
 public:
  static const char* GetXmlTag() { return "imglst"; }
  static std::unique_ptr<CBkImageSkin> CheckAndNew(const char* tag) { return BkNewIfTag<CBkImageSkin>(tag); }

  BOOL IsClass(const char* tag) const override { return BkTagEquals(tag, GetXmlTag()); }
  const char* GetObjectClass() const override { return GetXmlTag(); }

  // "src" (bitmap id), "mode" ("none", "mask", "alpha"), "maskcolor"
  // (RRGGBB), "subwidth" (pixels, stored as read).
  HRESULT SetAttribute(const std::string& name, const std::string& value) override;
  // Only the rectangle's top-left corner is used: nothing is scaled or
  // clipped to it.
  void Draw(HDC dc, RECT rect, DWORD state) override;
  // The bitmap's size, with the sub-image width when there is one.
  SIZE GetSkinSize() const override;
  BOOL IsStateless() const override { return m_nSubWidth == 0; }

 private:
  using Attribute = BkAttribute<CBkImageSkin>;
  static const Attribute kAttributes[];
};

}  // namespace skin
