/*
 * Runs the whole save as one sequence: validate, trim, edit the configuration, store the list,
 * reload the gateway. Each step runs only if the one before it succeeded, and its failure is
 * returned as user-facing text.
 */
#include "gateway/channels/wecom_save.h"

#include "core/text.h"
#include "gateway/channels/wecom_projection.h"
#include "gateway/channels/wecom_store.h"
#include "gateway/log.h"
#include "gateway/models/reload.h"
#include "gateway/supervisor/openclaw_json.h"

namespace gateway::channels {
namespace {

std::string edit_failure_text(const EditError& error) {
  if (error.kind == EditError::Kind::WriteFailed) return "写入配置失败: " + error.text;
  return "openclaw.json 无法读取或已损坏，未做修改: " + error.text;
}

}  // namespace

core::Result<void> save_wecom_accounts(const std::vector<WecomAccount>& accounts) {
  if (auto refused = check_wecom_accounts(accounts)) return core::fail(*refused);

  // Ids are stored trimmed: the channel entry, its binding and the list must name one account.
  std::vector<WecomAccount> stored = accounts;
  for (auto& a : stored) a.account_id = std::string(core::trim(a.account_id));

  // The projection gets the trimmed copy, the same list that is stored afterwards.
  auto edited = edit_openclaw_json([&](core::Json& root) {
    project_wecom_accounts(root, stored);
    return true;
  });
  if (!edited) return core::fail(edit_failure_text(edited.error()));
  // A failure here returns before the reload, when openclaw.json has already been edited.
  if (auto written = write_wecom_accounts(stored); !written) return written;

  models::reload_gateway();
  log()->info("save_wecom_accounts: saved {} accounts", stored.size());
  return {};
}

}  // namespace gateway::channels
