#include "skin/bk_png_skin.h"

#include "resource/bk_png_pool.h"

BOOL CBkPngSkin::Load(const TiXmlElement* element) {
  CBkSkinBase::Load(element);
  if (m_nSrc != 0) m_pImage = BkPngPool::Instance()->GetImage(m_nSrc);
  return TRUE;
}

HRESULT CBkPngSkin::SetAttribute(const std::string& name, const std::string& value, BOOL loading) {
  const HRESULT base = CBkSkinBase::SetAttribute(name, value, loading);
  if (SUCCEEDED(base)) return base;

  if (name == "src") {
    m_nSrc = BkDecimalValue(value);
    return S_OK;
  }
  if (name == "subwidth") {
    m_nSubWidth = BkDecimalValue(value);
    return S_OK;
  }
  return E_FAIL;
}

// A failing size query answers 0.
SIZE CBkPngSkin::NaturalSize() const {
  const LONG width = static_cast<LONG>(m_pImage->GetWidth());
  const LONG height = static_cast<LONG>(m_pImage->GetHeight());
  return SIZE{m_nSubWidth != 0 ? m_nSubWidth : width, height};
}

SIZE CBkPngSkin::GetSkinSize() const {
  if (!m_pImage) return SIZE{0, 0};
  return NaturalSize();
}

// The graphics object lives on the stack, so it is deleted on every way
// out. Its status codes are not looked at: an image GDI+ cannot draw simply
// leaves the device context as it was.
void CBkPngSkin::Draw(HDC dc, RECT rect, DWORD state) {
  if (!m_pImage) return;
  Gdiplus::Graphics graphics(dc);
  const SIZE size = NaturalSize();
  if (m_nSubWidth == 0) {
    graphics.DrawImage(m_pImage, static_cast<INT>(rect.left), static_cast<INT>(rect.top), size.cx, size.cy);
    return;
  }
  // The state is the frame number; BkDrawStateNone reads as -1. Worked out
  // in 32-bit unsigned arithmetic, so a frame number far past the strip wraps
  // instead of overflowing.
  const INT frame_left = static_cast<INT>(static_cast<UINT>(m_nSubWidth) * state);
  const Gdiplus::Rect destination(rect.left, rect.top, size.cx, size.cy);
  graphics.DrawImage(m_pImage, destination, frame_left, 0, size.cx, size.cy, Gdiplus::UnitPixel);
}
