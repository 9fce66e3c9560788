#pragma once
// The key under which an agent's entry is stored in agents.entries of openclaw.json.
#include <string>
#include <string_view>

namespace gateway {

// Drops combining marks (U+0300–036F, U+1AB0–1AFF, U+1DC0–1DFF, U+20D0–20FF, U+FE20–FE2F) and
// lower-cases ASCII capitals; nothing else is normalised. Pure; any thread.
std::string nfc_fold_key(std::string_view id);

}  // namespace gateway
