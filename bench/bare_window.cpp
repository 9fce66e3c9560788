// The baseline of the start-up and command benchmarks: a bare GTK 3 + WebKitGTK 4.1 window that
// serves the same embedded front end on the same custom scheme (same lookup rule, same brotli
// decoding), with a persistent website data directory like the app's, and answers every message
// of the script message channel "bare" with a constant, without parsing or dispatching it.
//
//   bench_bare_window [--automation]
//
// --automation lets WebKitWebDriver drive it (browserName "tidaro-bare"). Nothing else: no
// logging, no page script, no commands, no tray, no single-instance check.
#include <gtk/gtk.h>
#include <jsc/jsc.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "appconfig/embedded_files.h"
#include "appconfig/identity.h"
#include "host/assets.h"

namespace {

// Used for the registration, the security settings and the start address, which must agree for the
// page to load.
constexpr const char* kScheme = "tidaro";
constexpr const char* kChannel = "bare";
constexpr const char* kBrowserName = "tidaro-bare";

// State shared by the callbacks, which receive its address as their data pointer. It lives on
// main's stack, so it must stay in place until gtk_main returns. The assets are filled before the
// scheme is registered, and the view is set before the main loop runs.
struct Bare {
  host::AssetMap assets;
  WebKitWebView* view = nullptr;
};

void fail(WebKitURISchemeRequest* request, const char* message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message);
  // The request does not take over the error, so it is freed here.
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// The app's serving rule (src/host/app_scheme.cpp) without its logging.
void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& bare = *static_cast<const Bare*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  const host::AssetLookup found = host::resolve_asset(bare.assets, path ? path : "");
  if (!found.asset) return fail(request, "not found");
  auto bytes = host::unpack_asset(*found.asset);
  if (!bytes) return fail(request, "damaged asset");
  // The stream is read after this function returns, so the bytes move to a heap string that the
  // GBytes deletes with its last reference. This also avoids copying them again.
  auto* owned = new std::string(std::move(*bytes));
  const auto size = owned->size();
  GBytes* gbytes = g_bytes_new_with_free_func(owned->data(), size,
                                              [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(gbytes);
  // The stream holds its own reference, so the bytes survive this.
  g_bytes_unref(gbytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  webkit_uri_scheme_response_set_content_type(response, host::mime_type_for(found.key).c_str());
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// The bare transport: every message is answered at once with the same string.
gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
  // A JSCValue belongs to a context, so the answer is made in the one the message came from.
  JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), "0.0.0");
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

// Hands the driver the window's existing view instead of opening another. WebKit expects a view
// created with is-controlled-by-automation, which main sets when --automation is given.
WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<Bare*>(data)->view;
}

// Runs when a driver opens a session: it sets the name and version the session reports, then
// connects the handler that supplies the view.
void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, kBrowserName);
  webkit_application_info_set_version(info, 1, 0, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

}  // namespace

int main(int argc, char** argv) {
  bool automation = false;
  // Other arguments are ignored without a message.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--automation") == 0) automation = true;
  // Unlike gtk_init, this returns when no display can be opened, so the failure can be reported
  // with exit code 1.
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "bare window: cannot open the display\n");
    return 1;
  }

  Bare bare;
  bare.assets = appconfig::embedded_assets();
  // Title, size, decorations and start page come from the app's own window options, so a change
  // there carries over to this baseline.
  const host::WindowOptions config = appconfig::main_window();

  gchar* data_dir = g_build_filename(g_get_user_data_dir(), "tidaro-bare", "webview", nullptr);
  gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), "tidaro-bare", "webview", nullptr);
  // Directories that already exist are no error; new ones are open to the current user only.
  g_mkdir_with_parents(data_dir, 0700);
  g_mkdir_with_parents(cache_dir, 0700);
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", data_dir, "base-cache-directory", cache_dir, nullptr);
  g_free(data_dir);
  g_free(cache_dir);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  // The context keeps its own reference to the manager.
  g_object_unref(data);
  // Has to precede the load below, since the context could not resolve the start address without
  // it.
  webkit_web_context_register_uri_scheme(context, kScheme, serve, &bare, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Secure keeps the scheme's resources from counting as mixed content; CORS-enabled lets requests
  // from other origins reach it under the CORS rules.
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  if (automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &bare);
  }

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kChannel, nullptr);
  // The part after "::" is the signal's detail, which limits on_message to this one channel.
  g_signal_connect(content, (std::string("script-message-with-reply-received::") + kChannel).c_str(),
                   G_CALLBACK(on_message), nullptr);

  // These properties can be set only at construction, so the context, the content manager and the
  // automation flag must be ready by now.
  bare.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                           content, "is-controlled-by-automation", automation ? TRUE : FALSE,
                                           nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), config.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), config.width, config.height);
  gtk_window_set_decorated(GTK_WINDOW(window), config.decorations);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(bare.view));
  // Closing the window ends gtk_main, and with it the program.
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  // With the url "index.html", serve is asked for the path "/index.html".
  webkit_web_view_load_uri(bare.view, (std::string(kScheme) + "://localhost/" + config.url).c_str());
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
