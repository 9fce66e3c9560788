// The page's calls: one script message channel with replies. The caller is the web view the
// channel belongs to and the page it shows now, never anything the message claims.
#include <jsc/jsc.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "core/glib_handles.h"
#include "host/app_impl.h"
#include "host/bridge_message.h"
#include "host/grants.h"
#include "host/log.h"
#include "host/navigation.h"
#include "host/page_script.h"

namespace host {
namespace {

// The thread of the GTK main loop (the bridge is connected there); answers given on it go out at
// once instead of through a boxed function posted to the main context.
std::thread::id main_thread;

void run_on_main(std::function<void()> fn) {
  if (std::this_thread::get_id() == main_thread) return fn();
  core::on_main(std::move(fn));
}

// The page's result as a script value: scalars directly, anything else through JSON.
JSCValue* script_value(JSCContext* context, const core::Json& value) {
  switch (value.type()) {
    case core::Json::value_t::string:
      return jsc_value_new_string(context, value.get_ref<const std::string&>().c_str());
    case core::Json::value_t::boolean:
      return jsc_value_new_boolean(context, value.get<bool>());
    case core::Json::value_t::null:
      return jsc_value_new_null(context);
    default:
      return jsc_value_new_from_json(context, core::dump_compact(value).c_str());
  }
}

// Whether a page address is the app's own; the main frame's address rarely changes between
// calls, so the last answer is kept (main loop only).
bool is_local_page(const std::string& url, const std::string& scheme) {
  static std::string last;
  static bool last_local = false;
  if (url != last || last.empty()) {
    last = url;
    last_local = is_app_url(url, scheme);
  }
  return last_local;
}

// Whether the application lets the page of this window call its commands.
bool may_call_commands(const PageBinding& page, const std::string& label) {
  return std::find(page.command_windows.begin(), page.command_windows.end(), label) != page.command_windows.end();
}

// One pending answer to the page. Answered at most once, always on the main loop; the WebKit
// objects are released there too.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(ReplyRef::retain(reply)), context_(core::GRef<JSCContext>::retain(context)) {}
  ~PendingReply() {
    run_on_main([reply = std::move(reply_), context = std::move(context_), answered = answered_] {
      if (!answered) webkit_script_message_reply_return_error_message(reply.get(), "no answer");
    });
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  // Main loop only.
  void answer(const core::Outcome& outcome) {
    if (answered_) return;
    answered_ = true;
    if (!outcome) {
      webkit_script_message_reply_return_error_message(reply_.get(), outcome.error().text.c_str());
      return;
    }
    // A string holding NUL cannot pass as a C string: JSON keeps it whole.
    const bool nul =
        outcome->is_string() && outcome->get_ref<const std::string&>().find('\0') != std::string::npos;
    const core::GRef<JSCValue> value(nul ? jsc_value_new_from_json(context_.get(), core::dump_compact(*outcome).c_str())
                                         : script_value(context_.get(), *outcome));
    if (!value) {
      webkit_script_message_reply_return_error_message(reply_.get(), "result is not valid JSON");
      return;
    }
    webkit_script_message_reply_return_value(reply_.get(), value.get());
  }

 private:
  using ReplyRef =
      core::RefPtr<WebKitScriptMessageReply, webkit_script_message_reply_ref, webkit_script_message_reply_unref>;
  ReplyRef reply_;
  core::GRef<JSCContext> context_;
  bool answered_ = false;
};

// A reply function that may be called on any thread and reaches the page on the main loop.
std::function<void(core::Outcome)> reply_function(std::shared_ptr<PendingReply> pending) {
  return [pending = std::move(pending)](core::Outcome outcome) {
    if (std::this_thread::get_id() == main_thread) return pending->answer(outcome);
    core::on_main([pending, outcome = std::move(outcome)] { pending->answer(outcome); });
  };
}

struct BridgeTarget {
  AppImpl* app;
  std::string label;
};

void run_operation(AppImpl& app, const std::string& label, BridgeCall call, const Caller& caller,
                   const std::function<void(core::Outcome)>& reply) {
  const GrantDecision decision = check(app.context().grants, call.name, caller);
  if (!decision.allowed) {
    log()->warn("operation {} refused for window {} ({})", call.name, label, caller.page_url);
    return reply(core::fail(call.name + " not allowed"));
  }
  const OpHandler* handler = app.operations().find(call.name);
  if (!handler) return reply(core::fail(call.name + " not supported"));
  OpCall op{&app, call.name, label, std::move(call.args), decision.scopes, decision.service_scope};
  try {
    (*handler)(std::move(op), reply);
  } catch (const std::exception& e) {
    reply(core::fail(e.what()));
  }
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* target = static_cast<BridgeTarget*>(data);
  AppImpl& app = *target->app;
  auto answer = reply_function(std::make_shared<PendingReply>(reply, jsc_value_get_context(value)));

  AppWindow* window = app.app_window(target->label);
  if (!window) return (answer(core::fail("window closed")), TRUE);

  // The page library posts a JSON text; an object posted directly is read through JSON.
  const core::GText text(jsc_value_is_string(value) ? jsc_value_to_string(value) : jsc_value_to_json(value, 0));
  auto parsed = read_bridge_text(text ? text.get() : "null");
  if (!parsed) return (answer(std::unexpected(std::move(parsed.error()))), TRUE);
  BridgeCall call = std::move(*parsed);

  Caller caller{target->label, target->label, false, window->page_url()};
  if (call.key != app.bridge_key()) {
    log()->warn("{} refused: not posted by the top frame of window {}", call.name, target->label);
    answer(core::fail(call.name + " not allowed"));
    return TRUE;
  }
  const PageBinding& page = app.context().page;
  caller.local = is_local_page(caller.page_url, page.scheme);

  if (call.kind == BridgeCall::Kind::Op) {
    run_operation(app, target->label, std::move(call), caller, answer);
    return TRUE;
  }
  // Application commands: only the app's own page in a window the application names for them.
  if (!caller.local || !may_call_commands(page, target->label)) {
    log()->warn("command {} refused for window {} ({})", call.name, target->label, caller.page_url);
    answer(core::fail(call.name + " not allowed"));
    return TRUE;
  }
  app.commands().dispatch(call.name, call.args, &app, answer, call.repeated);
  return TRUE;
}

}  // namespace

void connect_bridge(WebKitUserContentManager* content, AppImpl& app, AppWindow& window) {
  main_thread = std::this_thread::get_id();
  const std::string& channel = app.context().page.channel;
  webkit_user_content_manager_register_script_message_handler_with_reply(content, channel.c_str(), nullptr);
  auto* target = new BridgeTarget{&app, window.label()};
  const std::string signal = "script-message-with-reply-received::" + channel;
  g_signal_connect_data(content, signal.c_str(), G_CALLBACK(on_message), target,
                        [](gpointer data, GClosure*) { delete static_cast<BridgeTarget*>(data); },
                        GConnectFlags(0));
}

}  // namespace host
