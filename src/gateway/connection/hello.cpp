/*
 * Picks the verdict and the retry advice out of a hello, testing each member's type before reading
 * it, so that a missing or mistyped one leaves a default in place.
 */
#include "gateway/connection/hello.h"

#include <algorithm>

namespace gateway::connection {
namespace {

std::uint64_t retry_delay_ms(const core::Json& error) {
  auto it = error.find("retryAfterMs");
  if (it == error.end()) return kDefaultRetryDelayMs;
  if (it->is_number_unsigned()) return std::min(it->get<std::uint64_t>(), kMaxRetryDelayMs);
  // The sign is checked before the unsigned read: -1 would otherwise wrap to a huge number and be
  // capped to 10000 instead of falling back to 500.
  if (it->is_number_integer() && it->get<std::int64_t>() >= 0)
    return std::min(it->get<std::uint64_t>(), kMaxRetryDelayMs);
  return kDefaultRetryDelayMs;
}

}  // namespace

bool hello_ok(const core::Json& hello) {
  if (!hello.is_object()) return false;
  auto it = hello.find("ok");
  return it != hello.end() && it->is_boolean() && it->get<bool>();
}

HelloError read_hello_error(const core::Json& hello) {
  HelloError out;
  if (!hello.is_object()) return out;
  auto it = hello.find("error");
  if (it == hello.end() || !it->is_object()) return out;
  const auto& err = *it;
  if (auto m = err.find("message"); m != err.end() && m->is_string()) out.message = m->get<std::string>();
  if (auto r = err.find("retryable"); r != err.end() && r->is_boolean()) out.retryable = r->get<bool>();
  out.delay_ms = retry_delay_ms(err);
  return out;
}

}  // namespace gateway::connection
