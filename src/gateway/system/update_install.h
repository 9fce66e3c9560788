#pragma once
// install_update: downloads the package the last update check offered this machine, checks its
// first bytes, writes it into a private temporary directory, stops the gateway, runs the kind's
// installer, then restarts (deb, rpm) or starts the new AppImage and exits.
//
// Refused before anything is fetched: an address or kind other than the last check's offer for
// this machine, an address that is not https (http only when the configured base is http), a
// password holding a line break, and a second installation while one runs. The password goes
// to sudo's standard input only.
#include <functional>
#include <string>

#include "core/command.h"

namespace gateway {

// The event the page hears while the package arrives: {received, total} (total -1 when the
// server announced no length).
inline constexpr const char* kUpdateProgressEvent = "update:progress";

// The body of install_update {downloadUrl, password, packageType}; `stop_gateway` ends the
// local gateway before the installer runs.
core::AsyncBody install_update_command(std::function<void()> stop_gateway);

}  // namespace gateway
