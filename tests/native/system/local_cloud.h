#pragma once
// The local cloud service (standins/cloud/server.mjs) on a free loopback port, for one test
// program: started on first use, ended when the program ends. Control calls go to /__control/.
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"

namespace systest {

// A Node server script started with `args`, ended when the object goes (or the test program
// ends). `first_line` is what it printed first (its address).
class NodeServer {
 public:
  NodeServer(const std::string& script, const std::vector<std::string>& args);
  ~NodeServer();
  NodeServer(const NodeServer&) = delete;
  NodeServer& operator=(const NodeServer&) = delete;
  const std::string& first_line() const { return first_line_; }

 private:
  int pid_ = -1;
  std::string first_line_;
};

class LocalCloud {
 public:
  static LocalCloud& get();

  const std::string& url() const { return url_; }  // http://127.0.0.1:<port>
  // A control call; answers the parsed JSON reply (throws on a transport failure).
  core::Json control(const std::string& method, const std::string& path, const core::Json& body = nullptr) const;
  // Registers a release file (its bytes) with scripted answers; answers its address path.
  std::string add_release(const std::string& name, const std::string& bytes, const core::Json& answers = core::Json::array()) const;
  void set_manifest(const core::Json& manifest) const;
  // The sequence number of the service's last logged request.
  int last_seq() const;
  // How many requests of a path the service has seen after `since`.
  int requests_of(const std::string& path, int since = 0) const;

 private:
  LocalCloud();
  std::unique_ptr<NodeServer> server_;
  std::string url_;
};

// The stand-in packages of the tiny program, built once: name → bytes.
std::string package_bytes(const std::string& file_name);

}  // namespace systest
