/*
 * Reduces each version to three numbers and compares them from left to right as numbers, so 1.10.0
 * is later than 1.9.9.
 */
#include "gateway/system/version_compare.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>

namespace gateway {
namespace {

std::optional<std::uint32_t> read_piece(std::string_view piece) {
  if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
  if (piece.empty()) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  // The whole piece must be digits: "3-beta" stops at the hyphen and is dropped, not read as 3.
  if (ec != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
  return value;
}

std::array<std::uint32_t, 3> first_three(std::string_view version) {
  std::array<std::uint32_t, 3> places{};
  std::size_t filled = 0;
  for (std::size_t start = 0; filled < places.size();) {
    const std::size_t dot = version.find('.', start);
    const std::string_view piece = version.substr(start, dot == std::string_view::npos ? version.npos : dot - start);
    // The place advances only when a piece reads, so "1.x.3" gives 1, 3, 0.
    if (const auto n = read_piece(piece)) places[filled++] = *n;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return places;
}

}  // namespace

bool version_gt(std::string_view a, std::string_view b) { return first_three(a) > first_three(b); }

}  // namespace gateway
