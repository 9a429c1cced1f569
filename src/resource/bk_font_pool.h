// The fonts of the skin kit. Every font derives from one template: the
// stock GUI font with the pool's face name and height, drawn antialiased.
// The pool owns its fonts; borrowers never delete them.
#pragma once

#include <windows.h>

#include <string>

#include "common/hash_map.h"
#include "common/unique_handle.h"

namespace resource {

// The 16-bit style word that selects a font of the pool. Bits 3-7 have no
// effect on the font but are part of the key.
struct BkFontStyle {
  enum : WORD {
    Italic = 0x0001,
    Underline = 0x0002,
    Bold = 0x0004,
    SizeDelta = 0xFF00,  // a signed byte subtracted from the template height
  };
};

// Copies `face` into a LOGFONT face buffer. A longer name is cut to the
// buffer, never between the two bytes of a double-byte character of
// `codepage`.
void CopyFaceName(const char* face, char (&faceName)[LF_FACESIZE], UINT codepage = CP_ACP);

class BkFontPool {
 public:
  static BkFontPool* Instance();
  virtual ~BkFontPool() = default;

  // The font of the low 16 bits of `style`, created on the first request.
  // Null when creation fails; a failure is not kept, so the next request
  // tries again.
  HFONT GetFont(DWORD style);

  // Rebuilds the style 0 font with a new face (null gives an empty name)
  // and height, and deletes the previous one. Fonts of other styles that
  // exist already keep the old face and height.
  void SetDefaultFont(const char* face, int height);

 protected:
  BkFontPool();
  BkFontPool(const BkFontPool&) = delete;
  BkFontPool& operator=(const BkFontPool&) = delete;

 private:
  HFONT CreateBaseFont();
  HFONT CreateStyledFont(bool bold, bool underline, bool italic, signed char delta) const;

  LOGFONTA m_lfTemplate = {};
  common::IntHashMap<WORD, common::UniqueHfont> m_mapFonts;
  std::string m_strFaceName;
  LONG m_nHeight;
};

}  // namespace resource
