#include "skin/bk_skin_factory.h"

#include "skin/bk_image_skin.h"
#include "skin/bk_skin_button.h"
#include "skin/bk_skin_gradation.h"
#include "skin/bk_skin_img_frame.h"
#include "skin/bk_skin_img_horz_extend.h"

namespace {

using SkinMaker = std::unique_ptr<CBkSkinBase> (*)(const char* tag);

template <typename Skin>
std::unique_ptr<CBkSkinBase> Make(const char* tag) {
  return Skin::CheckAndNew(tag);
}

// Tried in this order; the first class that takes the tag makes the skin.
// The image-list and frame skins come before the button, the
// horizontal-extend skin between button and gradation, the PNG skin last.
constexpr SkinMaker kSkinMakers[] = {
    &Make<CBkImageSkin>,         &Make<CBkSkinImgFrame>,  &Make<CBkSkinButton>,
    &Make<CBkSkinImgHorzExtend>, &Make<CBkSkinGradation>,
};

}  // namespace

std::unique_ptr<CBkSkinBase> CreateSkinByTag(const char* tag) {
  for (SkinMaker make : kSkinMakers) {
    if (std::unique_ptr<CBkSkinBase> skin = make(tag)) return skin;
  }
  return nullptr;
}
