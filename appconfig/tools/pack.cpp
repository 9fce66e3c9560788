/*
 * Compresses files one after another into a single stream and records where each one landed.
 * Offsets are counted from 0 here, not read from the stream, so they fit only a blob that starts
 * empty.
 */
#include "pack.h"

#include <brotli/encode.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace embed {

std::string brotli_compress(std::string_view data, bool text) {
  std::string out(BrotliEncoderMaxCompressedSize(data.size()), '\0');
  if (out.empty()) out.resize(16);  // the bound is 0 only on overflow or for no input
  // Goes in as the capacity and comes back as the number of bytes written, to which the buffer is
  // then cut.
  std::size_t size = out.size();
  const bool ok = BrotliEncoderCompress(
      BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, text ? BROTLI_MODE_TEXT : BROTLI_MODE_GENERIC,
      data.size(), reinterpret_cast<const std::uint8_t*>(data.data()), &size,
      reinterpret_cast<std::uint8_t*>(out.data()));
  if (!ok) throw std::runtime_error("brotli compression failed");
  out.resize(size);
  return out;
}

std::vector<PackedFile> pack(const std::vector<SourceFile>& files, std::ostream& blob) {
  std::vector<PackedFile> index;
  std::size_t offset = 0;
  for (const SourceFile& file : files) {
    std::ifstream in(file.path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.path.string());
    std::ostringstream content;
    content << in.rdbuf();
    const std::string data = std::move(content).str();
    // SVG is text to the encoder although is_referencing_text leaves it out.
    const bool text = is_referencing_text(file.key) || file.key.ends_with(".svg");
    const std::string packed = brotli_compress(data, text);
    blob.write(packed.data(), static_cast<std::streamsize>(packed.size()));
    index.push_back({file.key, offset, packed.size(), data.size()});
    // Packed sizes of 100 and 40 give offsets 0 and 100, and 140 for a third file.
    offset += packed.size();
  }
  if (!blob) throw std::runtime_error("cannot write the asset blob");
  return index;
}

}  // namespace embed
