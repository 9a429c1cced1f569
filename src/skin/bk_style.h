// One named set of text and background settings of the style XML.
#pragma once

#include <windows.h>

#include <string>

#include "skin/bk_object.h"

namespace skin {

class BkStyle : public CBkTagged<BkStyle, CBkObject> {
 public:
  static constexpr char kXmlTag[] = "style";

  // The system cursors a style names, as their numeric ids.
  static constexpr UINT kArrowCursorId = 32512;  // IDC_ARROW
  static constexpr UINT kHandCursorId = 32649;   // IDC_HAND

  // Each field is set by the attribute of its XML name; "margin" sets both
  // margins. Colours answer S_FALSE, "cursor" E_FAIL for a word other than
  // "hand" or "arrow", every other name of the style S_OK.
  HRESULT SetAttribute(const std::string& name, const std::string& value) override;

  COLORREF m_crBg = 0xFFFFFFFF;          // "crbg"; all bits set: no colour
  COLORREF m_crBgHover = 0xFFFFFFFF;     // "crbghover"
  COLORREF m_crText = 0xFFFFFFFF;        // "crtext"
  COLORREF m_crHoverText = 0xFFFFFFFF;   // "crhover"
  COLORREF m_crDisabledText = 0xCCCCCC;  // "crdisabled"
  UINT m_uTextMode = 0x28;               // "textmode", stored as read
  HFONT m_hFont = nullptr;               // "font"; the font pool's, not ours
  HFONT m_hHoverFont = nullptr;          // "hoverfont"
  int m_nMarginX = 0;                    // "x-margin"
  int m_nMarginY = 0;                    // "y-margin"
  int m_nSpacing = 0;                    // "spacing"
  int m_nLineSpacing = 20;               // "linespacing"
  UINT m_uCursorId = kArrowCursorId;     // "cursor"
  std::string m_strSkinName;             // "skin", not looked up
  std::string m_strName;                 // "name"

 private:
  using Attribute = BkAttribute<BkStyle>;
  static const Attribute kAttributes[];
};

}  // namespace skin
