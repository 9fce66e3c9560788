// ensure_gateway_running against a real (fake) gateway program. Runs only inside the private
// namespace that run.sh provides; refuses to run anywhere else.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>

#include "core/json.h"
#include "gateway/supervisor/child_process.h"
#include "gateway/supervisor/gateway_start.h"
#include "gateway/supervisor/migration.h"
#include "gateway/supervisor/proc_info.h"
#include "gateway/supervisor/process_control.h"
#include "test_env.h"

namespace {

using testenv::Child;
using testenv::eventually;

// Builds a runtime folder with a real Node.js program and a fake gateway script for
// ensure_gateway_running to start. The port, 18789, is fixed and the clean-up kills gateways found
// in /proc, so the tests need a namespace of their own. SetUp checks for that before it creates
// anything, and TearDown ends the gateways before the base fixture's own clean-up.
class GatewayStartIT : public testenv::SupervisorTest {
 protected:
  void SetUp() override {
    const char* inside = std::getenv("SUPERVISOR_IT_INSIDE");
    const char* node = std::getenv("SUPERVISOR_NODE");
    // Being process 1 shows that the test has a PID namespace of its own. GTEST_SKIP returns from
    // SetUp here, so runtime stays empty, which TearDown relies on.
    if (!inside || std::string(inside) != "1" || getpid() != 1 || !node)
      GTEST_SKIP() << "runs only inside the private namespace of run.sh";
    system_node = node;
    SupervisorTest::SetUp();
    // The system's own process tools (they see only this namespace), stubs for anything that
    // would reach outside it.
    use_stubs({"npm", "systemctl"});
    for (const char* tool : {"lsof", "pgrep", "kill", "fuser"})
      fs::create_symlink(real_tool(tool), bin / tool);

    runtime = root / "app/bin/runtime";
    fs::create_directories(runtime / "node/bin");
    std::error_code ec;
    // A hard link gives the program a real path inside the runtime without copying the file. It
    // cannot cross file systems, so a copy is the fallback.
    fs::create_hard_link(system_node, runtime / "node/bin/node", ec);
    if (ec) fs::copy_file(system_node, runtime / "node/bin/node");
    fs::create_directories(runtime / "openclaw");
    fs::copy_file(SUPERVISOR_FAKE_GATEWAY, runtime / "openclaw/openclaw.mjs");
  }

  void TearDown() override {
    // An empty runtime means that SetUp skipped: the base fixture was not set up, and end_gateways
    // would be looking at processes outside the private namespace.
    if (runtime.empty()) return;
    end_gateways();
    SupervisorTest::TearDown();
  }

  // A tool found in none of the folders still gets a path, so SetUp makes a dangling link instead
  // of failing.
  static fs::path real_tool(const char* name) {
    for (const char* dir : {"/usr/bin", "/bin", "/usr/sbin", "/sbin"})
      if (fs::exists(fs::path(dir) / name)) return fs::path(dir) / name;
    return fs::path("/usr/bin") / name;
  }

  // Every gateway in this namespace is one the test started.
  void end_gateways() {
    for (const auto& e : fs::directory_iterator("/proc")) {
      // Names in /proc that are not numbers give no pid and are passed over.
      auto pid = gateway::parse_pid(e.path().filename().string());
      if (pid && *pid != getpid() && gateway::cmdline_is_gateway(gateway::process_cmdline(*pid)))
        kill(*pid, SIGKILL);
    }
    // A killed process takes a moment to go, and the next test could otherwise still find the port
    // taken.
    eventually([] { return !gateway::gateway_port_open(); });
  }

  std::optional<pid_t> listener() {
    // -t prints bare pids, and the LISTEN filter leaves out clients connected to the port. When
    // nobody listens the output is empty and the function returns nothing.
    const auto r = gateway::run_command({"lsof", "-ti:18789", "-sTCP:LISTEN"});
    if (!r) return std::nullopt;
    std::istringstream in(r->out);
    std::string word;
    if (in >> word) return gateway::parse_pid(word);
    return std::nullopt;
  }

  bool runtime_gateway_listening() {
    // The port check spares an lsof run while the gateway is still starting; an open port alone
    // would not tell the runtime's gateway from a foreign one.
    if (!gateway::gateway_port_open()) return false;
    auto pid = listener();
    return pid && gateway::is_runtime_gateway(*pid, runtime);
  }

