// Base of every object configured from skin or style XML, and the value
// syntax its attributes share.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

class TiXmlElement;

class CBkObject {
 public:
  virtual ~CBkObject() = default;

  // Whether `tag` names this object's class, byte for byte.
  virtual BOOL IsClass(const char* tag) const = 0;
  virtual const char* GetObjectClass() const = 0;

  // Offers every attribute of the element to SetAttribute, in document
  // order, over the values the object already holds. Always TRUE.
  virtual BOOL Load(const TiXmlElement* element);

  // Applies one attribute. E_FAIL when no handler takes the name (or an
  // enumerated value is not one of its words), S_OK or S_FALSE when taken.
  // An override asks the handlers it builds on first and returns the first
  // result that is not negative.
  virtual HRESULT SetAttribute(const std::string& name, const std::string& value);
};

// Class tags compare byte for byte, case-sensitive; a null tag names nothing.
inline BOOL BkTagEquals(const char* tag, const char* own) { return tag && std::strcmp(tag, own) == 0; }

// The class-tag factory of one class: a new default object when `tag` is the
// class's own, none for any other tag.
template <typename T>
std::unique_ptr<T> BkNewIfTag(const char* tag) {
  if (!BkTagEquals(tag, T::GetXmlTag())) return nullptr;
  return std::make_unique<T>();
}

// Hexadecimal digits up to the end of the text or `maxDigits` digits
// (negative: no limit). Any other character makes the whole value 0. Only
// the last eight digits survive the 32-bit shifts.
uint32_t HexStringToInt(const char* text, int maxDigits);

// RRGGBB as a COLORREF, read pair by pair: a pair holding a non-digit gives
// 0 for its channel only, and a pair that starts at or past the end of the
// text gives 0. Nothing past the terminating zero is read.
COLORREF HexStringToColor(const char* text);

// A decimal attribute value: optional minus sign and digits up to the first
// other character; 0 when there is no number.
int BkDecimalValue(const std::string& value);
