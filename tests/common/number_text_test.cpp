#include "common/number_text.h"

#include <gtest/gtest.h>

#include <climits>

using common::DecimalText;

// The extremes fill each buffer to its last byte.
TEST(DecimalText, WritesEveryValueOfItsType) {
  EXPECT_EQ(DecimalText(0), "0");
  EXPECT_EQ(DecimalText(-42), "-42");
  EXPECT_EQ(DecimalText(INT_MIN), "-2147483648");
  EXPECT_EQ(DecimalText(INT_MAX), "2147483647");
  EXPECT_EQ(DecimalText(0ul), "0");
  EXPECT_EQ(DecimalText(3010ul), "3010");
  EXPECT_EQ(DecimalText(ULONG_MAX), "4294967295");
}
