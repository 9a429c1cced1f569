#include "skin/bk_skin_kit.h"

#include <new>

#include "resource/bk_font_pool.h"
#include "resource/bk_string.h"
#include "skin/bk_skin_pool.h"
#include "skin/bk_style_pool.h"

namespace {
constexpr int kDefaultFaceStringId = 0;
constexpr int kDefaultFontHeight = -12;
}  // namespace

BkSkinKitLoad LoadSkinKit() {
  BkSkinKitLoad load;
  // No resource may keep the removals from running: resources too large
  // for the memory end the start-up with what it has loaded.
  try {
    load.strings = BkString::Instance()->Load(kBkStringTableId);
    BkFontPool::Instance()->SetDefaultFont(BkString::Instance()->Get(kDefaultFaceStringId), kDefaultFontHeight);
    load.skins = BkSkinPool::LoadSkinsById(kBkSkinsId);
    load.styles = BkStylePool::Load(kBkStylesId);
  } catch (const std::bad_alloc&) {
  }
  return load;
}
