#pragma once
// A page's text packed as the app scheme serves its embedded files (brotli), for the windowed checks.
#include <brotli/encode.h>

#include <cstdint>
#include <string>
#include <vector>

namespace host {

inline std::vector<std::uint8_t> pack(const std::string& plain) {
  std::size_t size = BrotliEncoderMaxCompressedSize(plain.size()) + 16;
  std::vector<std::uint8_t> out(size);
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, plain.size(),
                        reinterpret_cast<const std::uint8_t*>(plain.data()), &size, out.data());
  out.resize(size);
  return out;
}

}  // namespace host
