/*
 * Gathers what the sibling builders return into one host::AppContext, a field from each; the
 * origin argument goes to build_grants alone, so it shapes nothing but the grants.
 */
#include "appconfig/context.h"

#include "appconfig/embedded_files.h"
#include "appconfig/grants.h"
#include "appconfig/icon.h"
#include "appconfig/identity.h"

namespace appconfig {

host::AppContext generate_context(std::string_view cloud_origin) {
  host::AppContext context;
  context.identity = identity();
  context.page = page_binding();
  context.windows = {main_window()};
  context.assets = embedded_assets();
  context.default_window_icon = default_window_icon();
  context.grants = build_grants(cloud_origin);
  return context;
}

}  // namespace appconfig
