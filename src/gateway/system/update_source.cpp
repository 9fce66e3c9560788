/*
 * Chooses the base address for updates, builds full addresses from it and decides which package
 * addresses may be fetched. The check and the installer resolve through the same function, so the
 * same address and base give identical text to compare.
 */
#include "gateway/system/update_source.h"

#include "core/url_pattern.h"
#include "core/text.h"

#ifndef TIDARO_CLOUD_URL
#error "TIDARO_CLOUD_URL must be defined by the build"
#endif

namespace gateway {

std::string update_base_url() {
  if (auto api = core::env_text("TIDARO_API")) return *api;
  return TIDARO_CLOUD_URL;
}

std::string manifest_url(std::string_view base) { return std::string(base) + "/api/tidaro/version"; }

std::string resolve_package_url(std::string_view base, std::string_view address) {
  if (address.starts_with("http")) return std::string(address);
  return std::string(base) + std::string(address);
}

core::Result<void> package_url_allowed(std::string_view base, const std::string& url) {
  const auto parts = core::parse_url(url);
  const auto base_parts = core::parse_url(base);
  // A base that does not parse counts as not http, which leaves https as the only scheme allowed.
  const bool http_base = base_parts && base_parts->scheme == "http";
  if (parts && parts->has_authority && (parts->scheme == "https" || (parts->scheme == "http" && http_base))) return {};
  return core::fail("安装包地址不安全（只允许 https）: " + url);
}

}  // namespace gateway
