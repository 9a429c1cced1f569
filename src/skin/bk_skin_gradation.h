// Skin "gradation": a two-colour linear gradient over the whole rectangle,
// or as a band of fixed length at its left or top edge with the rest of the
// rectangle in the end colour.
#pragma once

#include <memory>
#include <string>

#include "skin/bk_skin_base.h"

namespace skin {

class CBkSkinGradation : public CBkTagged<CBkSkinGradation, CBkSkinBase> {
 public:
  enum Direction { kHorizontal = 0, kVertical = 1 };

  static constexpr char kXmlTag[] = "gradation";

  // "from", "to" (RRGGBB), "size" (decimal), "direction" ("horz" or "vert").
  HRESULT SetAttribute(const std::string& name, const std::string& value) override;
  // The state is not read.
  void Draw(HDC dc, RECT rect, DWORD state) override;

 private:
  using Attribute = BkAttribute<CBkSkinGradation>;
  static const Attribute kAttributes[];

  COLORREF m_crFrom = 0xFFFFFFFF;
  COLORREF m_crTo = 0xFFFFFFFF;
  int m_nDirection = kHorizontal;
  int m_nSize = 0;  // 0 or less: the whole rectangle
};

}  // namespace skin
