// GoogleTest's own configuration point, found ahead of the installed one
// (cmake/WineTest.cmake puts this folder first for quoted includes).
//
// GoogleTest builds its Notification, which only its own thread tests use,
// on std::mutex and std::condition_variable; the compiler's win32 thread
// model has neither. This one waits on an atomic flag instead. No test of
// ours starts a thread.
#ifndef ORVANE_TESTS_GTEST_CUSTOM_PORT_H_
#define ORVANE_TESTS_GTEST_CUSTOM_PORT_H_

#include <atomic>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

class Notification {
 public:
  Notification() = default;
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { notified_.store(true, std::memory_order_release); }
  void WaitForNotification() const {
    while (!notified_.load(std::memory_order_acquire)) {
    }
  }

 private:
  std::atomic<bool> notified_{false};
};

}  // namespace internal
}  // namespace testing

#endif  // ORVANE_TESTS_GTEST_CUSTOM_PORT_H_
