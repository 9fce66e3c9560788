#pragma once
// wecom_accounts.json in the data directory: {"accounts": [...]}, the WeCom accounts in the order
// they were saved. It holds the accounts' secrets, so it is written owner-only through a
// temporary sibling and a rename.
#include <filesystem>
#include <vector>

#include "core/result.h"
#include "gateway/channels/wecom_account.h"

namespace gateway::channels {

std::filesystem::path wecom_accounts_path();

// The stored list; empty when the file is missing, unreadable, not JSON or holds an invalid
// record. Never fails.
std::vector<WecomAccount> read_wecom_accounts_file();

// Writes the list (the data directory created owner-only when missing). The failure's text is
// the user's ("写入配置失败: …"). Blocking.
core::Result<void> write_wecom_accounts(const std::vector<WecomAccount>& accounts);

}  // namespace gateway::channels
