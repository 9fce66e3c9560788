/*
 * Builds the runtime folder of the agent tests and carries data between a test and the programs it
 * drives. SetUp() creates the bin folder for the scripts and publishes the control file's path in
 * the environment; write_control() later replaces that file. The script from install_cli() logs
 * its arguments, which cli_calls() reads back, and connected_client() keeps the receiving end of a
 * client's channel for frames() to drain.
 */
#include "agents_env.h"

#include <fstream>

#include "core/command.h"

namespace agents_test {

void AgentsTest::SetUp() {
  testenv::SupervisorTest::SetUp();
  fs::create_directories(runtime() / "bin");
  set_env("OPENCLAW_STANDIN_CONTROL", control_file().string());
  set_env("TIDARO_CHROME_STANDIN_CONTROL", std::nullopt);
}

void AgentsTest::install_cli(const std::string& body) {
  write_script(runtime() / "bin" / "openclaw", "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" +
                                                   cli_args_file().string() + "'; done\n" + "echo -- >> '" +
                                                   cli_args_file().string() + "'\n" + body);
}

void AgentsTest::install_standin_cli() {
  write_script(runtime() / "bin" / "openclaw",
               std::string("exec '") + TEST_NODE + "' '" + OPENCLAW_STANDIN + "' \"$@\"");
}

void AgentsTest::write_control(const core::Json& control) {
  // Renaming a finished file into place keeps a reader from seeing half-written JSON.
  write(root / ".control.tmp", control.dump());
  fs::rename(root / ".control.tmp", control_file());
}

std::vector<std::vector<std::string>> AgentsTest::cli_calls() const {
  // Each "--" opens a new list, so the last one is always left empty and is dropped below: the
  // lines a, b, -- give {a, b} and {}. Without a log file only the empty list exists, and the
  // result is empty.
  std::vector<std::vector<std::string>> calls(1);
  std::ifstream in(cli_args_file());
  for (std::string line; std::getline(in, line);) {
    if (line == "--")
      calls.emplace_back();
    else
      calls.back().push_back(line);
  }
  calls.pop_back();
  return calls;
}

void AgentsTest::write_config(const core::Json& config) { write(config_path(), config.dump(2)); }

core::Json AgentsTest::config() const { return core::Json::parse(read(config_path())); }

std::vector<core::Json> ConnectedClient::frames() {
  std::vector<core::Json> out;
  while (auto text = receiver->try_receive()) out.push_back(core::Json::parse(*text));
  return out;
}

std::string command_error(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const core::CommandError& e) {
    return e.what();
  }
  return "<no error>";
}

ConnectedClient connected_client() {
  auto [sender, receiver] = gateway::connection::make_outgoing_channel();
  ConnectedClient c;
  c.client = std::make_shared<gateway::connection::GatewayClient>();
  c.client->set_outgoing_sender(sender);
  c.receiver = std::make_unique<gateway::connection::OutgoingReceiver>(std::move(receiver));
  return c;
}

}  // namespace agents_test
