/*
 * Forks a child that becomes the Node program, with its standard output tied to a pipe, and reads
 * that pipe until the listening line yields the port. The constructor blocks during that wait,
 * then gives the read end to a thread that discards further output. The destructor signals and
 * reaps the child before joining, because the thread stops only when the pipe closes.
 */
#include "standin_gateway.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>

namespace agents_test {

StandinGateway::StandinGateway() {
  int out[2];
  if (pipe(out) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execl(TEST_NODE, TEST_NODE, OPENCLAW_STANDIN, "gateway", "run", "--allow-unconfigured", "--port", "0",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // Without this the parent would hold a write end itself, and neither read loop could see end of
  // file.
  close(out[1]);
  out_fd_ = out[0];
  // The ready line: "... [gateway] listening on ws://127.0.0.1:<port> (...)". A safety limit, not
  // a measurement: node may start slowly on a busy machine.
  const std::regex ready(R"(listening on ws://127\.0\.0\.1:(\d+))");
  std::string seen;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{out_fd_, POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(out_fd_, buf, sizeof buf);
    if (n <= 0) break;
    // One read may end in the middle of the line, so the search runs over the text gathered so
    // far.
    seen.append(buf, static_cast<size_t>(n));
    std::smatch m;
    if (std::regex_search(seen, m, ready)) {
      port_ = static_cast<unsigned short>(std::stoi(m[1]));
      break;
    }
  }
  drain_ = std::thread([fd = out_fd_] {
    char buf[4096];
    while (read(fd, buf, sizeof buf) > 0) {
    }
  });
}

StandinGateway::~StandinGateway() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (drain_.joinable()) drain_.join();  // the program's end closed the pipe
  if (out_fd_ >= 0) close(out_fd_);
}

}  // namespace agents_test
