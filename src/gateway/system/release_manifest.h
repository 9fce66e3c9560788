#pragma once
// The cloud's release manifest (GET /api/tidaro/version): the newest version, its release notes
// and the package addresses. Read strictly: one JSON object and nothing around it but white
// space; known keys of the right type and at most once each; other keys skipped.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/result.h"

namespace gateway {

struct ReleaseManifest {
  std::string version;
  std::vector<std::string> changelog;
  // Addresses as given (absolute or relative); none where the key was absent or null.
  std::optional<std::string> deb_url, rpm_url, appimage_url, macos_dmg_url, windows_exe_url, windows_msi_url,
      windows_setup_url, windows_update_url;
};

// The manifest, or why the body is not one (the JSON reader's words or the broken rule).
core::Result<ReleaseManifest> parse_release_manifest(std::string_view body);

// The eight addresses as JSON (null where none), in the order the update check lists them.
std::vector<std::pair<const char*, core::Json>> manifest_addresses(const ReleaseManifest& m);

}  // namespace gateway
