/*
 * Looks the package kind up in a table and compares the data's beginning with that entry; the
 * first entry of the kind decides, and a mismatch is reported with the bytes found.
 */
#include "gateway/system/package_magic.h"

#include <cstdio>
#include <string>

namespace gateway {
namespace {

struct Magic {
  std::string_view kind;
  // May exceed the prefix: two bytes "MZ" alone fail as an exe, which needs four.
  std::size_t min_length;
  std::string_view prefix;
};

// The ELF literal is split because \x7FE would be read as one longer hexadecimal escape.
constexpr Magic kMagics[] = {
    {"deb", 8, std::string_view("!<arch>\n", 8)},
    {"rpm", 4, std::string_view("\xED\xAB\xEE\xDB", 4)},
    {"appimage", 4, std::string_view("\x7F" "ELF", 4)},
    {"exe", 4, std::string_view("MZ", 2)},
};

std::string first_bytes_hex(std::string_view data) {
  std::string out;
  for (std::size_t i = 0; i < data.size() && i < 8; ++i) {
    char byte[4];
    // Without the cast a negative char would be widened with its sign, and 0xED would no longer
    // print as two digits.
    std::snprintf(byte, sizeof byte, "%02X", static_cast<unsigned char>(data[i]));
    if (!out.empty()) out += ' ';
    out += byte;
  }
  return out;
}

}  // namespace

core::Result<void> validate_package_magic(std::string_view data, std::string_view kind) {
  for (const Magic& m : kMagics) {
    if (m.kind != kind) continue;
    if (data.size() >= m.min_length && data.starts_with(m.prefix)) return {};
    return core::fail("下载包格式不对（" + std::string(kind) + " 的魔数不匹配，前 8 字节: " + first_bytes_hex(data) +
                      "）——已中止安装，未交给安装器");
  }
  return {};
}

}  // namespace gateway
