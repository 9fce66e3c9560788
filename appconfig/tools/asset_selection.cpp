/*
 * Chooses the front end files to embed and gives each its key. select_assets sorts the files it
 * finds, joins the contents of the pages, scripts and other referencing texts into one string, and
 * has drop_unreferenced_images search that string for each image's bare file name. The check is
 * purely textual: a mention in a comment keeps an image, while a name put together at run time
 * does not.
 */
#include "asset_selection.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace embed {
namespace {

std::string lower_extension(std::string_view key) {
  const auto slash = key.rfind('/');
  const auto dot = key.rfind('.');
  // A dot before the last slash belongs to a directory: "/v1.2/readme" has no extension, while
  // "/a/Logo.PNG" gives "png".
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string ext(key.substr(dot + 1));
  std::ranges::transform(ext, ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

bool extension_in(std::string_view key, std::initializer_list<std::string_view> list) {
  const std::string ext = lower_extension(key);
  return !ext.empty() && std::ranges::find(list, ext) != list.end();
}

std::string_view file_name(std::string_view key) {
  const auto slash = key.rfind('/');
  return slash == std::string_view::npos ? key : key.substr(slash + 1);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream out;
  out << in.rdbuf();
  return std::move(out).str();
}

}  // namespace

bool is_image(std::string_view key) {
  return extension_in(key, {"png", "jpg", "jpeg", "gif", "webp", "avif", "svg", "ico", "bmp"});
}

bool is_referencing_text(std::string_view key) {
  return extension_in(key, {"html", "htm", "js", "mjs", "css", "json", "webmanifest"});
}

std::vector<std::string> drop_unreferenced_images(const std::vector<std::string>& keys,
                                                  std::string_view referencing_texts) {
  std::vector<std::string> kept;
  for (const std::string& key : keys) {
    // Directories are ignored, so a mention of "/b/x.png" also keeps "/a/x.png"; case must match.
    if (is_image(key) && referencing_texts.find(file_name(key)) == std::string_view::npos)
      continue;
    kept.push_back(key);
  }
  return kept;
}

std::vector<SourceFile> select_assets(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  if (!fs::is_directory(dir)) throw std::runtime_error(dir.string() + " is not a directory");

  std::map<std::string, fs::path> by_key;  // sorted by key, byte order
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    // is_regular_file follows links, so a link to a file has to be excluded separately.
    if (!entry.is_regular_file() || entry.is_symlink()) continue;
    by_key.emplace("/" + entry.path().lexically_relative(dir).generic_string(), entry.path());
  }

  std::string texts;
  std::vector<std::string> keys;
  for (const auto& [key, path] : by_key) {
    keys.push_back(key);
    // The newline stops the end of one file and the start of the next from joining into a name
    // that neither contains.
    if (is_referencing_text(key)) texts += read_file(path) + '\n';
  }

  std::vector<SourceFile> selected;
  for (std::string& key : drop_unreferenced_images(keys, texts)) {
    fs::path path = by_key.at(key);
    selected.push_back({std::move(key), std::move(path)});
  }
  return selected;
}

}  // namespace embed
