#pragma once
// Making sure the gateway of the runtime directory serves the gateway address.
#include "gateway/gateway_address.h"

namespace gateway {

// A plain TCP connect to the gateway address succeeds.
bool gateway_port_open();

// Legacy clean-up; keeps a runtime gateway that already listens, replaces another gateway on the
// port (a program that is no gateway is left running, logged, and the start given up);
// configuration fix-ups and the one-time migration; then starts the runtime gateway
// detached (own session, output appended to <data dir>/logs/gateway.log). Does not wait for it
// to listen. Blocking; calls are serialised (a second call waits for the first). Never fails.
void ensure_gateway_running();

}  // namespace gateway
