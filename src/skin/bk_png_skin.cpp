#include "skin/bk_png_skin.h"

#include <algorithm>

#include "resource/bk_gdiplus.h"
#include "resource/bk_png_pool.h"
#include "skin/bk_draw.h"

namespace skin {

using resource::BkPngPool;

BOOL CBkPngSkin::Load(const TiXmlElement* element) {
  CBkSkinBase::Load(element);
  if (m_nSrc != 0) m_pImage = BkPngPool::Instance()->GetImage(m_nSrc);
  return TRUE;
}

const CBkPngSkin::Attribute CBkPngSkin::kAttributes[] = {
    {"src", &Attribute::Decimal<&CBkPngSkin::m_nSrc>},
    {"subwidth", &Attribute::Decimal<&CBkPngSkin::m_nSubWidth>},
};

HRESULT CBkPngSkin::SetAttribute(const std::string& name, const std::string& value) {
  return BkSetAttribute(CBkSkinBase::SetAttribute(name, value), *this, kAttributes, name, value);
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
  const SIZE size = NaturalSize();
  if (m_nSubWidth == 0) {
    Gdiplus::Graphics graphics(dc);
    graphics.DrawImage(m_pImage, static_cast<INT>(rect.left), static_cast<INT>(rect.top), size.cx, size.cy);
    return;
  }
  // Frame `state` (BkDrawStateNone reads as -1), cut to the columns the
  // image has: GDI+ is never asked for pixels beyond the image, and a frame
  // past the strip, however far, draws nothing.
  const long long frameLeft = static_cast<long long>(m_nSubWidth) * static_cast<int>(state);
  const long long first = std::max(frameLeft, 0LL);
  const long long end = std::min(frameLeft + size.cx, static_cast<long long>(m_pImage->GetWidth()));
  if (first >= end || size.cy <= 0) return;
  const INT width = static_cast<INT>(end - first);

  Gdiplus::Graphics graphics(dc);
  const Gdiplus::Rect destination(SaturatedAdd(rect.left, first - frameLeft), rect.top, width, size.cy);
  graphics.DrawImage(m_pImage, destination, static_cast<INT>(first), 0, width, size.cy, Gdiplus::UnitPixel);
}

}  // namespace skin
