// Tests against the stand-in gateway program on 127.0.0.1:18789 (private namespace only): the
// smoke test (connect, one call with its answer, one local chat, disconnect), and a gateway that
// goes silent without closing.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "../connect_support.h"
#include "core/curl_library.h"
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

// Sets the stand-in's failure modes through its control endpoint (`method` POST merges, DELETE
// clears); answers whether it took them.
bool control(const char* method, const std::string& body) {
  const auto& curl = core::curl_library();
  if (!curl) return false;
  CURL* c = curl->easy_init();
  if (!c) return false;
  curl->easy_setopt(c, CURLOPT_URL, "http://127.0.0.1:18789/__control");
  curl->easy_setopt(c, CURLOPT_CUSTOMREQUEST, method);
  curl->easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
  curl->easy_setopt(c, CURLOPT_TIMEOUT, 10L);
  long status = 0;
  const bool sent = curl->easy_perform(c) == CURLE_OK;
  curl->easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  curl->easy_cleanup(c);
  return sent && status == 200;
}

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
  EXPECT_TRUE(client->wait_tasks_ended(std::chrono::seconds(30)));
  std::filesystem::remove_all(home);
}

// The gateway stops answering without closing ("silent": it neither reads nor writes, so pings go
// unanswered): with no call waiting, the idle time-out notices it, and once the gateway answers
// again the next connect (the page's reconnect) gets a working connection.
TEST(Standin, SilentGatewayIsDetectedAndTheConnectionReestablished) {
  if (getenv("CONNECTION_IT_INSIDE") == nullptr) GTEST_SKIP() << "runs only inside run_isolated.sh";
  char tmpl[] = "/tmp/connection-standin-XXXXXX";
  const std::string home = mkdtemp(tmpl);
  StandinGateway standin(home);

  auto client = new_client();
  EventLog events;
  const gc::Emitter emit = events.emitter();
  gc::ConnectArgs args;
  args.startup_wait_secs = 30;
  gc::ConnectHooks hooks;
  hooks.ensure_gateway_running = [] {};
  hooks.idle_timeout = std::chrono::seconds(1);  // not the real minute
  auto connect_once = [&] { return run<std::string>([=] { return gc::connect_gateway(client, args, emit, hooks); }); };

  ASSERT_EQ(error_of(connect_once()), "<no error>");
  ASSERT_TRUE(control("POST", R"({"silent":true})"));
  ASSERT_TRUE(events.wait_for_event("gateway:error")) << "the silent gateway was never noticed";
  EXPECT_EQ(gc::get_connection_state(*client), "Error");

  ASSERT_TRUE(control("DELETE", ""));
  const auto again = connect_once();
  ASSERT_EQ(error_of(again), "<no error>");
  EXPECT_EQ(*again.value, "connected");
  auto listed = run<core::Json>([client] { return gc::gateway_rpc_wait(client, "agents.list", core::Json::object(), 5); });
  ASSERT_EQ(error_of(listed), "<no error>");
  EXPECT_TRUE(listed.value->contains("agents"));

  EXPECT_EQ(gc::disconnect_gateway(*client), "disconnected");
  EXPECT_TRUE(client->wait_tasks_ended(std::chrono::seconds(30)));
  std::filesystem::remove_all(home);
}
