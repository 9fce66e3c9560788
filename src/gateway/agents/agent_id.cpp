/*
 * Trims Unicode white space from an agent id and checks what remains. Trimming works on whole
 * UTF-8 sequences from both ends, decoding one character at a time, while the check afterwards
 * works on bytes, since only ASCII can pass it.
 */
#include "gateway/agents/agent_id.h"

#include <cstdint>

namespace gateway::agents {
namespace {

constexpr std::size_t kMaxIdBytes = 64;

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f ||
         c == 0x3000;
}

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t sequence_length(unsigned char lead) {
  if (lead >= 0xf0) return 4;
  if (lead >= 0xe0) return 3;
  if (lead >= 0xc0) return 2;
  return 1;
}

// Combines the payload bits without validating them: E3 80 80 gives 0x3 << 12, which is U+3000,
// the ideographic space.
char32_t decode(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i])); };
  switch (s.size()) {
    case 2:
      return ((b(0) & 0x1f) << 6) | (b(1) & 0x3f);
    case 3:
      return ((b(0) & 0x0f) << 12) | ((b(1) & 0x3f) << 6) | (b(2) & 0x3f);
    case 4:
      return ((b(0) & 0x07) << 18) | ((b(1) & 0x3f) << 12) | ((b(2) & 0x3f) << 6) | (b(3) & 0x3f);
    default:
      return b(0);
  }
}

bool is_ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string trim_unicode_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t n = sequence_length(static_cast<unsigned char>(text[begin]));
    // A sequence cut off by the end of the text ends the trimming, so no partial character is
    // decoded here.
    if (begin + n > text.size() || !is_white_space(decode(text.substr(begin, n)))) break;
    begin += n;
  }
  std::size_t end = text.size();
  // Text made only of white space has already moved `begin` to the end, so this loop is skipped
  // and the result is empty.
  while (end > begin) {
    std::size_t start = end - 1;  // back to the lead byte of the last character
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xc0) == 0x80) --start;
    if (!is_white_space(decode(text.substr(start, end - start)))) break;
    end = start;
  }
  return std::string(text.substr(begin, end - begin));
}

core::Result<std::string> normalize_agent_id(std::string_view raw) {
  std::string id = trim_unicode_space(raw);
  if (id.empty()) return core::fail("Agent ID 不能为空");
  // front() needs the empty check above. Bytes equal characters for an accepted id: " Main_1 "
  // passes as "Main_1", while "_a" fails on its first character.
  bool ok = id.size() <= kMaxIdBytes && is_ascii_alnum(id.front());
  for (char c : id) ok = ok && (is_ascii_alnum(c) || c == '_' || c == '-');
  if (!ok) return core::fail("Agent ID 只能含字母/数字/下划线/连字符，首字符须字母或数字，最长 64");
  return id;
}

}  // namespace gateway::agents
