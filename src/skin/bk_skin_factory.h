// Creation of skins from the element names of the skin XML.
#pragma once

#include <memory>

#include "skin/bk_skin_base.h"

namespace skin {

// A new, default-configured skin of the class whose tag is `tag` (exact,
// case-sensitive), or none.
std::unique_ptr<CBkSkinBase> CreateSkinByTag(const char* tag);

}  // namespace skin
