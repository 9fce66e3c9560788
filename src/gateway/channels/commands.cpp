/*
 * Connects the WeCom account functions to the command table. Reading the list is synchronous,
 * saving validates the argument before handing the file work to core::blocking, and the status
 * query awaits the gateway client. Failures of saving leave as CommandError.
 */
#include "gateway/channels/commands.h"

#include "core/app_handle.h"
#include "core/runtime.h"
#include "gateway/channels/wecom_save.h"
#include "gateway/channels/wecom_status.h"
#include "gateway/channels/wecom_store.h"
#include "gateway/connection/gateway_client.h"

namespace gateway::channels {

core::Json cmd_get_wecom_accounts(const core::Invocation&) { return to_json(read_wecom_accounts_file()); }

core::Task<core::Json> cmd_save_wecom_accounts(core::Invocation inv) {
  auto accounts = read_wecom_accounts(inv.args.value("accounts"));
  if (!accounts)
    throw core::CommandError("invalid args `accounts` for command `" + inv.command + "`: " + accounts.error().text);
  // The closure takes over the parsed list, so the blocking work owns its data.
  auto save = [list = std::move(*accounts)] { return save_wecom_accounts(list); };
  auto saved = co_await core::blocking(std::move(save));
  if (!saved) throw core::CommandError(saved.error().text);
  co_return "ok";
}

core::Task<core::Json> cmd_get_wecom_status(core::Invocation inv) {
  // Both a missing app handle and an unregistered client end up as null and give the same error.
  auto client = inv.app ? inv.app->state<connection::GatewayClient>() : nullptr;
  if (!client) throw core::CommandError("gateway client not registered");
  co_return co_await get_wecom_status(std::move(client));
}

}  // namespace gateway::channels
