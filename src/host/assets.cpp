/*
 * Maps a requested path to an embedded file, unpacks that file and names its type. resolve_asset
 * decodes the path and probes the map with up to four keys, noting each one tried. unpack_asset
 * works on the entry found, and mime_type_for needs only the key. The lookup result points into
 * the map instead of copying, so the map must outlive it.
 */
#include "host/assets.h"

#include <brotli/decode.h>
#include <glib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

#include "core/glib_handles.h"

namespace host {
namespace {

// A null from GLib, as for "a%00b", falls back to the raw text; "a%20b" becomes "a b".
std::string percent_decode(std::string_view path) {
  // g_uri_unescape_segment refuses escapes of NUL and "/"; such a path simply finds no key.
  const core::GText out(g_uri_unescape_segment(path.data(), path.data() + path.size(), nullptr));
  return out ? std::string(out.get()) : std::string(path);
}

}  // namespace

AssetLookup resolve_asset(const AssetMap& assets, std::string_view request_path) {
  AssetLookup r;
  std::string path = percent_decode(request_path);
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  if (path.empty()) path = "index.html";
  r.requested = path;

  // For "docs" these are "/docs", "/docs.html", "/docs/index.html" and "/index.html". The last
  // makes an unknown path answer with the front page.
  const std::array<std::string, 4> candidates = {"/" + path, "/" + path + ".html",
                                                 "/" + path + "/index.html", "/index.html"};
  for (const auto& key : candidates) {
    // The path "index.html" yields "/index.html" both first and last; `tried` lists it once.
    if (std::find(r.tried.begin(), r.tried.end(), key) != r.tried.end()) continue;
    r.tried.push_back(key);
    if (auto it = assets.find(key); it != assets.end()) {
      r.asset = &it->second;
      r.key = key;
      break;
    }
  }
  return r;
}

std::optional<std::string> unpack_asset(const Asset& asset) {
  std::string out(asset.unpacked_size, '\0');
  // Passed in as the buffer's capacity, and set by the decoder to the bytes written.
  std::size_t out_size = out.size();
  // Zero bytes are no valid brotli stream, so an empty file is settled before the decoder.
  if (asset.size == 0) {
    if (asset.unpacked_size == 0) return out;
    return std::nullopt;
  }
  auto result = BrotliDecoderDecompress(asset.size, asset.data, &out_size,
                                        reinterpret_cast<std::uint8_t*>(out.data()));
  // A stream that decodes well but ends short of the recorded size also counts as damaged.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || out_size != asset.unpacked_size) return std::nullopt;
  return out;
}

std::string mime_type_for(std::string_view key) {
  static const std::map<std::string, std::string, std::less<>> types = {
      {"html", "text/html"},          {"htm", "text/html"},
      {"js", "text/javascript"},      {"mjs", "text/javascript"},
      {"css", "text/css"},            {"json", "application/json"},
      {"map", "application/json"},    {"wasm", "application/wasm"},
      {"png", "image/png"},           {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},         {"gif", "image/gif"},
      {"webp", "image/webp"},         {"avif", "image/avif"},
      {"svg", "image/svg+xml"},       {"ico", "image/x-icon"},
      {"woff", "font/woff"},          {"woff2", "font/woff2"},
      {"ttf", "font/ttf"},            {"otf", "font/otf"},
      {"txt", "text/plain"},          {"xml", "application/xml"},
      {"mp3", "audio/mpeg"},          {"mp4", "video/mp4"},
      {"webm", "video/webm"},         {"ogg", "audio/ogg"},
      {"wav", "audio/wav"},           {"pdf", "application/pdf"},
  };
  const auto slash = key.rfind('/');
  const auto dot = key.rfind('.');
  // In "/v1.2/readme" the last dot belongs to a directory, so the key has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return "application/octet-stream";
  std::string ext(key.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  auto it = types.find(ext);
  return it == types.end() ? "application/octet-stream" : it->second;
}

}  // namespace host
