#pragma once
// Removal of OpenClaw installations left by earlier versions. Blocking; failures are swallowed.

namespace gateway {

// Uninstalls a global npm installation of openclaw (and removes what the uninstall leaves).
void cleanup_legacy_gateway();

// Stops and disables the legacy user units and deletes the legacy unit files.
void cleanup_legacy_gateway_linux();

}  // namespace gateway
