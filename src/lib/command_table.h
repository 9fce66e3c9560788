#pragma once
// The command table the web front end calls: one row per command (name, declared arguments,
// body). Commands not listed are answered "Command <name> not found".
#include "host/command.h"
#include "lib/wiring.h"

namespace shell {

host::CommandTable build_command_table(const Wiring& wiring);

}  // namespace shell
