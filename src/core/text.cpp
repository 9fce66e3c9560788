/*
 * Trims, validates, cuts and escapes text byte by byte, and reads environment variables and OS
 * errors as text. The UTF-8 helpers rest on GLib's validation. The views returned by trim and
 * utf8_prefix point into the caller's text, which must outlive them.
 */
#include "core/text.h"

#include <glib.h>

#include <cstdlib>
#include <cstring>

#include "core/glib_handles.h"

namespace core {

std::string_view trim(std::string_view s) {
  constexpr std::string_view ws = " \t\n\r\f\v";
  const auto b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

bool is_valid_utf8(std::string_view bytes) {
  // This GLib variant also counts a NUL byte within the length as invalid.
  return g_utf8_validate_len(bytes.data(), bytes.size(), nullptr);
}

std::string utf8_lossy(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  const GText fixed(g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size())));
  return fixed.get();
}

std::string_view utf8_prefix(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // Since limit < size, text[end] is readable. It is the first byte dropped: while it is a
  // continuation byte, the cut would split a character. "aé" (3 bytes) with limit 2 steps back to
  // 1 and gives "a".
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

namespace {
bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }
}  // namespace

bool has_control_chars(std::string_view text) {
  for (unsigned char c : text) {
    if (is_control(c)) return true;
  }
  return false;
}

std::string one_line(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Unsigned, because where char is signed a UTF-8 byte would be negative and pass for a control
    // character.
    const auto byte = static_cast<unsigned char>(c);
    if (!is_control(byte)) {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    }
  }
  return out;
}

std::string os_error_text(int errnum) {
  return std::string(std::strerror(errnum)) + " (os error " + std::to_string(errnum) + ")";
}

std::optional<std::string> env_text(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !is_valid_utf8(v)) return std::nullopt;
  return std::string(v);
}

}  // namespace core
