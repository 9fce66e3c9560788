#pragma once
// The agent tests' confined world plus what the browser-control package needs: the runtime's
// Node (a link to the system's), the gateway's node_modules and a copy of the stand-in package in
// the runtime directory. Bridges started during a test are ended when it ends.
#include <cstdint>
#include <optional>

#include "agents_env.h"
#include "gateway/browser/bridge.h"

namespace browser_test {

class BrowserTest : public agents_test::AgentsTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  fs::path shipped() const { return runtime() / "tidaro-chrome"; }
  fs::path installed() const { return home / ".tidaro" / "skills" / "tidaro-chrome"; }
  fs::path modules() const { return runtime() / "openclaw" / "node_modules"; }
  fs::path chrome_log() const { return root / "chrome.log"; }
  fs::path chrome_control() const { return root / "chrome-control.json"; }
  void write_chrome_control(const core::Json& control);

  // The bridge that bridge.json names once it is alive (waits for it; nothing after the limit).
  std::optional<gateway::browser::BridgeInfo> running_bridge(std::optional<std::uint32_t> other_than = {});
  core::Json ensure();
};

}  // namespace browser_test
