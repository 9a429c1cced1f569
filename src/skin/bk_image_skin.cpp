#include "skin/bk_image_skin.h"

namespace {

struct ModeWord {
  const char* word;
  int mode;
};
constexpr ModeWord kModeWords[] = {
    {"none", BkImageModeNone},
    {"mask", BkImageModeMask},
    {"alpha", BkImageModeAlpha},
};

}  // namespace

HRESULT CBkImageSkin::SetAttribute(const std::string& name, const std::string& value) {
  const HRESULT base = CBkSkinBase::SetAttribute(name, value);
  if (SUCCEEDED(base)) return base;

  if (name == "src") {
    AttachBitmap(BkDecimalValue(value));
    return S_OK;
  }
  if (name == "mode") {
    for (const ModeWord& word : kModeWords) {
      if (value == word.word) {
        m_nMode = word.mode;
        return S_OK;
      }
    }
    return E_FAIL;
  }
  if (name == "maskcolor") {
    m_crMask = HexStringToColor(value.c_str());
    return S_OK;
  }
  if (name == "subwidth") {
    m_nSubWidth = BkDecimalValue(value);
    return S_OK;
  }
  return E_FAIL;
}

void CBkImageSkin::Draw(HDC dc, RECT rect, DWORD state) { DrawImage(dc, rect.left, rect.top, static_cast<int>(state)); }

SIZE CBkImageSkin::GetSkinSize() const {
  SIZE size = {0, 0};
  GetSize(size.cx, size.cy);
  if (m_nSubWidth != 0) size.cx = m_nSubWidth;
  return size;
}
