#pragma once
// The script every app page gets at document start: the page side of the bridge, one global
// object (its name from the application's PageBinding) with invoke, op, event listeners and the
// values the page reads before its first call.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "host/context.h"
#include "host/event_queue.h"

namespace host {

// The page posts its calls to `page.channel` and finds the bridge at window[page.global]. `key`
// is the call key of the top frame (see bridge_key): posts without it are refused.
std::string page_script(const PageBinding& page, const core::Json& values, const std::string& key);

// A fresh random call key, from the system's cryptographic source.
std::string bridge_key();

// Body of the function that hands events to the page's listeners at window[global], called with
// the argument `text`: the events as JSON text (see event_batch_text), delivered in order. The
// body is the same for every call: a script text of its own per call would leave a compiled copy
// of each in the engine's code cache.
std::string event_delivery_body(const std::string& global);

// The events of `batch` that `wanted` keeps, as the JSON text the delivery function parses:
// `[[name, payload], ...]`, ASCII only; "" when it keeps none.
std::string event_batch_text(const std::vector<QueuedEvent>& batch,
                             const std::function<bool(const std::string&)>& wanted);

}  // namespace host
