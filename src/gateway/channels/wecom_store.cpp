/*
 * Loads and stores the WeCom account list as a JSON document. Reading turns every problem into an
 * empty list, while writing reports its failures to the caller.
 */
#include "gateway/channels/wecom_store.h"

#include "core/text.h"
#include "gateway/log.h"
#include "gateway/supervisor/json_file.h"
#include "gateway/supervisor/paths.h"

namespace gateway::channels {

std::filesystem::path wecom_accounts_path() { return tidaro_data_dir() / "wecom_accounts.json"; }

std::vector<WecomAccount> read_wecom_accounts_file() {
  const auto file = read_file_text(wecom_accounts_path());
  if (!file) return {};
  const auto parsed = core::parse_json(*file);
  if (!parsed || !parsed->is_object()) return {};
  const core::Json& doc = *parsed;
  auto list = doc.find("accounts");
  if (list == doc.end()) return {};
  auto accounts = read_wecom_accounts(*list);
  // Only an invalid list is logged; a missing file, bad JSON or an absent "accounts" key gives an
  // empty list silently.
  if (!accounts) {
    log()->warn("get_wecom_accounts: ignoring {}: {}", wecom_accounts_path().string(), accounts.error().text);
    return {};
  }
  return std::move(*accounts);
}

core::Result<void> write_wecom_accounts(const std::vector<WecomAccount>& accounts) {
  const auto path = wecom_accounts_path();
  // The directory comes first, since the file can't be created without it.
  if (auto dir = ensure_private_dir(path.parent_path()); !dir)
    return core::fail("写入配置失败: " + core::os_error_text(dir.error().os_code), dir.error().os_code);
  const core::Json doc = {{"accounts", to_json(accounts)}};
  // The detailed error goes to the log, while the caller gets the shorter system text with its
  // error code.
  if (auto written = replace_file(path, pretty_json(doc)); !written) {
    log()->error("{}", written.error().text);
    return core::fail("写入配置失败: " + core::os_error_text(written.error().os_code), written.error().os_code);
  }
  return {};
}

}  // namespace gateway::channels
