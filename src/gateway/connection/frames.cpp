#include "gateway/connection/frames.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

#include "core/text.h"

namespace gateway::connection {

core::Json requested_scopes() {
  return core::Json::array({"operator.read", "operator.write", "operator.admin"});
}

std::string new_request_id() {
  // One generator per thread, seeded from the system's entropy source: no lock per id. Written
  // straight into its 36 places: the library's own formatting appends character by character,
  // and an id is made for every call.
  thread_local boost::uuids::random_generator_mt19937 generate;
  const boost::uuids::uuid u = generate();
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id(36, '-');
  std::size_t at = 0;
  for (const std::uint8_t byte : u) {
    if (at == 8 || at == 13 || at == 18 || at == 23) ++at;  // the hyphens stay
    id[at++] = kHex[byte >> 4];
    id[at++] = kHex[byte & 0xf];
  }
  return id;
}

core::Json request_frame(const std::string& id, const std::string& method, core::Json params) {
  return core::Json{{"type", "req"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

namespace {

// Appends `value` as a JSON string exactly as dump writes it. Text of printable ASCII without
// quotes or backslashes (ids, method names) is copied as it is; anything else goes through dump.
void append_json_string(std::string& out, const std::string& value) {
  const bool plain = std::all_of(value.begin(), value.end(),
                                 [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
  if (!plain) {
    out += core::dump_compact(value);
    return;
  }
  out += '"';
  out += value;
  out += '"';
}

}  // namespace

std::string request_text(const std::string& id, const std::string& method, const core::Json& params) {
  // The members in the order a frame's keys take (byte order), each value written as dump writes it.
  // Calls without parameters (health, status, lists) are the commonest: their text is fixed.
  const bool no_members = params.is_object() && params.empty();
  const std::string params_text = no_members ? std::string() : core::dump_compact(params);
  std::string text;
  text.reserve(id.size() + method.size() + params_text.size() + 48);
  text += "{\"id\":";
  append_json_string(text, id);
  text += ",\"method\":";
  append_json_string(text, method);
  text += ",\"params\":";
  text += no_members ? std::string_view("{}") : std::string_view(params_text);
  text += ",\"type\":\"req\"}";
  return text;
}

core::Json connect_params(const std::string& token, const std::string& locale) {
  return core::Json{
      {"minProtocol", 3},
      {"maxProtocol", 4},
      {"client", {{"id", "gateway-client"}, {"version", "1.0.0"}, {"platform", "linux"}, {"mode", "backend"}}},
      {"role", "operator"},
      {"scopes", requested_scopes()},
      {"caps", core::Json::array()},
      {"commands", core::Json::array()},
      {"permissions", core::Json::object()},
      {"auth", {{"token", token}}},
      {"locale", locale},
      {"userAgent", "tidaro-desktop/1.0.0"},
  };
}

std::string frame_text(const core::Json& frame) { return core::dump_compact(frame); }

namespace {

bool is_secret_key(const std::string& key) {
  std::string k;
  for (char c : key) {
    if (std::isalnum(static_cast<unsigned char>(c))) k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  static constexpr std::array<std::string_view, 7> kMarks = {
      "token", "secret", "password", "passwd", "apikey", "authorization", "credential"};
  return std::any_of(kMarks.begin(), kMarks.end(),
                     [&](std::string_view m) { return k.find(m) != std::string::npos; });
}

}  // namespace

core::Json redact(core::Json value) {
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      auto& member = it.value();
      if (is_secret_key(it.key()) && !member.is_null() && !member.is_structured())
        member = "***";
      else
        member = redact(std::move(member));
    }
  } else if (value.is_array()) {
    for (auto& element : value) element = redact(std::move(element));
  }
  return value;
}

std::string clipped_for_log(std::string text) {
  if (text.size() <= kMaxLoggedBytes) return text;
  return core::utf8_lossy(core::utf8_prefix(text, kMaxLoggedBytes)) + "…";
}

std::string loggable(std::string_view text) {
  if (auto parsed = core::parse_json(text)) return clipped_for_log(frame_text(redact(std::move(*parsed))));
  return clipped_for_log(core::utf8_lossy(text.substr(0, kMaxLoggedBytes + 4)));
}

std::string loggable_url(std::string_view url) {
  const auto scheme_end = url.find("://");
  if (scheme_end == url.npos) return std::string(url);
  const auto start = scheme_end + 3;
  const auto authority_end = std::min(url.find_first_of("/?#", start), url.size());
  const auto at = url.substr(0, authority_end).rfind('@');
  if (at == url.npos || at < start) return std::string(url);
  return std::string(url.substr(0, start)) + "***" + std::string(url.substr(at));
}

}  // namespace gateway::connection
