#pragma once
// The command table the web front end calls: one row per command (name, declared arguments,
// body). Commands not listed are answered "Command <name> not found".
#include "core/command.h"
#include "shell/wiring.h"

namespace shell {

core::CommandTable build_command_table(const Wiring& wiring);

}  // namespace shell
