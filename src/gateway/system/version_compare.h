#pragma once
// Comparing release versions: dotted decimal numbers, three places.
#include <string_view>

namespace gateway {

// True when `a` is a later version than `b`. Each is split at every "."; a piece reads as an
// unsigned 32-bit decimal number (one leading "+" skipped, leading zeros allowed). A piece that
// does not read (empty, a sign alone, a letter, too large) is dropped and the pieces after it
// move up. The first three places decide, a missing place counting as 0.
bool version_gt(std::string_view a, std::string_view b);

}  // namespace gateway
