#pragma once
// The WeCom account commands for the command table: the stored list, saving it (with its
// projection into openclaw.json) and the gateway's WeCom channel status.
#include "core/command.h"

namespace gateway::channels {

core::Json cmd_get_wecom_accounts(const core::Invocation& inv);
core::Task<core::Json> cmd_save_wecom_accounts(core::Invocation inv);
core::Task<core::Json> cmd_get_wecom_status(core::Invocation inv);

}  // namespace gateway::channels
