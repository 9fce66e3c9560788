#pragma once
// Which files of the built front end go into the program, and under which keys.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace embed {

struct SourceFile {
  std::string key;  // "/" + path relative to the output directory, "/" separated
  std::filesystem::path path;
};

bool is_image(std::string_view key);
// Files whose text may name other files (pages, scripts, stylesheets, manifests).
bool is_referencing_text(std::string_view key);

// Keeps every file except images whose file name appears in none of the texts: leftovers of
// the front end's public folder that no page uses.
std::vector<std::string> drop_unreferenced_images(const std::vector<std::string>& keys,
                                                  std::string_view referencing_texts);

// Every regular file under `dir` (symbolic links are not followed), sorted by key, with the
// unreferenced images dropped. Throws when the directory cannot be read.
std::vector<SourceFile> select_assets(const std::filesystem::path& dir);

}  // namespace embed
