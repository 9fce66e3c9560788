/*
 * Fills 16 bytes from getrandom, overwrites the six fixed UUID bits, which leaves 122 random ones,
 * and writes two digits per byte.
 */
#include "gateway/models/gateway_token.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace gateway::models {

std::string new_gateway_token() {
  std::array<std::uint8_t, 16> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // The call may return fewer bytes than asked, so each round requests only the rest; after a
    // signal (EINTR) it is simply repeated.
    const ssize_t n = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("no random source for the gateway token");
    }
    filled += static_cast<std::size_t>(n);
  }
  // The low four bits stay random: 0xAB becomes 0x4B, so the 13th digit is always 4.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 0x0F];
  }
  return out;
}

}  // namespace gateway::models
