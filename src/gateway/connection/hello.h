#pragma once
// Reading the gateway's hello: accepted or not, and when not, whether and when to try again.
#include <cstdint>
#include <string>

#include "core/json.h"

namespace gateway::connection {

inline constexpr std::uint64_t kDefaultRetryDelayMs = 500;
// The longest wait between attempts a hello can ask for; longer requests wait this long.
inline constexpr std::uint64_t kMaxRetryDelayMs = 10'000;

// True when the hello is an object whose `ok` is the boolean true.
bool hello_ok(const core::Json& hello);

struct HelloError {
  std::string message = "unknown";
  bool retryable = false;
  std::uint64_t delay_ms = kDefaultRetryDelayMs;
};

// The members of the hello's `error`: `message` when it is text, `retryable` when it is a
// boolean, and the delay: `retryAfterMs` when it is a non-negative integer (at most
// kMaxRetryDelayMs), else kDefaultRetryDelayMs.
HelloError read_hello_error(const core::Json& hello);

}  // namespace gateway::connection
