/*
 * Shortens keys for display and swaps them for their mask inside longer texts. Cuts fall on UTF-8
 * character starts, found by skipping continuation bytes, so a mask does not split a character.
 * redact_key uses the mask of mask_api_key.
 */
#include "gateway/models/key_mask.h"

#include <vector>

#include "core/text.h"

namespace gateway::models {
namespace {

bool continues_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte offsets where the characters of `s` begin.
std::vector<std::size_t> character_starts(std::string_view s) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!continues_character(s[i])) starts.push_back(i);
  }
  return starts;
}

}  // namespace

std::string mask_api_key(std::string_view key) {
  const auto starts = character_starts(key);
  if (starts.size() <= 8) return "已配置";
  const auto head_end = starts[6];
  const auto tail_begin = starts[starts.size() - 4];
  return std::string(key.substr(0, head_end)) + "****" + std::string(key.substr(tail_begin));
}

std::string mask_key(std::string_view key) {
  const std::string trimmed(core::trim(key));
  if (trimmed.empty()) return {};
  if (trimmed.size() < 5) return "****";
  // Moves forward to a character start: "abc€de" has 8 bytes, so the tail begins at 4 inside "€",
  // advances to 6 and gives "****de".
  std::size_t tail = trimmed.size() - 4;
  while (tail < trimmed.size() && continues_character(trimmed[tail])) ++tail;
  return "****" + trimmed.substr(tail);
}

std::string redact_key(std::string text, std::string_view key) {
  // An empty key would match at every position.
  if (key.empty()) return text;
  const std::string mask = mask_api_key(key);
  // The search resumes behind the inserted mask. A key equal to "已配置" is its own mask and would
  // otherwise be found again forever.
  for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + mask.size()))
    text.replace(at, key.size(), mask);
  return text;
}

}  // namespace gateway::models
