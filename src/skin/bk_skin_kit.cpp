#include "skin/bk_skin_kit.h"

#include "resource/bk_font_pool.h"
#include "resource/bk_string.h"
#include "skin/bk_skin_pool.h"
#include "skin/bk_style_pool.h"

namespace skin {

using resource::BkFontPool;
using resource::BkString;

namespace {
constexpr int kDefaultFaceStringId = 0;
constexpr int kDefaultFontHeight = -12;
}  // namespace

BkSkinKitLoad LoadSkinKit() {
  BkSkinKitLoad load;
  load.strings = BkString::Instance()->Load(kBkStringTableId);
  BkFontPool::Instance()->SetDefaultFont(BkString::Instance()->Get(kDefaultFaceStringId), kDefaultFontHeight);
  load.skins = BkSkinPool::LoadSkinsById(kBkSkinsId);
  load.styles = BkStylePool::Load(kBkStylesId);
  return load;
}

}  // namespace skin
