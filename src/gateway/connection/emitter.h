#pragma once
// How the connection reaches the page: an event name and its JSON payload. Wired to
// AppHandle::emit by the command bodies; callable from any thread; failures are ignored.
#include <functional>
#include <string>

#include "core/json.h"

namespace gateway::connection {

using Emitter = std::function<void(const std::string& event, const core::Json& payload)>;

inline constexpr const char* kEventConnected = "gateway:connected";
inline constexpr const char* kEventDisconnected = "gateway:disconnected";
inline constexpr const char* kEventError = "gateway:error";
inline constexpr const char* kEventFrame = "gateway:event";

// Emits and swallows whatever the emitter throws.
void emit_quietly(const Emitter& emit, const std::string& event, const core::Json& payload);

}  // namespace gateway::connection