  fs::path system_node, runtime;
};

TEST_F(GatewayStartIT, StartsTheRuntimeGatewayDetachedWithItsLog) {
  EXPECT_TRUE(gateway::ensure_gateway_running());
  ASSERT_TRUE(eventually([&] { return runtime_gateway_listening(); }));
  const pid_t pid = *listener();
  // A process that leads its own session is not tied to the session of the program that started
  // it.
  EXPECT_EQ(getsid(pid), pid);
  EXPECT_TRUE(eventually([&] {
    return read(data_dir / "logs/gateway.log").find("fake gateway listening") != std::string::npos;
  }));
  // The gateway's output holds conversation text: a private folder and file.
  EXPECT_EQ(fs::status(data_dir / "logs").permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(data_dir / "logs/gateway.log").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(logged(spdlog::level::info, "ensure_gateway_running: spawning bundled gateway (" +
                                              (runtime / "node/bin/node").string() + " " +
                                              (runtime / "openclaw/openclaw.mjs").string() + ")"));
  EXPECT_EQ(core::Json::parse(read(oc_home / "openclaw.json"))["tools"]["exec"]["mode"], "full");
  EXPECT_EQ(read(gateway::v81_marker_path()), "v81");
}

TEST_F(GatewayStartIT, RunningRuntimeGatewayIsLeftAlone) {
  EXPECT_TRUE(gateway::ensure_gateway_running());
  ASSERT_TRUE(eventually([&] { return runtime_gateway_listening(); }));
  const pid_t pid = *listener();
  // Only records made by the second call are checked below. The unchanged pid shows that the
  // gateway was not restarted.
  const auto records = logs().size();
  EXPECT_TRUE(gateway::ensure_gateway_running());
  EXPECT_EQ(*listener(), pid);
  for (size_t i = records; i < logs().size(); ++i)
    EXPECT_EQ(logs()[i].text.find("ensure_gateway_running"), std::string::npos) << logs()[i].text;
}

// A gateway installed elsewhere is replaced.
TEST_F(GatewayStartIT, ForeignGatewayIsReplaced) {
  const fs::path elsewhere = root / "elsewhere" / "openclaw.mjs";
  write(elsewhere, "import net from 'node:net';\nnet.createServer(s => s.end()).listen(18789, '127.0.0.1');\n");
  // The command line names an openclaw.mjs and the word gateway, so the process counts as a
  // gateway, but its script lies outside the runtime.
  Child foreign({system_node.string(), elsewhere.string(), "gateway"});
  // Without this wait ensure_gateway_running could find the port still free and have nothing to
  // replace.
  ASSERT_TRUE(eventually([] { return gateway::gateway_port_open(); }));
  EXPECT_TRUE(gateway::ensure_gateway_running());
  EXPECT_TRUE(logged(spdlog::level::info,
                     "ensure_gateway_running: 18789 occupied by non-bundled gateway, replacing "
                     "with bundled"));
  EXPECT_TRUE(eventually([&] { return !gateway::process_is_alive(foreign.pid()); }));
  EXPECT_TRUE(eventually([&] { return runtime_gateway_listening(); }));
}

// A program that is no gateway keeps the port: it is named in the log and no gateway is started.
TEST_F(GatewayStartIT, ProgramThatIsNoGatewayIsLeftRunning) {
  Child other({system_node.string(), "-e", "require('net').createServer(s => s.end()).listen(18789, '127.0.0.1')"});
  ASSERT_TRUE(eventually([] { return gateway::gateway_port_open(); }));
  const auto started = gateway::ensure_gateway_running();
  // The expected text stops at require, so the checks do not depend on how the rest of the command
  // line is shown.
  const std::string held = "pid " + std::to_string(other.pid()) + " (" + system_node.string() + " -e require";
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().text.rfind("网关端口 18789 被其他程序占用（" + held, 0), 0u) << started.error().text;
  bool named = false;
  for (const auto& r : logs())
    named |= r.level == spdlog::level::err && r.text.find("ensure_gateway_running: 18789 is held by " + held) == 0 &&
             r.text.find("which is not a gateway; the gateway was not started") != std::string::npos;
  EXPECT_TRUE(named);
  EXPECT_TRUE(gateway::process_is_alive(other.pid()));
  EXPECT_FALSE(runtime_gateway_listening());
}

TEST_F(GatewayStartIT, OverlappingCallsEndWithOneServingGateway) {
  // std::thread drops the return values, so only the end state is checked: however the two calls
  // interleave, the runtime's gateway must end up serving.
  std::thread a(gateway::ensure_gateway_running), b(gateway::ensure_gateway_running);
  a.join();
  b.join();
  EXPECT_TRUE(eventually([&] { return runtime_gateway_listening(); }));
}

TEST_F(GatewayStartIT, MissingRuntimeStartsNothing) {
  fs::remove(runtime / "openclaw/openclaw.mjs");
  // A missing script is not reported to the caller: the call still succeeds, and the warning and
  // the closed port are what show that nothing was started.
  EXPECT_TRUE(gateway::ensure_gateway_running());
  EXPECT_TRUE(logged(spdlog::level::warn, "ensure_gateway_running: openclaw.mjs not found: " +
                                              (runtime / "openclaw/openclaw.mjs").string()));
  EXPECT_FALSE(gateway::gateway_port_open());
}

}  // namespace
