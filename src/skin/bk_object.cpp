#include "skin/bk_object.h"

#include <shlwapi.h>

#include "tinyxml.h"

namespace skin {

BOOL CBkObject::Load(const TiXmlElement* element) {
  if (!element) return TRUE;
  for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
    SetAttribute(attribute->Name(), attribute->Value());
  return TRUE;
}

HRESULT CBkObject::SetAttribute(const std::string&, const std::string&) { return E_FAIL; }

namespace {

// The value of one hexadecimal digit, or -1 for any other byte (those of
// 0x80 and above included).
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

uint32_t HexStringToInt(const char* text, int maxDigits) {
  if (!text) return 0;
  uint32_t result = 0;
  for (const char* p = text; *p && maxDigits != 0; ++p) {
    const int digit = HexDigitValue(*p);
    if (digit < 0) return 0;
    result = (result << 4) + static_cast<uint32_t>(digit);
    if (maxDigits > 0) --maxDigits;
  }
  return result;
}

COLORREF HexStringToColor(const char* text) {
  if (!text) return 0;
  BYTE channels[3] = {};
  const char* pair = text;
  for (BYTE& channel : channels) {
    channel = static_cast<BYTE>(HexStringToInt(pair, 2));
    // Advance by up to two characters, never past the terminating zero, so a
    // short text leaves the later pairs empty.
    for (int i = 0; i < 2 && *pair; ++i) ++pair;
  }
  return RGB(channels[0], channels[1], channels[2]);
}

int BkDecimalValue(const std::string& value) { return ::StrToIntA(value.c_str()); }

}  // namespace skin
