/*
 * Polls a condition against a steady-clock deadline, so a change of the system time neither
 * shortens nor stretches the wait.
 */
#include "platform/testing/wait.h"

#include <thread>

namespace zdos_test {

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  constexpr std::chrono::milliseconds kPoll{50};
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPoll);
  }
  return true;
}

}  // namespace zdos_test
