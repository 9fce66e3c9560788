/*
 * Maps each connection state to the fixed name that the commands report.
 */
#include "gateway/connection/connection_state.h"

namespace gateway::connection {

const char* state_name(ConnectionState s) {
  switch (s) {
    case ConnectionState::Disconnected: return "Disconnected";
    case ConnectionState::Connecting: return "Connecting";
    case ConnectionState::Connected: return "Connected";
    case ConnectionState::Authenticating: return "Authenticating";
    case ConnectionState::Authenticated: return "Authenticated";
    case ConnectionState::Error: return "Error";
  }
  // Reached only by a value outside the enumerators, such as one cast from 6.
  return "Disconnected";
}

}  // namespace gateway::connection
