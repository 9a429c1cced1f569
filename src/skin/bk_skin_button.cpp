#include "skin/bk_skin_button.h"

#include "common/dc_guards.h"
#include "common/unique_handle.h"
#include "skin/bk_draw.h"

namespace skin {

const CBkSkinButton::Attribute CBkSkinButton::kAttributes[] = {
    {"bg", &Attribute::Color<&CBkSkinButton::m_crBg>},
    {"border", &Attribute::Color<&CBkSkinButton::m_crBorder>},
    {"bgup", &Attribute::Color<&CBkSkinButton::m_crBgUp>},
    {"bguphover", &Attribute::Color<&CBkSkinButton::m_crBgUpHover>},
    {"bguppush", &Attribute::Color<&CBkSkinButton::m_crBgUpPush>},
    {"bgdown", &Attribute::Color<&CBkSkinButton::m_crBgDown>},
    {"bgdownhover", &Attribute::Color<&CBkSkinButton::m_crBgDownHover>},
    {"bgdownpush", &Attribute::Color<&CBkSkinButton::m_crBgDownPush>},
};

HRESULT CBkSkinButton::SetAttribute(const std::string& name, const std::string& value) {
  return BkSetAttribute(CBkSkinBase::SetAttribute(name, value), *this, kAttributes, name, value);
}

void CBkSkinButton::Draw(HDC dc, RECT rect, DWORD state) {
  FillSolid(dc, rect, m_crBg);

  RECT inner = rect;
  ::InflateRect(&inner, -2, -2);
  if (!(state & BkDrawStateDisabled)) {
    if (state & BkDrawStatePush) {
      GradientFillVert(dc, inner, m_crBgUpPush, m_crBgDownPush);
    } else if (state & BkDrawStateHover) {
      GradientFillVert(dc, inner, m_crBgUpHover, m_crBgDownHover);
    } else {
      GradientFillVert(dc, inner, m_crBgUp, m_crBgDown);
    }
  }

  // The outline only: a hollow rectangle on the full, unshrunk rectangle.
  common::UniqueHpen pen(::CreatePen(PS_SOLID, 1, m_crBorder));
  common::SelectGuard penSelection(dc, pen.get());
  common::SelectGuard brushSelection(dc, ::GetStockObject(NULL_BRUSH));
  ::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
}

}  // namespace skin
