#include "skin/bk_image_skin.h"

namespace skin {

namespace {

constexpr BkWord<int> kModeWords[] = {
    {"none", BkImageModeNone},
    {"mask", BkImageModeMask},
    {"alpha", BkImageModeAlpha},
};

HRESULT SetSource(CBkImageSkin& skin, const std::string& value) {
  skin.AttachBitmap(BkDecimalValue(value));
  return S_OK;
}

}  // namespace

const CBkImageSkin::Attribute CBkImageSkin::kAttributes[] = {
    {"src", &SetSource},
    {"mode", &Attribute::Word<&CBkImageSkin::m_nMode, kModeWords>},
    {"maskcolor", &Attribute::Color<&CBkImageSkin::m_crMask>},
    {"subwidth", &Attribute::Decimal<&CBkImageSkin::m_nSubWidth>},
};

HRESULT CBkImageSkin::SetAttribute(const std::string& name, const std::string& value) {
  return BkSetAttribute(CBkSkinBase::SetAttribute(name, value), *this, kAttributes, name, value);
}

void CBkImageSkin::Draw(HDC dc, RECT rect, DWORD state) { DrawImage(dc, rect.left, rect.top, static_cast<int>(state)); }

SIZE CBkImageSkin::GetSkinSize() const {
  SIZE size = {0, 0};
  GetSize(size.cx, size.cy);
  if (m_nSubWidth != 0) size.cx = m_nSubWidth;
  return size;
}

}  // namespace skin
