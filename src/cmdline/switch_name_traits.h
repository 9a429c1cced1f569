// Key traits of the switch map: switch names compare without regard to case.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace cmdline {

// True when `a` and `b` are the same name apart from the case of ASCII
// letters. A double-byte character of `codepage` is compared whole, so a
// trail byte that happens to be a letter is never folded.
bool SwitchNamesEqual(const std::string& a, const std::string& b, UINT codepage = CP_ACP);

struct SwitchNameTraits {
  // The code page the names are written in.
  UINT codepage = CP_ACP;

  // hash * 33 + byte over the name with a-z folded to A-Z, each byte taken as
  // a signed char, so names that compare equal share a bucket.
  static uint32_t Hash(const std::string& name) {
    uint32_t hash = 0;
    for (char c : name) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      hash = hash * 33 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    }
    return hash;
  }
  bool Equal(const std::string& a, const std::string& b) const { return SwitchNamesEqual(a, b, codepage); }
};

}  // namespace cmdline
