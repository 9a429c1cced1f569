#include "common/number_text.h"

#include <windows.h>

namespace common {

// Each buffer holds the longest value of its type and the terminating zero.
std::string DecimalText(int value) {
  char text[12];  // "-2147483648"
  return std::string(text, static_cast<size_t>(::wsprintfA(text, "%d", value)));
}

std::string DecimalText(unsigned long value) {
  char text[11];  // "4294967295"
  return std::string(text, static_cast<size_t>(::wsprintfA(text, "%lu", value)));
}

}  // namespace common
