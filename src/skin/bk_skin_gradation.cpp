#include "skin/bk_skin_gradation.h"

#include "common/dc_guards.h"
#include "skin/bk_draw.h"

HRESULT CBkSkinGradation::SetAttribute(const std::string& name, const std::string& value) {
  const HRESULT base = CBkSkinBase::SetAttribute(name, value);
  if (SUCCEEDED(base)) return base;

  if (name == "from") {
    m_crFrom = HexStringToColor(value.c_str());
    return S_OK;
  }
  if (name == "to") {
    m_crTo = HexStringToColor(value.c_str());
    return S_OK;
  }
  if (name == "size") {
    m_nSize = BkDecimalValue(value);
    return S_OK;
  }
  if (name == "direction") {
    if (value == "horz") {
      m_nDirection = kHorizontal;
    } else if (value == "vert") {
      m_nDirection = kVertical;
    } else {
      return E_FAIL;
    }
    return S_OK;
  }
  return E_FAIL;
}

void CBkSkinGradation::Draw(HDC dc, RECT rect, DWORD) {
  RECT band = rect;
  FillSolid(dc, rect, m_crTo);

  // A band longer than the rectangle is cut at its edge. The rectangle is in
  // logical coordinates, as IntersectClipRect takes them, whatever the DC's
  // origin; the cut adds to the caller's clip, so the band never reaches
  // pixels the caller had clipped away.
  common::SaveDcGuard saved(dc);
  ::IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  if (m_nDirection == kHorizontal) {
    if (m_nSize > 0) band.right = SaturatedAdd(band.left, m_nSize);
    GradientFillHorz(dc, band, m_crFrom, m_crTo);
  } else {
    if (m_nSize > 0) band.bottom = SaturatedAdd(band.top, m_nSize);
    GradientFillVert(dc, band, m_crFrom, m_crTo);
  }
}
