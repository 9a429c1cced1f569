// Base of every object configured from skin or style XML, and the value
// syntax its attributes share.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

class TiXmlElement;

namespace skin {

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

// The class-tag members of a concrete class `T` deriving from `Base`, made
// from the tag `T` declares as `static constexpr char kXmlTag[]`.
template <typename T, typename Base>
class CBkTagged : public Base {
 public:
  static const char* GetXmlTag() { return T::kXmlTag; }
  // A new default object when `tag` is the class's own, none for any other
  // tag.
  static std::unique_ptr<T> CheckAndNew(const char* tag) {
    if (!BkTagEquals(tag, GetXmlTag())) return nullptr;
    return std::make_unique<T>();
  }

  BOOL IsClass(const char* tag) const override { return BkTagEquals(tag, GetXmlTag()); }
  const char* GetObjectClass() const override { return GetXmlTag(); }
};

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

// A word of an enumerated attribute and the value it stands for.
template <typename V>
struct BkWord {
  const char* word;
  V value;
};

// One attribute a class takes: its name and the step that stores its value
// in the object. The steps for the value forms the classes share are here;
// a class writes its own for anything else.
template <typename T>
struct BkAttribute {
  using Setter = HRESULT (*)(T& object, const std::string& value);

  const char* name;
  Setter set;

  template <auto Field, HRESULT Taken = S_OK>
  static HRESULT Color(T& object, const std::string& value) {
    object.*Field = HexStringToColor(value.c_str());
    return Taken;
  }
  template <auto Field>
  static HRESULT Decimal(T& object, const std::string& value) {
    object.*Field = BkDecimalValue(value);
    return S_OK;
  }
  // Hexadecimal over the whole text, with no digit limit.
  template <auto Field>
  static HRESULT Hex(T& object, const std::string& value) {
    object.*Field = HexStringToInt(value.c_str(), -1);
    return S_OK;
  }
  template <auto Field>
  static HRESULT Text(T& object, const std::string& value) {
    object.*Field = value;
    return S_OK;
  }
  // A word outside the list is declined and stores nothing.
  template <auto Field, const auto& Words, HRESULT Taken = S_OK>
  static HRESULT Word(T& object, const std::string& value) {
    for (const auto& word : Words) {
      if (value != word.word) continue;
      object.*Field = word.value;
      return Taken;
    }
    return E_FAIL;
  }
};

// The dispatch every SetAttribute override follows. `inherited` is what the
// handlers the class builds on answered, asked in order until one took the
// name: when one did, its answer stands. Otherwise the first of the class's
// own attributes whose name equals `name`, byte for byte, in the table's
// order, sets its value.
// E_FAIL when none does.
template <typename T, size_t N>
HRESULT BkSetAttribute(HRESULT inherited, T& object, const BkAttribute<T> (&own)[N], const std::string& name,
                       const std::string& value) {
  if (SUCCEEDED(inherited)) return inherited;
  for (const BkAttribute<T>& attribute : own)
    if (name == attribute.name) return attribute.set(object, value);
  return E_FAIL;
}

}  // namespace skin
