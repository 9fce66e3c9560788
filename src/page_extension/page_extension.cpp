// The app's extension of the web process (loaded by WebKit from the app's own directory, see
// shell/page_extensions.h). It answers messages the UI process sends to a page:
//   host::kReleasePageMemoryMessage  collects the main frame's script heap in full.
// A busy spell (a burst of relayed messages) leaves the page's heap grown with objects promoted to
// the old generation; once the page is quiet nothing allocates, so the collector never runs again
// on its own and the memory stays taken. The page asks for this once it has gone quiet.
#include <JavaScriptCore/JavaScript.h>
#include <webkit2/webkit-web-extension.h>

#include "host/page_messages.h"

// JavaScriptCore's public call, JSGarbageCollect, only hints: it reports an abandoned object graph,
// which moves the next collection closer, and a quiet page allocates nothing to bring it on. The
// same library exports a collection of the whole heap done before it returns (declared beside
// JSGarbageCollect in the engine's own headers, which are not installed). Weak: where a build of
// the engine lacks it, the hint is what remains.
extern "C" __attribute__((weak)) void JSSynchronousGarbageCollectForDebugging(JSContextRef context);

namespace {

// A full collection of the page's heap, or the hint where the engine has no such call.
void collect(JSGlobalContextRef context) {
  if (JSSynchronousGarbageCollectForDebugging)
    JSSynchronousGarbageCollectForDebugging(context);
  else
    JSGarbageCollect(context);
}

// The main frame's script context, or nullptr before the page has one. The frame's JSCContext
// gives no route to the context reference the collector takes, so the older accessors are used
// (deprecated in this API version, still present).
JSGlobalContextRef main_frame_context(WebKitWebPage* page) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  WebKitFrame* frame = webkit_web_page_get_main_frame(page);
  return frame ? webkit_frame_get_javascript_global_context(frame) : nullptr;
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void reply(WebKitUserMessage* message, bool done) {
  webkit_user_message_send_reply(
      message, webkit_user_message_new(webkit_user_message_get_name(message), g_variant_new_boolean(done)));
}

gboolean on_user_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  if (g_strcmp0(webkit_user_message_get_name(message), host::kReleasePageMemoryMessage) != 0) return FALSE;
  JSGlobalContextRef context = main_frame_context(page);
  if (context) collect(context);
  reply(message, context != nullptr);
  return TRUE;
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(on_user_message), nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
}
