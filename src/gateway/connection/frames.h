#pragma once
// Gateway WebSocket frames: one JSON object per text message, written compactly.
#include <string>
#include <string_view>

#include "core/json.h"

namespace gateway::connection {

// The scopes the connect request asks for (and "gateway:connected" reports).
core::Json requested_scopes();

// A fresh request id: a random version-4 UUID, lower-case, hyphenated.
std::string new_request_id();

// {"type":"req","id":…,"method":…,"params":…}
core::Json request_frame(const std::string& id, const std::string& method, core::Json params);

// frame_text(request_frame(id, method, params)), byte for byte, written without building the frame.
std::string request_text(const std::string& id, const std::string& method, const core::Json& params);

// Params of the handshake's "connect" request.
core::Json connect_params(const std::string& token, const std::string& locale);

// Compact JSON text of a frame.
std::string frame_text(const core::Json& frame);

// A copy with every secret-looking member (tokens, passwords, keys, secrets) masked, for logs.
core::Json redact(core::Json value);
// A received text as it may appear in a log: redacted JSON, or a bounded excerpt otherwise.
std::string loggable(std::string_view text);

}  // namespace gateway::connection
