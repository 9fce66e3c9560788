#pragma once
// The confined world of the agent tests (testenv::SupervisorTest) plus a runtime directory whose
// openclaw command line is a script of the test's own or the stand-in, and helpers to run the
// agent tasks and to look at openclaw.json.
#include <functional>
#include <memory>
#include <string>

#include "core/json.h"
#include "gateway/connection/gateway_client.h"
#include "gateway/connection/outgoing_channel.h"
#include "test_env.h"
#include "test_support.h"

namespace agents_test {

class AgentsTest : public testenv::SupervisorTest {
 protected:
  void SetUp() override;

  fs::path runtime() const { return root / "app" / "bin" / "runtime"; }
  fs::path cli_args_file() const { return root / "cli-args"; }
  fs::path control_file() const { return root / "standin-control.json"; }

  // runtime/bin/openclaw: a script that appends its arguments (one per line, then "--") to
  // cli_args_file() and then runs `body`.
  void install_cli(const std::string& body);
  // runtime/bin/openclaw: the stand-in command line, switched by control_file().
  void install_standin_cli();
  void write_control(const core::Json& control);
  // The arguments of each command line run so far.
  std::vector<std::vector<std::string>> cli_calls() const;

  void write_config(const core::Json& config);
  core::Json config() const;
  fs::path config_path() const { return oc_home / "openclaw.json"; }
};

// A client whose outgoing channel the test reads (as the connection task would).
struct ConnectedClient {
  std::shared_ptr<gateway::connection::GatewayClient> client;
  std::unique_ptr<gateway::connection::OutgoingReceiver> receiver;
  // The frames written so far (parsed), without waiting.
  std::vector<core::Json> frames();
};
ConnectedClient connected_client();

// The text of the core::CommandError `fn` throws, or "<no error>".
std::string command_error(const std::function<void()>& fn);

// A task's value, or the text of the core::CommandError it failed with.
template <typename T>
connection_test::Result<T> run(std::function<core::Task<T>()> make) {
  return connection_test::run<T>(std::move(make));
}

}  // namespace agents_test
