#include "gateway/connection/frames.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace gateway::connection {

host::Json requested_scopes() {
  return host::Json::array({"operator.read", "operator.write", "operator.admin"});
}

std::string new_request_id() {
  gchar* raw = g_uuid_string_random();
  std::string id(raw);
  g_free(raw);
  return id;
}

host::Json request_frame(const std::string& id, const std::string& method, host::Json params) {
  return host::Json{{"type", "req"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

host::Json connect_params(const std::string& token, const std::string& locale) {
  return host::Json{
      {"minProtocol", 3},
      {"maxProtocol", 4},
      {"client", {{"id", "gateway-client"}, {"version", "1.0.0"}, {"platform", "linux"}, {"mode", "backend"}}},
      {"role", "operator"},
      {"scopes", requested_scopes()},
      {"caps", host::Json::array()},
      {"commands", host::Json::array()},
      {"permissions", host::Json::object()},
      {"auth", {{"token", token}}},
      {"locale", locale},
      {"userAgent", "tidaro-desktop/1.0.0"},
  };
}

std::string frame_text(const host::Json& frame) { return host::dump_compact(frame); }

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

host::Json redact(host::Json value) {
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

std::string loggable(std::string_view text) {
  auto parsed = host::Json::parse(text, nullptr, false);
  if (!parsed.is_discarded()) return frame_text(redact(std::move(parsed)));
  constexpr std::size_t kMax = 200;
  if (text.size() <= kMax) return std::string(text);
  return std::string(text.substr(0, kMax)) + "…";
}

}  // namespace gateway::connection
