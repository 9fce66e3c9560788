#pragma once
// Saving the WeCom account list: check it, project it into openclaw.json, then store the list.
#include <vector>

#include "core/result.h"
#include "gateway/channels/wecom_account.h"

namespace gateway::channels {

// Nothing is written when a check fails or openclaw.json is damaged; a failed write of either
// file is reported (openclaw.json first: when it fails, the list file is left as it was). The
// failure's text is the user's. Blocking (file I/O under the openclaw.json edit lock).
core::Result<void> save_wecom_accounts(const std::vector<WecomAccount>& accounts);

}  // namespace gateway::channels
