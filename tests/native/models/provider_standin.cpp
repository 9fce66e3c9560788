#include "provider_standin.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "gateway/models/provider_http.h"

namespace models_test {
namespace {

core::Json get_json(const std::string& url) {
  using gateway::models::provider_request;
  auto answer = gateway::models::ask_provider(provider_request("GET", url, {}, std::chrono::seconds(10)));
  if (!answer || answer->status != 200) throw std::runtime_error("stand-in provider did not answer " + url);
  return core::Json::parse(answer->body);
}

}  // namespace

ProviderStandin::ProviderStandin() {
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe");
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    const char* argv[] = {NODE_PROGRAM, PROVIDER_STANDIN, "--port", "0", "--quiet", nullptr};
    ::execv(argv[0], const_cast<char* const*>(argv));
    ::_exit(127);
  }
  ::close(out[1]);
  // "provider: listening on http://127.0.0.1:<port>"
  std::string line;
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(out[0]);
  const auto at = line.find("http://");
  if (at == std::string::npos) throw std::runtime_error("stand-in provider did not start: " + line);
  url_ = line.substr(at);
}

ProviderStandin::~ProviderStandin() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

core::Json ProviderStandin::requests(const std::string& endpoint) const {
  return get_json(url_ + "/__requests" + (endpoint.empty() ? "" : "?endpoint=" + endpoint));
}

core::Json ProviderStandin::last_headers(const std::string& endpoint) const {
  const auto all = requests(endpoint);
  if (all.empty()) return core::Json::object();
  return all.back()["headers"];
}

int ProviderStandin::refused_port() const { return get_json(url_ + "/__refused-port")["port"].get<int>(); }

}  // namespace models_test
