#pragma once
// The script every app page gets at document start: the page-side globals of the bridge
// (window.__TIDARO__ with invoke, op, event listeners and the native configuration).
#include <string>
#include <string_view>

#include "host/json.h"

namespace host {

// Name of the script message channel the page posts its calls to.
inline constexpr std::string_view kBridgeChannel = "tidaro";

// `key` is the call key of the top frame (see bridge_key): posts without it are refused.
std::string page_script(const Json& config, const std::string& key);

// A fresh random call key, from the system's cryptographic source.
std::string bridge_key();

// Script that hands one event to the page's listeners.
std::string event_delivery_script(const std::string& event, const Json& payload);

}  // namespace host
