#pragma once
// The script every app page gets at document start: the page side of the bridge, one global
// object (its name from the application's PageBinding) with invoke, op, event listeners and the
// values the page reads before its first call.
#include <string>
#include <string_view>

#include "core/json.h"
#include "host/context.h"

namespace host {

// The page posts its calls to `page.channel` and finds the bridge at window[page.global]. `key`
// is the call key of the top frame (see bridge_key): posts without it are refused.
std::string page_script(const PageBinding& page, const core::Json& values, const std::string& key);

// A fresh random call key, from the system's cryptographic source.
std::string bridge_key();

// Body of the function that hands one event to the page's listeners at window[global], called
// with the arguments `event` (the name) and `text` (the payload as JSON text, see
// event_payload_text). The body is the same for every event: a script text of its own per event
// would leave a compiled copy of each in the engine's code cache.
std::string event_delivery_body(const std::string& global);

// The payload as the JSON text the delivery function parses (ASCII only).
std::string event_payload_text(const core::Json& payload);

}  // namespace host
