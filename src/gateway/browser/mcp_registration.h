#pragma once
// register_tidaro_chrome_mcp: registers the package's MCP server with the gateway as
// "tidaro-chrome" through the openclaw command line ("mcp list", then always "mcp set").
#include <filesystem>
#include <string>

#include "core/json.h"

namespace gateway::browser {

inline constexpr const char* kMcpServerName = "tidaro-chrome";

// The compact entry handed to "mcp set": {"args":[<script>,"mcp","--client","openclaw"],"command":<node>}.
std::string mcp_entry_text(const std::filesystem::path& script, const std::filesystem::path& node);

// {"ok", "name", "command", "script" (the runtime copy's cli.js), "alreadyRegistered"}; throws
// core::CommandError with the page's text. `probe` only appears in the log. Blocking (children,
// each with a time-out).
core::Json register_tidaro_chrome_mcp(bool probe);

}  // namespace gateway::browser
