#pragma once
// The loopback HTTP echo server (http_echo_server.mjs) on its two origins, started once per test
// program; the first origin plays "the cloud".
#include <string>

#include "local_cloud.h"

namespace systest {

struct Echo {
  Echo() : server(HTTP_ECHO_SERVER_SCRIPT, {}) {
    const std::string& line = server.first_line();
    cloud = line.substr(0, line.find(' '));
    other = line.substr(line.find(' ') + 1);
  }
  NodeServer server;
  std::string cloud, other;
};

inline const Echo& echo() {
  static Echo e;
  return e;
}

}  // namespace systest
