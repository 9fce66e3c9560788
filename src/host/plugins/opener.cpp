/*
 * Hands addresses and files over to the desktop. Opening an address is a synchronous operation
 * that first checks it against the call's scopes. Revealing a file checks the path at once, then
 * moves to the blocking pool, because the D-Bus call waits for its answer; the outcome goes back
 * through the reply.
 */
#include "host/plugins/opener.h"

#include <gio/gio.h>

#include <boost/asio/post.hpp>

#include "core/glib_handles.h"
#include "core/runtime.h"
#include "host/desktop_open.h"
#include "host/grants.h"
#include "host/log.h"

namespace host {
namespace {

// The scopes of the call plus the service scope, when there is one; an address needs to be
// admitted by this combined list.
std::vector<GrantScope> all_scopes(const OpCall& call) {
  std::vector<GrantScope> scopes = call.scopes;
  if (call.service_scope) scopes.push_back(*call.service_scope);
  return scopes;
}

core::Json open_url(const OpCall& call) {
  const std::string& url = op_string_arg(call, "url");
  if (!scopes_admit(all_scopes(call), url)) throw core::CommandError("not allowed to open " + url);
  if (auto opened = open_with_default_handler(url); !opened) throw core::CommandError(opened.error().text);
  return nullptr;
}

// Asks the file manager to show the item selected; without one, opens the folder that holds it.
void reveal(std::string path, OpReply reply) {
  const core::GRef<GFile> file(g_file_new_for_path(path.c_str()));
  const core::GText uri(g_file_get_uri(file.get()));
  bool shown = false;
  if (const core::GRef<GDBusConnection> bus{g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)}) {
    // The "^as" format reads a string array up to its null end, so the last entry must stay.
    const gchar* uris[] = {uri.get(), nullptr};
    core::GErrorOut error;
    const core::GOwned<GVariant, g_variant_unref> result(g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
        error.out()));
    // A null result covers a missing file manager as well as the five-second timeout; both lead to
    // the folder fallback.
    shown = result != nullptr;
  }
  core::Result<void> opened;
  if (!shown) {
    const core::GRef<GFile> parent(g_file_get_parent(file.get()));
    // The root folder has no parent, so its own address is opened instead.
    const core::GText parent_uri(parent ? g_file_get_uri(parent.get()) : g_strdup(uri.get()));
    opened = open_with_default_handler(parent_uri.get());
  }
  reply(opened ? core::Outcome(nullptr) : std::unexpected(std::move(opened.error())));
}

class OpenerPlugin final : public Plugin {
 public:
  void operations(OperationTable& table) override {
    table.add_sync(ops::kOpenerOpenUrl, open_url);
    table.add(ops::kOpenerRevealItemInDir, [](OpCall call, OpReply reply) {
      std::string path = op_string_arg(call, "path");
      // These checks throw before anything is posted, so a bad path does not take up a pool
      // thread.
      if (!g_path_is_absolute(path.c_str())) throw core::CommandError("path must be absolute: " + path);
      if (!g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) throw core::CommandError("no such file: " + path);
      boost::asio::post(core::Runtime::get().blocking_pool(),
                        [path = std::move(path), reply = std::move(reply)] { reveal(path, reply); });
    });
  }
};

}  // namespace

std::unique_ptr<Plugin> opener_plugin() { return std::make_unique<OpenerPlugin>(); }

}  // namespace host
