// appconfig_embed DIST_DIR BLOB INDEX_CPP BLOB_ASM
//
// Compresses the built web front end with brotli into BLOB and writes the index (INDEX_CPP) and
// the assembler source that links BLOB into the program (BLOB_ASM).
#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "asset_selection.h"
#include "index_writer.h"
#include "pack.h"

namespace {

void write_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: appconfig_embed DIST_DIR BLOB INDEX_CPP BLOB_ASM\n";
    return 2;
  }
  try {
    const std::filesystem::path dist = argv[1], blob = argv[2], index = argv[3], assembly = argv[4];
    const auto files = embed::select_assets(dist);
    if (std::ranges::none_of(files, [](const auto& f) { return f.key == "/index.html"; }))
      throw std::runtime_error(dist.string() + " holds no index.html");

    std::ofstream blob_out(blob, std::ios::binary | std::ios::trunc);
    const auto packed = embed::pack(files, blob_out);
    if (!blob_out.flush()) throw std::runtime_error("cannot write " + blob.string());
    blob_out.close();

    write_text(index, embed::index_source(packed));
    write_text(assembly, embed::blob_assembly(std::filesystem::absolute(blob)));
  } catch (const std::exception& e) {
    std::cerr << "appconfig_embed: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
