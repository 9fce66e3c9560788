// The app's extension of the web process (loaded by WebKit from the app's own directory, see
// shell/page_extensions.h). It answers messages the UI process sends to a page:
//   host::kReleasePageMemoryMessage  gives back what a busy spell left (see below).
// A busy spell (a burst of relayed messages) grows the web process; once the page is quiet nothing
// allocates, nothing collects, and the memory stays taken. The page asks for this once it has gone
// quiet.
#include <JavaScriptCore/JavaScript.h>
#include <webkit2/webkit-web-extension.h>

#include "host/page_messages.h"

// What a quiet page keeps after a busy spell is mostly not garbage of its own: the collector
// brings the script heap back to its size before the spell, but the compiled code, the engine's
// caches and the allocator's pages stay (measured: a full collection alone left the web process
// 8 % above its level before the spell, the low-memory release below brought it back). The engine
// lets them go only in its low-memory release, which WebKit runs when the system is short of
// memory: the page asks for it here. Its handler is in the engine's library but not in the
// installed headers; declared as the library exports it. Where a build lacks it the module does
// not load, and release_page_memory answers false.
namespace WTF {
enum class Critical : bool { No, Yes };
enum class Synchronous : bool { No, Yes };
class MemoryPressureHandler {
 public:
  static MemoryPressureHandler& singleton();
  void releaseMemory(Critical, Synchronous);
};
}  // namespace WTF

namespace {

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
  // Done at once, on this (the page's) thread: the script heap collected in full, compiled code
  // and caches dropped, the allocator's free pages returned.
  const bool has_script = main_frame_context(page) != nullptr;
  WTF::MemoryPressureHandler::singleton().releaseMemory(WTF::Critical::Yes, WTF::Synchronous::Yes);
  reply(message, has_script);
  return TRUE;
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(on_user_message), nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
}
