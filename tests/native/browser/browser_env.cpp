#include "browser_env.h"

#include <signal.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "gateway/supervisor/proc_info.h"

namespace browser_test {

void BrowserTest::SetUp() {
  agents_test::AgentsTest::SetUp();
  fs::create_directories(runtime() / "node" / "bin");
  fs::create_symlink(TEST_NODE, runtime() / "node" / "bin" / "node");
  fs::create_directories(modules());
  fs::copy(CHROME_STANDIN, shipped(), fs::copy_options::recursive);
  set_env("TIDARO_CHROME_STANDIN_LOG", chrome_log().string());
  set_env("TIDARO_CHROME_STANDIN_CONTROL", chrome_control().string());
}

void BrowserTest::TearDown() {
  // End the bridges this test's doctors started: found in the stand-in's log and confirmed by
  // their command line, which names a package inside this test's tree.
  std::ifstream in(chrome_log());
  for (std::string line; std::getline(in, line);) {
    // Parsing without exceptions turns a broken or half-written line into a discarded value, which
    // the object check skips.
    const auto entry = core::Json::parse(line, nullptr, false);
    if (!entry.is_object() || entry.value("event", "") != "bridge-spawned") continue;
    const auto pid = entry.value("bridgePid", 0);
    std::string cmdline;
    for (const auto& arg : gateway::process_cmdline(pid)) cmdline += arg + " ";
    // A missing pid defaults to 0, and kill with 0 would signal the test's own process group.
    if (pid > 0 && cmdline.find(root.string()) != std::string::npos) ::kill(pid, SIGKILL);
  }
  agents_test::AgentsTest::TearDown();
}

void BrowserTest::write_chrome_control(const core::Json& control) {
  write(root / ".chrome-control.tmp", control.dump());
  // Renaming within one directory replaces the file in one step, so a reader never sees half of
  // it.
  fs::rename(root / ".chrome-control.tmp", chrome_control());
}

std::optional<gateway::browser::BridgeInfo> BrowserTest::running_bridge(
    std::optional<std::uint32_t> other_than) {
  // A safety limit, not a measurement: node starts slowly on a busy machine.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < end) {
    auto info = gateway::browser::read_bridge_info(gateway::browser::bridge_file());
    // With no pid given, other_than is empty and compares unequal to any pid, so the first living
    // bridge is returned.
    if (info && info->pid != other_than && gateway::process_is_alive(info->pid)) return info;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

core::Json BrowserTest::ensure() {
  auto r = agents_test::run<core::Json>([] { return gateway::browser::ensure_tidaro_chrome_bridge(); });
  // A failed run becomes an object holding just "error", so tests can compare both outcomes as
  // JSON.
  return r.value ? *r.value : core::Json{{"error", r.error}};
}

}  // namespace browser_test
