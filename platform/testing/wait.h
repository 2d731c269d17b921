// Waiting in tests for something another process does: one polling loop with
// one time limit, so a test that fails says so after a bounded wait.
//
//   #include "platform/testing/wait.h"
//
//   EXPECT_TRUE(zdos_test::WaitUntil([&] { return fs::exists(done); }));
#pragma once

#include <chrono>
#include <functional>

namespace zdos_test {

// How long a test waits for another process before it gives up.
inline constexpr std::chrono::milliseconds kWaitLimit{10000};

// Asks `done` every 50 ms until it answers true or `limit` has passed; returns
// its last answer (it is always asked at least once).
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kWaitLimit);

}  // namespace zdos_test
