#include "common/unique_handle.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Handles are plain numbers here, and closing one records it.
struct RecordingTraits {
  using type = int;
  static int invalid() { return -1; }
  static void close(int h) { Closed().push_back(h); }
  static std::vector<int>& Closed() {
    static std::vector<int> closed;
    return closed;
  }
};
using UniqueNumber = common::Unique<RecordingTraits>;

class UniqueOwner : public ::testing::Test {
 protected:
  void SetUp() override { RecordingTraits::Closed().clear(); }
  static const std::vector<int>& Closed() { return RecordingTraits::Closed(); }
};

TEST_F(UniqueOwner, ClosesWhatItHoldsOnceAndNothingElse) {
  { UniqueNumber empty; }
  { UniqueNumber held(7); }
  EXPECT_EQ(Closed(), std::vector<int>{7});
}

TEST_F(UniqueOwner, MovesHandOverWithoutClosing) {
  UniqueNumber first(1);
  UniqueNumber second(std::move(first));
  EXPECT_FALSE(first);
  EXPECT_EQ(second.get(), 1);
  EXPECT_TRUE(Closed().empty());

  UniqueNumber third(3);
  third = std::move(second);  // its own handle is closed, the moved one kept
  EXPECT_EQ(Closed(), std::vector<int>{3});
  EXPECT_EQ(third.get(), 1);
}

TEST_F(UniqueOwner, ResetAndPutCloseTheOldHandleReleaseDoesNot) {
  UniqueNumber held(1);
  held.reset(2);
  *held.put() = 3;
  EXPECT_EQ(Closed(), (std::vector<int>{1, 2}));
  EXPECT_EQ(held.release(), 3);
  EXPECT_FALSE(held);
  EXPECT_EQ(Closed(), (std::vector<int>{1, 2}));
}

// The real kinds: CreateFile fails with INVALID_HANDLE_VALUE, not null, and
// an owner of a real object closes it.
TEST(UniqueHandleKinds, FailedOpenIsEmptyAndHeldObjectsAreClosed) {
  const common::UniqueFile missing(::CreateFileA("Z:\\no\\such\\folder\\file", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  EXPECT_FALSE(missing);

  HANDLE raw = nullptr;
  {
    const common::UniqueHandle event(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(event);
    raw = event.get();
    DWORD flags = 0;
    EXPECT_TRUE(::GetHandleInformation(raw, &flags));
  }
  DWORD flags = 0;
  EXPECT_FALSE(::GetHandleInformation(raw, &flags));
}

}  // namespace
