/*
 * Polls a condition with a millisecond's pause between rounds; the condition is tested before the
 * clock, so even a limit of 0 gets one check.
 */
#include "tests/support/WaitUntil.h"

#include <thread>

bool WaitUntil(const std::function<bool()>& done, const std::function<void()>& between,
               std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        if (between)
            between();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
