// The abstract skin: an object that paints part of a user interface into a
// device context, configured from one element of the skin XML.
#pragma once

#include <windows.h>

#include "skin/bk_object.h"

namespace skin {

// The draw state every skin's Draw receives. Disabled is read before pushed,
// pushed before hover. The image-list and PNG skins read the whole value as
// a sub-image index instead.
constexpr DWORD BkDrawStateNone = 0xFFFFFFFF;
constexpr DWORD BkDrawStateHover = 0x01;
constexpr DWORD BkDrawStatePush = 0x02;
constexpr DWORD BkDrawStateDisabled = 0x10;

class CBkSkinBase : public CBkObject {
 public:
  // Paints into `dc`, which the caller owns and gets back with its previous
  // objects and settings. `rect` is the skin's own copy.
  virtual void Draw(HDC dc, RECT rect, DWORD state) = 0;

  // Natural size in pixels; 0 in a dimension the skin fits to any extent.
  virtual SIZE GetSkinSize() const { return SIZE{0, 0}; }

  // TRUE when callers pass BkDrawStateNone: the skin has no per-state faces.
  virtual BOOL IsStateless() const { return TRUE; }
};

}  // namespace skin
