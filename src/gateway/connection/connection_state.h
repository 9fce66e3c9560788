#pragma once
// Where the gateway connection stands; the commands report the names exactly as spelled here.
#include <cstdint>
#include <string>

namespace gateway::connection {

enum class ConnectionState : std::uint8_t {
  Disconnected = 0,
  Connecting = 1,
  Connected = 2,
  Authenticating = 3,  // never set; kept so the name can be reported
  Authenticated = 4,
  Error = 5,
};

const char* state_name(ConnectionState s);

}  // namespace gateway::connection
