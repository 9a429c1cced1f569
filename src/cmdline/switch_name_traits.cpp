#include "cmdline/switch_name_traits.h"

#include "common/os_text.h"

namespace cmdline {

namespace {

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool SwitchNamesEqual(const std::string& a, const std::string& b, UINT codepage) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const BYTE lead = static_cast<BYTE>(a[i]);
    if (common::IsLeadByte(codepage, lead) && i + 1 < a.size()) {
      // Both bytes of a double-byte character must match exactly.
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace cmdline
