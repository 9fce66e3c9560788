#pragma once
// Gateway WebSocket frames: one JSON object per text message, written compactly.
#include <cstddef>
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
// The most of one frame a log line carries.
inline constexpr std::size_t kMaxLoggedBytes = 4096;
// A received text as it may appear in a log: redacted JSON, or the text itself, either cut to
// kMaxLoggedBytes on a character boundary ("…" marks the cut).
std::string loggable(std::string_view text);
// Text cut to kMaxLoggedBytes the same way.
std::string clipped_for_log(std::string text);
// A URL as it may appear in a log: a user name or password in it is replaced by "***".
std::string loggable_url(std::string_view url);

}  // namespace gateway::connection
