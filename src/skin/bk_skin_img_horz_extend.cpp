#include "skin/bk_skin_img_horz_extend.h"

#include "skin/bk_draw.h"

namespace skin {

const CBkSkinImgHorzExtend::Attribute CBkSkinImgHorzExtend::kAttributes[] = {
    {"left", &Attribute::Decimal<&CBkSkinImgHorzExtend::m_nLeft>},
};

// The image takes its attributes before the skin looks at its own.
HRESULT CBkSkinImgHorzExtend::SetAttribute(const std::string& name, const std::string& value) {
  HRESULT inherited = CBkSkinBase::SetAttribute(name, value);
  if (FAILED(inherited)) inherited = m_image.SetImageAttribute(name, value);
  return BkSetAttribute(inherited, *this, kAttributes, name, value);
}

int CBkSkinImgHorzExtend::ImageIndexOf(DWORD state) {
  if (state == BkDrawStateNone) return -1;
  if (state & BkDrawStateDisabled) return 3;
  if (state & BkDrawStatePush) return 2;
  if (state & BkDrawStateHover) return 1;
  return 0;
}

void CBkSkinImgHorzExtend::Draw(HDC dc, RECT rect, DWORD state) {
  if (!m_image.GetHandle()) return;
  DrawHorzExtend(dc, m_image, rect, m_nLeft, ImageIndexOf(state));
}

SIZE CBkSkinImgHorzExtend::GetSkinSize() const {
  LONG width = 0;
  SIZE size = {0, 0};
  m_image.GetSize(width, size.cy);
  return size;
}

void CBkSkinImgHorzExtend::DrawHorzExtend(HDC dc, const CBkImage& image, RECT rect, int left, int index) {
  LONG width = 0;
  LONG height = 0;
  image.GetSize(width, height);
  // Widened by the whole bitmap's width, also for a strip.
  if (width > SpanOf(rect.left, rect.right)) rect.right = SaturatedAdd(rect.left, width);
  if (image.GetSubWidth() > 0) width = image.GetSubWidth();

  // Extreme values give far-off pieces, never wrapped ones: every sum
  // saturates at the int range.
  const int targetWidth = SpanOf(rect.left, rect.right);
  const int afterLeft = SaturatedAdd(left, 1);  // first column of the right piece
  const int rightWidth = SaturatedSub(width, left + 1LL);
  const int rightX = SaturatedAdd(static_cast<long long>(rect.right) - width, left + 1LL);
  const int middleWidth = SaturatedAdd(static_cast<long long>(targetWidth) - width, 1);
  image.DrawPiece(dc, rect.left, rect.top, left, height, 0, 0, SRCCOPY, index);
  image.DrawPiece(dc, rightX, rect.top, rightWidth, height, afterLeft, 0, SRCCOPY, index);
  image.StretchPiece(dc, SaturatedAdd(rect.left, left), rect.top, middleWidth, height, left, 0, 1, height, SRCCOPY,
                     index);
}

}  // namespace skin
