// The skin start-up: the string table, the default font, the skins and the
// styles, read from the resource folder in the order they depend on.
#pragma once

#include <windows.h>

namespace skin {

// Resource ids of the start-up's files.
constexpr int kBkStringTableId = 102;
constexpr int kBkSkinsId = 100;
constexpr int kBkStylesId = 101;

// What each load answered.
struct BkSkinKitLoad {
  BOOL strings = FALSE;
  BOOL skins = FALSE;
  BOOL styles = FALSE;
};

// The default font takes its face from string 0, and the styles take their
// fonts from the default font while they load; whatever a load answers, the
// next one runs.
BkSkinKitLoad LoadSkinKit();

}  // namespace skin
