// Serves the embedded front end on the app scheme.
#include <gio/gio.h>

#include "core/glib_handles.h"
#include "host/app_impl.h"
#include "host/assets.h"
#include "host/document_policy.h"
#include "host/log.h"
#include "host/navigation.h"

namespace host {
namespace {

// The error is created and freed here; WebKit does not take it over, so the owner releases it when
// the function returns.
void fail(WebKitURISchemeRequest* request, const std::string& message) {
  const core::GOwned<GError, g_error_free> error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str()));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

// Runs for each request on the app scheme, with `data` being the AppImpl given at registration. A
// request has to be finished on every path, so each early return goes through fail() and the
// success path ends in the response call.
void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& app = *static_cast<const AppImpl*>(data);
  const AppContext& context = app.context();
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (!uri || !is_app_url(uri, context.page.scheme)) {
    log()->error("asset request for a foreign address refused: {}", uri ? uri : "");
    return fail(request, "not found");
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  const AssetLookup found = resolve_asset(context.assets, path ? path : "");
  // Starts at 1 so that only the keys tried after the first are logged as fallbacks: one tried key
  // logs nothing, three log two lines.
  for (std::size_t i = 1; i < found.tried.size(); ++i)
    log()->debug("asset fallback: trying {} for requested path {}", found.tried[i], found.requested);
  if (!found.asset) {
    log()->error("asset not found: {} (tried {} keys)", found.requested, found.tried.size());
    return fail(request, "not found: " + found.requested);
  }
  auto bytes = unpack_asset(*found.asset);
  if (!bytes) {
    log()->error("asset {} cannot be unpacked", found.key);
    return fail(request, "damaged asset: " + found.key);
  }
  const std::string mime = mime_type_for(found.key);
  const std::string& policy = app.options().content_security_policy;
  // Matching the prefix also catches a type with parameters, such as "text/html; charset=utf-8".
  // The policy must go in before the size is taken below, because the response announces that
  // length.
  if (!policy.empty() && mime.rfind("text/html", 0) == 0) *bytes = with_policy_meta(std::move(*bytes), policy);
  // The bytes object points into this string instead of copying it, so the string lives on the
  // heap and is deleted by the free function. That happens when the last reference to the bytes
  // goes, which can be after this function has returned, while the stream is still being read.
  auto* owned = new std::string(std::move(*bytes));
  const auto size = owned->size();
  const core::GOwned<GBytes, g_bytes_unref> gbytes(g_bytes_new_with_free_func(
      owned->data(), size, [](gpointer p) { delete static_cast<std::string*>(p); }, owned));
  const core::GRef<GInputStream> stream(g_memory_input_stream_new_from_bytes(gbytes.get()));
  const core::GRef<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  webkit_uri_scheme_response_set_content_type(response.get(), mime.c_str());
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

// WebKit keeps the plain pointer to `app` with no destroy notification, so `app` must outlive the
// requests of this context. The const_cast only fits the gpointer parameter; serve() turns it back
// into a const reference.
void register_app_scheme(WebKitWebContext* web_context, const AppImpl& app) {
  const std::string& scheme = app.context().page.scheme;
  webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), serve, const_cast<AppImpl*>(&app), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace host
