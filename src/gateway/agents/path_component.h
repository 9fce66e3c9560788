#pragma once
// Names from the page that become one component of a path (an agent id, a skill name): never a
// way out of the folder they are meant for, and never an option when they go on a command line.
#include <string_view>

#include "core/result.h"

namespace gateway::agents {

enum class OnCommandLine { No, Yes };

// Refuses the empty text, "." and "..", "/", NUL and other control characters, and (on a
// command line) a leading "-". The failure is the Chinese text for the page, naming `what`.
core::Result<void> check_path_component(std::string_view value, std::string_view what,
                                        OnCommandLine on_command_line = OnCommandLine::No);

}  // namespace gateway::agents
