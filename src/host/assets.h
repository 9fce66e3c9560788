#pragma once
// The embedded front end: which stored file answers a requested path, and its unpacked bytes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/context.h"

namespace host {

using AssetMap = std::map<std::string, Asset, std::less<>>;

struct AssetLookup {
  std::string requested;           // the path after decoding, without its leading "/"
  std::vector<std::string> tried;  // keys tried, in order (each begins with "/")
  const Asset* asset = nullptr;    // the file found, or nullptr
  std::string key;                 // its key
};

// Decodes percent-escapes, drops one leading "/", maps an empty path to "index.html" and tries,
// in order: the key as given, with ".html" appended, with "/index.html" appended, "index.html".
// Stops at the first key that exists.
AssetLookup resolve_asset(const AssetMap& assets, std::string_view request_path);

// The stored (brotli) bytes unpacked; nullopt when they are damaged.
std::optional<std::string> unpack_asset(const Asset& asset);

// The MIME type served for a key, from its extension ("application/octet-stream" when unknown).
std::string mime_type_for(std::string_view key);

}  // namespace host
