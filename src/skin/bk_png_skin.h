// Skin "png": an image of the PNG pool drawn at its natural size, whole or
// one frame of a horizontal strip of equally wide frames.
#pragma once

#include <memory>
#include <string>

#include "skin/bk_skin_base.h"

namespace Gdiplus {
class Image;
}  // namespace Gdiplus

namespace skin {

class CBkPngSkin : public CBkTagged<CBkPngSkin, CBkSkinBase> {
 public:
  static constexpr char kXmlTag[] = "png";

  // Applies the attributes, then fetches the image of "src" from the PNG
  // pool. Always TRUE.
  BOOL Load(const TiXmlElement* element) override;
  // "src" and "subwidth", both decimal. "src" only stores the id.
  HRESULT SetAttribute(const std::string& name, const std::string& value) override;

  // Puts the image, or frame `state` of the strip, at the rectangle's
  // top-left corner at its natural size; the rectangle's extent is not used.
  // Only the columns of the frame that the image has are drawn: a frame
  // past the strip draws nothing.
  void Draw(HDC dc, RECT rect, DWORD state) override;
  // (0, 0) without an image.
  SIZE GetSkinSize() const override;
  BOOL IsStateless() const override { return m_nSubWidth == 0; }

  // The pool's image; the skin never frees it.
  Gdiplus::Image* GetImage() const { return m_pImage; }

 private:
  using Attribute = BkAttribute<CBkPngSkin>;
  static const Attribute kAttributes[];

  // Frame width (the image width when there are no frames) and image height.
  SIZE NaturalSize() const;

  Gdiplus::Image* m_pImage = nullptr;
  int m_nSrc = 0;       // 0: no image
  int m_nSubWidth = 0;  // 0: the image is one single frame
};

}  // namespace skin
