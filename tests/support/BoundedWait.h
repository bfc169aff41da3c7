// Waiting for something a test expects soon (a window to go, a program to
// end, a file to appear) on a deadline of the test's own, so a test whose
// wait would never end fails with a message instead of hanging until ctest's
// limit.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

// Calls `pause` between looks at `done` until it holds or `limit` has passed;
// the default pause sleeps 10 ms. Use inside EXPECT_TRUE or ASSERT_TRUE.
inline ::testing::AssertionResult WaitUntil(
    const std::string& what, const std::function<bool()>& done, std::chrono::milliseconds limit,
    const std::function<void()>& pause = [] {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return ::testing::AssertionFailure()
             << "still waiting for " << what << " after " << limit.count() << " ms";
    }
    pause();
  }
  return ::testing::AssertionSuccess();
}
