#include "skin/bk_skin_img_frame.h"

#include "skin/bk_draw.h"

namespace skin {

constexpr DWORD kAllParts = CBkSkinImgFrame::FrameEdgeTop | CBkSkinImgFrame::FrameBody |
                            CBkSkinImgFrame::FrameEdgeBottom | CBkSkinImgFrame::FrameEdgeLeft |
                            CBkSkinImgFrame::FrameEdgeRight;

// Each word leaves out the edges the piece of a split frame does not have.
constexpr BkWord<DWORD> kPartWords[] = {
    {"all", kAllParts},
    {"top", kAllParts & ~CBkSkinImgFrame::FrameEdgeBottom},
    {"middle", kAllParts & ~(CBkSkinImgFrame::FrameEdgeTop | CBkSkinImgFrame::FrameEdgeBottom)},
    {"bottom", kAllParts & ~CBkSkinImgFrame::FrameEdgeTop},
    {"left", kAllParts & ~CBkSkinImgFrame::FrameEdgeRight},
    {"center", kAllParts & ~(CBkSkinImgFrame::FrameEdgeLeft | CBkSkinImgFrame::FrameEdgeRight)},
    {"right", kAllParts & ~CBkSkinImgFrame::FrameEdgeLeft},
};

const CBkSkinImgFrame::Attribute CBkSkinImgFrame::kAttributes[] = {
    {"crbg", &Attribute::Color<&CBkSkinImgFrame::m_crBg>},
    {"left", &Attribute::Decimal<&CBkSkinImgFrame::m_nLeft>},
    {"top", &Attribute::Decimal<&CBkSkinImgFrame::m_nTop>},
    {"part", &Attribute::Word<&CBkSkinImgFrame::m_dwParts, kPartWords>},
};

// The image takes its attributes before the frame looks at its own.
HRESULT CBkSkinImgFrame::SetAttribute(const std::string& name, const std::string& value) {
  HRESULT inherited = CBkSkinBase::SetAttribute(name, value);
  if (FAILED(inherited)) inherited = m_image.SetImageAttribute(name, value);
  return BkSetAttribute(inherited, *this, kAttributes, name, value);
}

void CBkSkinImgFrame::Draw(HDC dc, RECT rect, DWORD) {
  if (!m_image.GetHandle()) return;
  DrawFrame(dc, m_image, rect, m_nLeft, m_nTop, m_crBg, m_dwParts);
}

void CBkSkinImgFrame::DrawFrame(HDC dc, const CBkImage& image, const RECT& rect, int left, int top, COLORREF color,
                                DWORD parts) {
  LONG width = 0;
  LONG height = 0;
  image.GetSize(width, height);
  // Extreme borders give far-off pieces, never wrapped ones: every sum
  // saturates at the int range.
  const int right = SaturatedSub(width, left + 1LL);   // right border width
  const int bottom = SaturatedSub(height, top + 1LL);  // bottom border height
  const int afterLeft = SaturatedAdd(left, 1);         // first column of the right border
  const int afterTop = SaturatedAdd(top, 1);           // first row of the bottom border
  const bool hasTop = parts & FrameEdgeTop;
  const bool hasBottom = parts & FrameEdgeBottom;
  const bool hasLeft = parts & FrameEdgeLeft;
  const bool hasRight = parts & FrameEdgeRight;

  // The middle: what the edges that exist leave of the rectangle.
  RECT middle = rect;
  if (hasLeft) middle.left = SaturatedAdd(middle.left, left);
  if (hasTop) middle.top = SaturatedAdd(middle.top, top);
  if (hasRight) middle.right = SaturatedSub(middle.right, right);
  if (hasBottom) middle.bottom = SaturatedSub(middle.bottom, bottom);
  const int middleWidth = SpanOf(middle.left, middle.right);
  const int middleHeight = SpanOf(middle.top, middle.bottom);
  const int bottomEdge = SaturatedSub(rect.bottom, bottom);

  // Pieces come from the whole bitmap, whatever its sub-image width.
  constexpr int kWhole = -1;
  if (hasTop && hasLeft) image.DrawPiece(dc, rect.left, rect.top, left, top, 0, 0, SRCCOPY, kWhole);
  if (hasTop && hasRight) image.DrawPiece(dc, middle.right, rect.top, right, top, afterLeft, 0, SRCCOPY, kWhole);
  if (hasBottom && hasLeft) image.DrawPiece(dc, rect.left, middle.bottom, left, bottom, 0, afterTop, SRCCOPY, kWhole);
  if (hasBottom && hasRight)
    image.DrawPiece(dc, middle.right, middle.bottom, right, bottom, afterLeft, afterTop, SRCCOPY, kWhole);

  if (hasTop) image.StretchPiece(dc, middle.left, rect.top, middleWidth, top, left, 0, 1, top, SRCCOPY, kWhole);
  if (hasLeft) image.StretchPiece(dc, rect.left, middle.top, left, middleHeight, 0, top, left, 1, SRCCOPY, kWhole);
  if (hasBottom)
    image.StretchPiece(dc, middle.left, bottomEdge, middleWidth, bottom, left, afterTop, 1, bottom, SRCCOPY, kWhole);
  if (hasRight)
    image.StretchPiece(dc, middle.right, middle.top, right, middleHeight, afterLeft, top, right, 1, SRCCOPY, kWhole);

  if (color != CLR_INVALID) FillSolid(dc, middle, color);
}

}  // namespace skin
