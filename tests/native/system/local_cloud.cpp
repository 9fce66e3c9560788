/*
 * Runs Node server scripts as child processes and drives the cloud one over HTTP. NodeServer
 * forks, starts the script and waits for the first line it prints; LocalCloud cuts its base
 * address out of that line, and its other calls all go through control(). package_bytes() stands
 * apart: it builds the packages once into a temporary directory and then reads files from there.
 */
#include "local_cloud.h"

#include <glib.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "core/http_exchange.h"

namespace systest {
namespace {

// A file that cannot be opened gives an empty string and no error, so a misspelt name in
// package_bytes() shows up as empty bytes.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

LocalCloud& LocalCloud::get() {
  static LocalCloud cloud;
  return cloud;
}

NodeServer::NodeServer(const std::string& script, const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> argv{SYSTEM_TEST_NODE, script};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargs;
  // These pointers lead into the strings of `argv`, so `argv` must not change from here until the
  // exec.
  for (auto& a : argv) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives the test program
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execv(cargs[0], cargs.data());
    // _exit skips the exit handlers and stdio buffers copied from the parent. With plain exit, a
    // failed exec would run the handler that deletes the package directory while the tests still
    // use it.
    _exit(127);
  }
  // The parent must drop its own write end before reading. Otherwise a child that dies without
  // printing a line would never bring end-of-file, and the loop below would wait forever.
  close(out[1]);
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') first_line_ += c;
  close(out[0]);
}

NodeServer::~NodeServer() {
  // pid_ is -1 when fork failed, and kill(-1, …) would signal every process the user may signal.
  // The waitpid after it reaps the child, so no zombie stays.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

// Port 0 lets the system pick a free port, so the real one is known only from the line the server
// prints.
LocalCloud::LocalCloud() : server_(std::make_unique<NodeServer>(CLOUD_SERVER_SCRIPT, std::vector<std::string>{"--port", "0", "--quiet"})) {
  // "cloud: listening on http://127.0.0.1:<port> (socket …)"
  const std::string& first = server_->first_line();
  const auto at = first.find("http://");
  if (at == std::string::npos) throw std::runtime_error("cloud stand-in did not start: " + first);
  url_ = first.substr(at, first.find(' ', at) - at);
}

// A null body sends none. A reply that is not JSON does not throw here but gives a discarded
// value, on which the callers' at() then throws.
core::Json LocalCloud::control(const std::string& method, const std::string& path, const core::Json& body) const {
  core::HttpRequest request;
  request.method = method;
  request.url = url_ + "/__control/" + path;
  if (!body.is_null()) {
    request.body = body.dump();
    request.headers.emplace_back("Content-Type", "application/json");
  }
  auto response = core::perform_http(std::move(request), [](const std::string&) -> core::Result<void> { return {}; });
  if (!response) throw std::runtime_error("control " + path + ": " + response.error().text);
  return core::Json::parse(response->body, nullptr, false);
}

std::string LocalCloud::add_release(const std::string& name, const std::string& bytes, const core::Json& answers) const {
  gchar* b64 = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  const core::Json reply = control("POST", "releases", {{"name", name}, {"data_base64", b64}, {"answers", answers}});
  g_free(b64);
  return reply.at("url").get<std::string>();
}

void LocalCloud::set_manifest(const core::Json& manifest) const { control("POST", "version", {{"manifest", manifest}}); }

int LocalCloud::last_seq() const { return control("GET", "log").at("last_seq").get<int>(); }

int LocalCloud::requests_of(const std::string& path, int since) const {
  const core::Json log = control("GET", "log?path=" + path + "&since=" + std::to_string(since));
  return static_cast<int>(log.at("entries").size());
}

std::string package_bytes(const std::string& file_name) {
  static std::once_flag once;
  static std::string dir;
  // If the build throws, the flag stays unset and the next call tries again in a new directory.
  std::call_once(once, [] {
    char tmpl[] = "/tmp/system-packages-XXXXXX";
    dir = mkdtemp(tmpl);
    const std::string cmd = std::string("PATH=/usr/bin:/bin sh '") + MAKE_PACKAGES_SCRIPT + "' '" + TINY_UPDATE_PROGRAM +
                            "' '" + dir + "' 9.9.9";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("make-packages.sh failed");
    // `dir` was constructed before this handler is registered, so at exit the handler runs first
    // and can still read it.
    std::atexit([] {
      const std::string rm = "rm -rf '" + dir + "'";
      [[maybe_unused]] int rc = std::system(rm.c_str());
    });
  });
  return read_file(dir + "/" + file_name);
}

}  // namespace systest
