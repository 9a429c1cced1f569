#include "skin/bk_skin_img_horz_extend.h"

HRESULT CBkSkinImgHorzExtend::SetAttribute(const std::string& name, const std::string& value, BOOL loading) {
  const HRESULT base = CBkSkinBase::SetAttribute(name, value, loading);
  if (SUCCEEDED(base)) return base;
  const HRESULT image = m_image.SetAttribute(name, value, loading);
  if (SUCCEEDED(image)) return image;

  if (name == "left") {
    m_nLeft = BkDecimalValue(value);
    return S_OK;
  }
  return E_FAIL;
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
  if (width > rect.right - rect.left) rect.right = rect.left + width;
  if (image.GetSubWidth() > 0) width = image.GetSubWidth();

  const int targetWidth = rect.right - rect.left;
  image.DrawPiece(dc, rect.left, rect.top, left, height, 0, 0, SRCCOPY, index);
  image.DrawPiece(dc, rect.right - width + left + 1, rect.top, width - left - 1, height, left + 1, 0, SRCCOPY, index);
  image.StretchPiece(dc, rect.left + left, rect.top, targetWidth - width + 1, height, left, 0, 1, height, SRCCOPY,
                     index);
}
