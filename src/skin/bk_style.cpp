#include "skin/bk_style.h"

#include "resource/bk_font_pool.h"

namespace {

struct ColorAttribute {
  const char* name;
  COLORREF BkStyle::*field;
};
constexpr ColorAttribute kColorAttributes[] = {
    {"crbg", &BkStyle::m_crBg},           {"crbghover", &BkStyle::m_crBgHover},       {"crtext", &BkStyle::m_crText},
    {"crhover", &BkStyle::m_crHoverText}, {"crdisabled", &BkStyle::m_crDisabledText},
};

struct FontAttribute {
  const char* name;
  HFONT BkStyle::*field;
};
constexpr FontAttribute kFontAttributes[] = {
    {"font", &BkStyle::m_hFont},
    {"hoverfont", &BkStyle::m_hHoverFont},
};

struct DecimalAttribute {
  const char* name;
  int BkStyle::*field;
};
constexpr DecimalAttribute kDecimalAttributes[] = {
    {"x-margin", &BkStyle::m_nMarginX},
    {"y-margin", &BkStyle::m_nMarginY},
    {"spacing", &BkStyle::m_nSpacing},
    {"linespacing", &BkStyle::m_nLineSpacing},
};

// The value is a font style word in hexadecimal over the whole text; only
// its low 16 bits select the font.
HFONT FontOfStyleWord(const std::string& value) {
  const WORD style = static_cast<WORD>(HexStringToInt(value.c_str(), -1) & 0xFFFF);
  return BkFontPool::Instance()->GetFont(style);
}

}  // namespace

HRESULT BkStyle::SetAttribute(const std::string& name, const std::string& value) {
  const HRESULT base = CBkObject::SetAttribute(name, value);
  if (SUCCEEDED(base)) return base;

  if (name == "name") {
    m_strName = value;
    return S_OK;
  }
  if (name == "skin") {
    m_strSkinName = value;
    return S_OK;
  }
  if (name == "textmode") {
    m_uTextMode = HexStringToInt(value.c_str(), -1);
    return S_OK;
  }
  for (const ColorAttribute& color : kColorAttributes) {
    if (name != color.name) continue;
    this->*color.field = HexStringToColor(value.c_str());
    return S_FALSE;
  }
  for (const FontAttribute& font : kFontAttributes) {
    if (name != font.name) continue;
    this->*font.field = FontOfStyleWord(value);
    return S_OK;
  }
  if (name == "margin") {
    m_nMarginY = BkDecimalValue(value);
    m_nMarginX = m_nMarginY;
    return S_OK;
  }
  for (const DecimalAttribute& decimal : kDecimalAttributes) {
    if (name != decimal.name) continue;
    this->*decimal.field = BkDecimalValue(value);
    return S_OK;
  }
  if (name == "cursor") return SetCursor(value);
  return E_FAIL;
}

// Any word but the two leaves the cursor as it was.
HRESULT BkStyle::SetCursor(const std::string& word) {
  if (word == "hand") {
    m_uCursorId = kHandCursorId;
  } else if (word == "arrow") {
    m_uCursorId = kArrowCursorId;
  } else {
    return E_FAIL;
  }
  return S_FALSE;
}
