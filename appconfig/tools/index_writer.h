#pragma once
// The generated sources that link the packed blob into the program.
#include <filesystem>
#include <string>
#include <vector>

#include "pack.h"

namespace embed {

// C++ source defining appconfig::embedded_files() and appconfig::embedded_blob().
std::string index_source(const std::vector<PackedFile>& files);

// Assembler source that includes the blob file as the symbol the index refers to.
std::string blob_assembly(const std::filesystem::path& blob);

}  // namespace embed
