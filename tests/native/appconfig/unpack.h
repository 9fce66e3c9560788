#pragma once
// Test helper: brotli-decompresses a stored buffer of known unpacked size.
#include <brotli/decode.h>

#include <cstdint>
#include <optional>
#include <string>

namespace appconfig_test {

inline std::optional<std::string> unpack(const std::uint8_t* data, std::size_t size,
                                         std::size_t unpacked_size) {
  std::string out(unpacked_size, '\0');
  std::size_t out_size = out.size();
  if (BrotliDecoderDecompress(size, data, &out_size, reinterpret_cast<std::uint8_t*>(out.data())) !=
      BROTLI_DECODER_RESULT_SUCCESS)
    return std::nullopt;
  out.resize(out_size);
  return out;
}

}  // namespace appconfig_test
