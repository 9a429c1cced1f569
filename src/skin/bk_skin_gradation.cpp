#include "skin/bk_skin_gradation.h"

#include "common/dc_guards.h"
#include "skin/bk_draw.h"

namespace skin {

constexpr BkWord<int> kDirectionWords[] = {{"horz", CBkSkinGradation::kHorizontal},
                                           {"vert", CBkSkinGradation::kVertical}};

const CBkSkinGradation::Attribute CBkSkinGradation::kAttributes[] = {
    {"from", &Attribute::Color<&CBkSkinGradation::m_crFrom>},
    {"to", &Attribute::Color<&CBkSkinGradation::m_crTo>},
    {"size", &Attribute::Decimal<&CBkSkinGradation::m_nSize>},
    {"direction", &Attribute::Word<&CBkSkinGradation::m_nDirection, kDirectionWords>},
};

HRESULT CBkSkinGradation::SetAttribute(const std::string& name, const std::string& value) {
  return BkSetAttribute(CBkSkinBase::SetAttribute(name, value), *this, kAttributes, name, value);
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

}  // namespace skin
