#pragma once
// Making sure the gateway of the runtime directory serves the gateway address.
#include "core/result.h"
#include "gateway/gateway_address.h"

namespace gateway {

// A plain TCP connect to the gateway address succeeds.
bool gateway_port_open();

// Legacy clean-up; keeps a runtime gateway that already listens, replaces another gateway on the
// port; configuration fix-ups and the one-time migration; then starts the runtime gateway
// detached (own session, output appended to <data dir>/logs/gateway.log). Does not wait for it
// to listen. Blocking; calls are serialised (a second call waits for the first). Fails only when
// a program that is no gateway holds the port: it is left running, named in the log and in the
// failure ("网关端口 18789 被其他程序占用（pid …），网关未启动"); other trouble is logged.
core::Result<void> ensure_gateway_running();

}  // namespace gateway
