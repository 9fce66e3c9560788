#pragma once
// Brotli compression of the selected files into one blob.
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "asset_selection.h"

namespace embed {

struct PackedFile {
  std::string key;
  std::size_t offset = 0;  // into the blob
  std::size_t size = 0;    // compressed bytes
  std::size_t unpacked_size = 0;
};

// Best compression; `text` tunes the encoder for UTF-8 text. Throws when the encoder fails.
std::string brotli_compress(std::string_view data, bool text);

// Compresses each file in order and appends it to `blob`; returns the index.
std::vector<PackedFile> pack(const std::vector<SourceFile>& files, std::ostream& blob);

}  // namespace embed
