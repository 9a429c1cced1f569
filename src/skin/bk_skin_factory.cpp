#include "skin/bk_skin_factory.h"

#include "skin/bk_image_skin.h"
#include "skin/bk_png_skin.h"
#include "skin/bk_skin_button.h"
#include "skin/bk_skin_gradation.h"
#include "skin/bk_skin_img_frame.h"
#include "skin/bk_skin_img_horz_extend.h"

namespace skin {

namespace {

using SkinMaker = std::unique_ptr<CBkSkinBase> (*)(const char* tag);

template <typename Skin>
std::unique_ptr<CBkSkinBase> Make(const char* tag) {
  return Skin::CheckAndNew(tag);
}

// Tried in this order; the first class that takes the tag makes the skin.
constexpr SkinMaker kSkinMakers[] = {
    &Make<CBkImageSkin>,          // imglst
    &Make<CBkSkinImgFrame>,       // imgframe
    &Make<CBkSkinButton>,         // button
    &Make<CBkSkinImgHorzExtend>,  // imghorzex
    &Make<CBkSkinGradation>,      // gradation
    &Make<CBkPngSkin>,            // png
};

}  // namespace

std::unique_ptr<CBkSkinBase> CreateSkinByTag(const char* tag) {
  for (SkinMaker make : kSkinMakers) {
    if (std::unique_ptr<CBkSkinBase> skin = make(tag)) return skin;
  }
  return nullptr;
}

}  // namespace skin
