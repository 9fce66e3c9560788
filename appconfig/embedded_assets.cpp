/*
 * Turns the index of embedded files into a map from key to packed asset.
 */
#include "appconfig/embedded_files.h"

namespace appconfig {

std::map<std::string, host::Asset, std::less<>> embedded_assets() {
  std::map<std::string, host::Asset, std::less<>> assets;
  const std::uint8_t* blob = embedded_blob();
  for (const EmbeddedFile& file : embedded_files()) {
    // The data pointer leads into the blob itself; emplace keeps the first entry if a key repeats.
    assets.emplace(std::string(file.key), host::Asset{.data = blob + file.offset,
                                                      .size = file.size,
                                                      .unpacked_size = file.unpacked_size});
  }
  return assets;
}

}  // namespace appconfig
