// Skin "button": a button face drawn with GDI alone. From the outside in: a
// one-pixel border, a one-pixel ring of the background colour, and a
// vertical two-colour gradient chosen by the draw state.
#pragma once

#include <memory>
#include <string>

#include "skin/bk_skin_base.h"

namespace skin {

class CBkSkinButton : public CBkTagged<CBkSkinButton, CBkSkinBase> {
 public:
  static constexpr char kXmlTag[] = "button";

  // The eight colours, each an RRGGBB attribute of the field's name.
  HRESULT SetAttribute(const std::string& name, const std::string& value) override;
  // Disabled: background and border only; else pushed, hover or plain
  // gradient colours. BkDrawStateNone draws as disabled.
  void Draw(HDC dc, RECT rect, DWORD state) override;
  BOOL IsStateless() const override { return FALSE; }

 private:
  using Attribute = BkAttribute<CBkSkinButton>;
  static const Attribute kAttributes[];

  COLORREF m_crBg = 0xEEEEEE;
  COLORREF m_crBorder = 0x707070;
  COLORREF m_crBgUp = 0xEEEEEE;
  COLORREF m_crBgUpHover = 0xEEEEEE;
  COLORREF m_crBgUpPush = 0xCECECE;
  COLORREF m_crBgDown = 0xD6D6D6;
  COLORREF m_crBgDownHover = 0xE0E0E0;
  COLORREF m_crBgDownPush = 0xC0C0C0;
};

}  // namespace skin
