#pragma once
// The script every app page gets at document start: the page-side globals of the bridge
// (window.__TIDARO__ with invoke, op, event listeners and the native configuration).
#include <string>
#include <string_view>

#include "core/json.h"

namespace host {

// Name of the script message channel the page posts its calls to.
inline constexpr std::string_view kBridgeChannel = "tidaro";

// `key` is the call key of the top frame (see bridge_key): posts without it are refused.
std::string page_script(const core::Json& config, const std::string& key);

// A fresh random call key, from the system's cryptographic source.
std::string bridge_key();

// Body of the function that hands one event to the page's listeners, called with the arguments
// `event` (the name) and `text` (the payload as JSON text, see event_payload_text). The body never
// changes: a script text of its own per event would leave a compiled copy of each in the engine's
// code cache.
inline constexpr std::string_view kEventDeliveryBody =
    "window.__TIDARO__ && window.__TIDARO__.deliver(event, JSON.parse(text));";

// The payload as the JSON text the delivery function parses (ASCII only).
std::string event_payload_text(const core::Json& payload);

}  // namespace host
