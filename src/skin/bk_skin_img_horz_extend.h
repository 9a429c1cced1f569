// Skin "imghorzex": a bitmap of fixed height drawn across a target of any
// width as a left and a right piece copied unscaled with one pixel column
// stretched between them. The bitmap may be a strip of up to four state
// images; the draw state picks one. Nothing is scaled vertically.
#pragma once

#include <string>

#include "skin/bk_image.h"
#include "skin/bk_skin_base.h"

namespace skin {

class CBkSkinImgHorzExtend : public CBkTagged<CBkSkinImgHorzExtend, CBkSkinBase> {
 public:
  static constexpr char kXmlTag[] = "imghorzex";

  // The image's attributes first, then "left" (pixels).
  HRESULT SetAttribute(const std::string& name, const std::string& value) override;
  // Disabled: image 3; else pushed: 2; else hover: 1; else 0.
  // BkDrawStateNone takes the pieces from the bitmap's left end.
  void Draw(HDC dc, RECT rect, DWORD state) override;
  // Any width fits; the height is the whole bitmap's.
  SIZE GetSkinSize() const override;
  BOOL IsStateless() const override { return m_image.GetSubWidth() == 0; }
  // The bitmap the pieces are cut from, with its drawing mode.
  const CBkImage& GetImage() const { return m_image; }

  // The image index the draw state picks; -1 for BkDrawStateNone.
  static int ImageIndexOf(DWORD state);

  // Image `index` across `rect`, widened first to the whole bitmap's width
  // when it is narrower. The left piece is `left` wide; the right piece is
  // the rest of the image beyond the stretched column.
  static void DrawHorzExtend(HDC dc, const CBkImage& image, RECT rect, int left, int index);

 private:
  using Attribute = BkAttribute<CBkSkinImgHorzExtend>;
  static const Attribute kAttributes[];

  CBkImage m_image;
  int m_nLeft = 0;
};

}  // namespace skin
