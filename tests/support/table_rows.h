// Tables of cases whose rows run as tests of their own: each row's `what`
// names its test, so a row can be picked with --gtest_filter and fails
// without stopping the others.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace test {

// "sub-image 2 of 30" gives "SubImage2Of30": the letters and digits, each
// word begun with a capital.
inline std::string TestNameOf(const char* what) {
  std::string name;
  bool wordStart = true;
  for (const char* p = what; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (!std::isalnum(c)) {
      wordStart = true;
      continue;
    }
    name += static_cast<char>(wordStart ? std::toupper(c) : c);
    wordStart = false;
  }
  return name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for rows with a `what`.
struct RowName {
  template <typename Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
    return TestNameOf(info.param.what);
  }
};

}  // namespace test
