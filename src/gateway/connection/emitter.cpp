#include "gateway/connection/emitter.h"

namespace gateway::connection {

void emit_quietly(const Emitter& emit, const std::string& event, const core::Json& payload) {
  if (!emit) return;
  try {
    emit(event, payload);
  } catch (...) {
    // Delivering an event is best effort.
  }
}

}  // namespace gateway::connection
