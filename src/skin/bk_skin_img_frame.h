// Skin "imgframe": a bordered frame of any size cut from one bitmap. Corners
// are copied unscaled, each edge is stretched from one pixel row or column,
// and the middle is filled with one colour or left alone. The "part"
// attribute chooses which edges exist, so one bitmap can also draw a band of
// a frame split into pieces. The draw state is not read.
#pragma once

#include <string>

#include "skin/bk_image.h"
#include "skin/bk_skin_base.h"

namespace skin {

class CBkSkinImgFrame : public CBkTagged<CBkSkinImgFrame, CBkSkinBase> {
 public:
  // Edges (and with them corners) of the frame. FrameBody is part of every
  // "part" value and is never tested.
  static constexpr DWORD FrameEdgeTop = 0x01;
  static constexpr DWORD FrameBody = 0x02;
  static constexpr DWORD FrameEdgeBottom = 0x04;
  static constexpr DWORD FrameEdgeLeft = 0x08;
  static constexpr DWORD FrameEdgeRight = 0x20;

  static constexpr char kXmlTag[] = "imgframe";

  // The image's attributes first, then "crbg" (RRGGBB), "left", "top"
  // (pixels) and "part" (which edges: "all", "top", "middle", "bottom", "left",
  // "center" or "right").
  HRESULT SetAttribute(const std::string& name, const std::string& value) override;
  // Nothing at all, the middle fill included, without a bitmap.
  void Draw(HDC dc, RECT rect, DWORD state) override;
  BOOL IsStateless() const override { return m_image.GetSubWidth() == 0; }
  // The bitmap the pieces are cut from, with its drawing mode.
  const CBkImage& GetImage() const { return m_image; }

  // The frame on `rect`: left border `left` wide, top border `top` high;
  // the right and bottom borders take the rest of the whole bitmap beyond
  // the stretched column and row. `color` CLR_INVALID leaves the middle
  // alone. Extents are used as computed, saturated at the int range.
  static void DrawFrame(HDC dc, const CBkImage& image, const RECT& rect, int left, int top, COLORREF color,
                        DWORD parts);

 private:
  using Attribute = BkAttribute<CBkSkinImgFrame>;
  static const Attribute kAttributes[];

  CBkImage m_image;
  int m_nLeft = 0;
  int m_nTop = 0;
  COLORREF m_crBg = CLR_INVALID;
  DWORD m_dwParts = FrameEdgeTop | FrameBody | FrameEdgeBottom | FrameEdgeLeft | FrameEdgeRight;
};

}  // namespace skin
