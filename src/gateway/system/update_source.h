#pragma once
// Where updates come from: the cloud service's base address (TIDARO_API when set, used as it
// stands, else the build's default origin), the manifest's address under it, and package
// addresses resolved against it.
#include <string>
#include <string_view>

#include "core/result.h"

namespace gateway {

// TIDARO_API when it is set and valid UTF-8 (even empty), else the build's default origin.
// Read afresh on every call.
std::string update_base_url();

// "<base>/api/tidaro/version".
std::string manifest_url(std::string_view base);

// A package address as the manifest gives it: one that begins with "http" (lower case) is used
// as it stands, any other is appended to the base with nothing inserted between.
std::string resolve_package_url(std::string_view base, std::string_view address);

// Whether a package may be fetched from `url` (the first address and every redirect): https,
// or http when the base itself is http. The refusal names the address.
core::Result<void> package_url_allowed(std::string_view base, const std::string& url);

}  // namespace gateway
