/*
 * Turns bytes into a quoted literal in one pass, each byte on its own.
 */
#include "cpp_literal.h"

namespace embed {

std::string quoted_literal(std::string_view bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      // Three octal digits, high bits first: a newline (10) becomes \012, byte 255 becomes \377.
      out += '\\';
      out += static_cast<char>('0' + ((c >> 6) & 7));
      out += static_cast<char>('0' + ((c >> 3) & 7));
      out += static_cast<char>('0' + (c & 7));
    }
  }
  out += '"';
  return out;
}

}  // namespace embed
