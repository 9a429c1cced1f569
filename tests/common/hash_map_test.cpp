#include "common/hash_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using IntMap = common::IntHashMap<int, int>;
using StrMap = common::StringHashMap<int>;

std::vector<int> Keys(const IntMap& map) {
  std::vector<int> out;
  map.ForEach([&](int key, int) { out.push_back(key); });
  return out;
}

TEST(HashMap, AllocatesBucketsAtFirstInsertion) {
  IntMap map;
  EXPECT_FALSE(map.HasBucketArray());
  EXPECT_EQ(map.Lookup(3), nullptr);
  map.SetAt(3, 30);
  EXPECT_TRUE(map.HasBucketArray());
  EXPECT_EQ(map.GetBucketCount(), 17u);
}

// Integer keys hash to themselves: keys 1, 18 and 35 share bucket 1, the
// latest at the front; bucket 0 (key 17) comes before them.
TEST(HashMap, IteratesBucketsAscendingAndChainsFromTheFront) {
  IntMap map;
  for (int key : {1, 18, 17, 35, 2}) map.SetAt(key, key * 10);
  EXPECT_EQ(Keys(map), (std::vector<int>{17, 35, 18, 1, 2}));
}

TEST(HashMap, ReplacingAValueKeepsTheEntryInPlace) {
  IntMap map;
  for (int key : {1, 18, 35}) map.SetAt(key, 0);
  map.SetAt(18, 7);
  EXPECT_EQ(Keys(map), (std::vector<int>{35, 18, 1}));
  EXPECT_EQ(*map.Lookup(18), 7);
  EXPECT_EQ(map.GetCount(), 3u);
}

struct StringHashCase {
  const char* text;
  uint32_t hash;
};
constexpr StringHashCase kStringHashes[] = {
    {"", 0},
    {"A", 65},
    {"AB", 65 * 33 + 66},
    // bytes above 0x7F count as negative values
    {"\xD0", 0xFFFFFFD0u},
    {"a\xB6", 97u * 33u + 0xFFFFFFB6u},
};

TEST(HashMap, StringKeysHashTimes33PlusSignedByte) {
  for (const auto& c : kStringHashes) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(common::StringKeyTraits::Hash(c.text), c.hash);
  }
}

// 2.25 x 17 = 38.25: the 39th entry moves the map to the prime at or above
// 39 / 0.75 = 52.
TEST(HashMap, GrowsToALargerPrimePastTheHighThreshold) {
  IntMap map;
  for (int key = 0; key < 38; ++key) map.SetAt(key, key);
  EXPECT_EQ(map.GetBucketCount(), 17u);
  map.SetAt(38, 38);
  EXPECT_EQ(map.GetBucketCount(), 53u);
  for (int key = 0; key < 39; ++key) ASSERT_NE(map.Lookup(key), nullptr) << key;
  EXPECT_EQ(Keys(map).front(), 0);
  EXPECT_EQ(Keys(map)[1], 1);  // 53 buckets: key k alone in bucket k
}

TEST(HashMap, AllocatesNodesInBlocksOfTen) {
  IntMap map;
  for (int key = 0; key < 10; ++key) map.SetAt(key, key);
  EXPECT_EQ(map.GetBlockCount(), 1u);
  map.SetAt(10, 10);
  EXPECT_EQ(map.GetBlockCount(), 2u);
  map.RemoveKey(10);
  map.SetAt(11, 11);  // the freed node is reused
  EXPECT_EQ(map.GetBlockCount(), 2u);
}

TEST(HashMap, RemovesAndShrinksBelowTheLowThreshold) {
  IntMap map;
  for (int key = 0; key < 40; ++key) map.SetAt(key, key);
  ASSERT_EQ(map.GetBucketCount(), 53u);
  for (int key = 0; key < 39; ++key) EXPECT_TRUE(map.RemoveKey(key));
  EXPECT_FALSE(map.RemoveKey(0));
  EXPECT_EQ(map.GetBucketCount(), 17u);
  EXPECT_EQ(Keys(map), std::vector<int>{39});
}

TEST(HashMap, StringKeysAreExact) {
  StrMap map;
  map.SetAt("Skin", 1);
  map.SetAt("skin", 2);
  EXPECT_EQ(*map.Lookup("Skin"), 1);
  EXPECT_EQ(*map.Lookup("skin"), 2);
  EXPECT_EQ(map.Lookup("SKIN"), nullptr);
}

}  // namespace
