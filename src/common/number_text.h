// Whole numbers as decimal text, written by the system's formatter: the C++
// library's conversions bring digit tables and code of their own into the
// executable.
#pragma once

#include <string>

namespace common {

std::string DecimalText(int value);
std::string DecimalText(unsigned long value);

}  // namespace common
