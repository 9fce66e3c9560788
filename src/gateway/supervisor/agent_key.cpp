/*
 * Builds a storage key from an id in one pass over its code points, going through core::utf8_lossy
 * first because GLib's stepping functions need valid UTF-8.
 */
#include "gateway/supervisor/agent_key.h"

#include <glib.h>

#include "core/text.h"

namespace gateway {
namespace {
bool is_folded_mark(gunichar c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}
}  // namespace

std::string nfc_fold_key(std::string_view id) {
  const std::string text = core::utf8_lossy(id);
  std::string out;
  out.reserve(text.size());
  const char* p = text.data();
  const char* end = text.data() + text.size();
  while (p < end) {
    const gunichar c = g_utf8_get_char(p);
    const char* next = g_utf8_next_char(p);
    // A plain e followed by U+0301 becomes "e", but the precomposed U+00E9 is copied unchanged.
    if (!is_folded_mark(c)) {
      if (c >= 'A' && c <= 'Z')
        out += static_cast<char>(c - 'A' + 'a');
      else
        out.append(p, next);
    }
    p = next;
  }
  return out;
}

}  // namespace gateway
