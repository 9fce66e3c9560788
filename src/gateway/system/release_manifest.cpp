/*
 * Turns the text of a release manifest into a ReleaseManifest and lists its addresses back as
 * JSON. One table ties each address key to the field that holds it; duplicate detection, reading
 * and listing all walk it, so a new address needs its field and one row there. Parsing checks the
 * byte-order mark, nesting depth, syntax, duplicates and then field types, and the first broken
 * rule ends it with a failure.
 */
#include "gateway/system/release_manifest.h"

#include <set>

namespace gateway {
namespace {

using Address = std::optional<std::string> ReleaseManifest::*;

struct AddressKey {
  const char* key;
  Address member;
};

// Row order is also the order in which manifest_addresses returns its pairs.
constexpr AddressKey kAddressKeys[] = {
    {"deb_url", &ReleaseManifest::deb_url},
    {"rpm_url", &ReleaseManifest::rpm_url},
    {"appimage_url", &ReleaseManifest::appimage_url},
    {"macos_dmg_url", &ReleaseManifest::macos_dmg_url},
    {"windows_exe_url", &ReleaseManifest::windows_exe_url},
    {"windows_msi_url", &ReleaseManifest::windows_msi_url},
    {"windows_setup_url", &ReleaseManifest::windows_setup_url},
    {"windows_update_url", &ReleaseManifest::windows_update_url},
};

bool is_known_key(std::string_view key) {
  if (key == "version" || key == "changelog") return true;
  for (const auto& a : kAddressKeys)
    if (key == a.key) return true;
  return false;
}

}  // namespace

core::Result<ReleaseManifest> parse_release_manifest(std::string_view body) {
  // The reader would pass over a byte-order mark; the manifest allows only white space around it.
  if (body.starts_with("\xEF\xBB\xBF")) return core::fail("unexpected byte-order mark before the manifest");

  // A known key written twice would otherwise silently take its last value.
  std::set<std::string> seen;
  std::string duplicate;
  // Runs during parsing because the finished object keeps just one entry per key, so a repeat
  // could no longer be seen. Depth 1 limits it to keys of the outermost object; the same name
  // deeper down is ignored.
  const auto watch = [&](int depth, core::Json::parse_event_t event, core::Json& parsed) {
    if (event == core::Json::parse_event_t::key && depth == 1 && parsed.is_string()) {
      const auto& key = parsed.get_ref<const std::string&>();
      // Unknown keys may repeat. Of several repeated known keys, the first one noticed is named in
      // the failure.
      if (is_known_key(key) && !seen.insert(key).second && duplicate.empty()) duplicate = key;
    }
    // Returning false would make the parser drop the element.
    return true;
  };
  if (auto depth = core::check_json_depth(body); !depth) return std::unexpected(depth.error());
  core::Json doc;
  try {
    doc = core::Json::parse(body.begin(), body.end(), watch);
  } catch (const core::Json::parse_error& e) {
    return core::fail(e.what());
  }
  if (!duplicate.empty()) return core::fail("duplicate field `" + duplicate + "`");
  if (!doc.is_object()) return core::fail("invalid type: expected a manifest object");

  ReleaseManifest m;
  const auto version = doc.find("version");
  if (version == doc.end()) return core::fail("missing field `version`");
  if (!version->is_string()) return core::fail("invalid type for `version`: expected a string");
  m.version = version->get<std::string>();

  if (const auto log = doc.find("changelog"); log != doc.end()) {
    // A null changelog fails here, unlike a null address below; an absent one leaves the list
    // empty.
    if (!log->is_array()) return core::fail("invalid type for `changelog`: expected a list of strings");
    for (const auto& line : *log) {
      if (!line.is_string()) return core::fail("invalid type in `changelog`: expected a string");
      m.changelog.push_back(line.get<std::string>());
    }
  }
  for (const auto& [key, member] : kAddressKeys) {
    const auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) continue;
    if (!it->is_string()) return core::fail(std::string("invalid type for `") + key + "`: expected a string or null");
    m.*member = it->get<std::string>();
  }
  return m;
}

std::vector<std::pair<const char*, core::Json>> manifest_addresses(const ReleaseManifest& m) {
  std::vector<std::pair<const char*, core::Json>> out;
  for (const auto& [key, member] : kAddressKeys)
    out.emplace_back(key, (m.*member) ? core::Json(*(m.*member)) : core::Json(nullptr));
  return out;
}

}  // namespace gateway
