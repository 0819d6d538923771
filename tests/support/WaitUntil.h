#pragma once
// Waiting for what another thread or process does. How long that takes
// depends on the machine and its load (a sanitizer build on a busy machine
// is many times slower), so no test measures it: the limit is a minute of
// real time, there only to end a wait that would otherwise never end.

#include <chrono>
#include <functional>

constexpr std::chrono::seconds kHangLimit{60};

// Until done answers true: each round that it does not, between runs (when
// given: a frame of the game, say) and the thread pauses a millisecond.
// False when done still answers false after the limit.
bool WaitUntil(const std::function<bool()>& done, const std::function<void()>& between = {},
               std::chrono::milliseconds limit = kHangLimit);
