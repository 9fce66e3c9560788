#pragma once
// Writing a file that this call creates: never one that was already there, never through a link.
#include <filesystem>
#include <string>
#include <sys/types.h>

#include "core/result.h"

namespace gateway {

// Creates `path` (it must not exist) with `mode`, writes `bytes` whole and, with `flush`, puts
// them on disk before closing. On failure nothing is left at `path` that this call made; the
// failure's text is the system's description, its os_code the errno.
core::Result<void> write_new_file(const std::filesystem::path& path, const std::string& bytes, mode_t mode,
                                  bool flush = false);

}  // namespace gateway
