// Smoke test against the stand-in gateway program on 127.0.0.1:18789 (private namespace only):
// connect, one call with its answer, one local chat, disconnect.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "../connect_support.h"
#include "gateway/connection/chat.h"
#include "gateway/connection/rpc.h"

namespace gc = gateway::connection;
using namespace connection_test;

namespace {

// The stand-in gateway as a child of this test; ended (only it) when the test is done.
class StandinGateway {
 public:
  explicit StandinGateway(const std::string& home) {
    pid_ = fork();
    if (pid_ == 0) {
      setenv("OPENCLAW_HOME", home.c_str(), 1);
      setenv("HOME", home.c_str(), 1);
      execlp("node", "node", OPENCLAW_STANDIN, "gateway", "--allow-unconfigured", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~StandinGateway() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }

 private:
  pid_t pid_ = -1;
};

}  // namespace

TEST(Standin, ConnectCallChatAndDisconnect) {
  if (getenv("CONNECTION_IT_INSIDE") == nullptr) GTEST_SKIP() << "runs only inside run_isolated.sh";
  char tmpl[] = "/tmp/connection-standin-XXXXXX";
  const std::string home = mkdtemp(tmpl);
  StandinGateway standin(home);

  auto client = new_client();
  EventLog events;
  gc::ConnectArgs args;
  args.startup_wait_secs = 30;
  gc::ConnectHooks hooks;  // the real probe of 127.0.0.1:18789 and real time limits
  hooks.ensure_gateway_running = [] {};
  auto emit = events.emitter();
  auto r = run<std::string>([=] { return gc::connect_gateway(client, args, emit, hooks); });
  ASSERT_EQ(error_of(r), "<no error>");
  EXPECT_EQ(*r.value, "connected");

  auto listed = run<core::Json>([client] {
    return gc::gateway_rpc_wait(client, "agents.list", core::Json::object(), 5);
  });
  ASSERT_EQ(error_of(listed), "<no error>");
  EXPECT_TRUE(listed.value->contains("agents")) << listed.value->dump();

  gc::ChatEndpoint endpoint;
  endpoint.read_token = [] { return std::string(); };
  EXPECT_FALSE(gc::chat_with_agent("main", "hello", endpoint).empty());

  EXPECT_EQ(gc::disconnect_gateway(*client), "disconnected");
  std::filesystem::remove_all(home);
}
