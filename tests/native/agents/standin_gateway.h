#pragma once
// The stand-in gateway program as a child of the test, on a free loopback port, with the test's
// OpenClaw home and control file; ended (only it) when the object goes.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <thread>

namespace agents_test {

class StandinGateway {
 public:
  // Starts `node openclaw.mjs gateway run --allow-unconfigured --port 0` and waits for its ready
  // line; port() is 0 when it did not come up.
  StandinGateway();
  ~StandinGateway();
  StandinGateway(const StandinGateway&) = delete;
  StandinGateway& operator=(const StandinGateway&) = delete;

  unsigned short port() const { return port_; }
  std::string url() const { return "ws://127.0.0.1:" + std::to_string(port_); }

 private:
  pid_t pid_ = -1;
  int out_fd_ = -1;
  unsigned short port_ = 0;
  std::thread drain_;  // reads the program's output after the ready line, so it never blocks on it
};

}  // namespace agents_test
