#include "skin/bk_style.h"

#include "resource/bk_font_pool.h"

namespace skin {

using resource::BkFontPool;

namespace {

// The value is a font style word in hexadecimal over the whole text; only
// its low 16 bits select the font.
template <HFONT BkStyle::*Field>
HRESULT SetFont(BkStyle& style, const std::string& value) {
  const WORD word = static_cast<WORD>(HexStringToInt(value.c_str(), -1) & 0xFFFF);
  style.*Field = BkFontPool::Instance()->GetFont(word);
  return S_OK;
}

HRESULT SetMargins(BkStyle& style, const std::string& value) {
  style.m_nMarginY = BkDecimalValue(value);
  style.m_nMarginX = style.m_nMarginY;
  return S_OK;
}

constexpr BkWord<UINT> kCursorWords[] = {{"hand", BkStyle::kHandCursorId}, {"arrow", BkStyle::kArrowCursorId}};

}  // namespace

const BkStyle::Attribute BkStyle::kAttributes[] = {
    {"name", &Attribute::Text<&BkStyle::m_strName>},
    {"skin", &Attribute::Text<&BkStyle::m_strSkinName>},
    {"textmode", &Attribute::Hex<&BkStyle::m_uTextMode>},
    {"crbg", &Attribute::Color<&BkStyle::m_crBg, S_FALSE>},
    {"crbghover", &Attribute::Color<&BkStyle::m_crBgHover, S_FALSE>},
    {"crtext", &Attribute::Color<&BkStyle::m_crText, S_FALSE>},
    {"crhover", &Attribute::Color<&BkStyle::m_crHoverText, S_FALSE>},
    {"crdisabled", &Attribute::Color<&BkStyle::m_crDisabledText, S_FALSE>},
    {"font", &SetFont<&BkStyle::m_hFont>},
    {"hoverfont", &SetFont<&BkStyle::m_hHoverFont>},
    {"margin", &SetMargins},
    {"x-margin", &Attribute::Decimal<&BkStyle::m_nMarginX>},
    {"y-margin", &Attribute::Decimal<&BkStyle::m_nMarginY>},
    {"spacing", &Attribute::Decimal<&BkStyle::m_nSpacing>},
    {"linespacing", &Attribute::Decimal<&BkStyle::m_nLineSpacing>},
    // Any word but the two leaves the cursor as it was.
    {"cursor", &Attribute::Word<&BkStyle::m_uCursorId, kCursorWords, S_FALSE>},
};

HRESULT BkStyle::SetAttribute(const std::string& name, const std::string& value) {
  return BkSetAttribute(CBkObject::SetAttribute(name, value), *this, kAttributes, name, value);
}

}  // namespace skin
