#include "skin/bk_skin_button.h"

#include "common/dc_guards.h"
#include "common/unique_handle.h"
#include "skin/bk_draw.h"

// Matched in this order, byte for byte.
const CBkSkinButton::ColorAttribute CBkSkinButton::kColorAttributes[] = {
    {"bg", &CBkSkinButton::m_crBg},
    {"border", &CBkSkinButton::m_crBorder},
    {"bgup", &CBkSkinButton::m_crBgUp},
    {"bguphover", &CBkSkinButton::m_crBgUpHover},
    {"bguppush", &CBkSkinButton::m_crBgUpPush},
    {"bgdown", &CBkSkinButton::m_crBgDown},
    {"bgdownhover", &CBkSkinButton::m_crBgDownHover},
    {"bgdownpush", &CBkSkinButton::m_crBgDownPush},
};

HRESULT CBkSkinButton::SetAttribute(const std::string& name, const std::string& value) {
  const HRESULT base = CBkSkinBase::SetAttribute(name, value);
  if (SUCCEEDED(base)) return base;

  for (const ColorAttribute& attribute : kColorAttributes) {
    if (name == attribute.name) {
      this->*attribute.field = HexStringToColor(value.c_str());
      return S_OK;
    }
  }
  return E_FAIL;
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
