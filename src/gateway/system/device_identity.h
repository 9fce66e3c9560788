#pragma once
// This machine's identity as the cloud knows it: a stable identifier (the firmware's product
// UUID, the system's machine id, or one generated once and kept in `device.json`) and a readable
// name (the host name). Nothing is cached here: every call searches afresh. Blocking (file reads,
// and the `hostname` program as a last resort).
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "core/command.h"
#include "core/json.h"

namespace gateway {

// The places the search reads. Tests point them into a temporary tree; the application keeps the
// defaults.
struct DeviceIdentitySources {
  std::filesystem::path product_uuid = "/sys/class/dmi/id/product_uuid";
  std::filesystem::path machine_id = "/etc/machine-id";
  std::filesystem::path dbus_machine_id = "/var/lib/dbus/machine-id";
  std::filesystem::path hostname_file = "/etc/hostname";
  // Looked up through PATH.
  std::string hostname_program = "hostname";
  std::chrono::milliseconds hostname_timeout{5000};
  // The data directory that holds device.json; unset means tidaro_data_dir().
  std::optional<std::filesystem::path> data_dir;
};

DeviceIdentitySources device_identity_sources();
void set_device_identity_sources(DeviceIdentitySources sources);

// Product UUIDs that firmware vendors leave as placeholders; never an identity.
inline constexpr const char* kPlaceholderUuids[] = {
    "00000000-0000-0000-0000-000000000000",
    "03000200-0400-0500-0006-000700080009",
};

inline constexpr const char* kUnknownDevice = "Unknown Device";

// The first usable identifier: DMI product UUID, /etc/machine-id, /var/lib/dbus/machine-id,
// device.json's `device_id`, else a new lower-case v4 UUID stored in device.json. Never empty.
std::string machine_hash();

// Sets `device_id` in device.json, keeping the object's other keys (a file that is missing or
// not a JSON object is started afresh). Written through a temporary file and a rename, mode 0600
// for a new file, inside a 0700 data directory. Failures are logged, never reported.
void persist_device_id(const std::string& id);

// /etc/hostname, else the output of `hostname`, else "Unknown Device".
std::string device_name();

// Command bodies (no arguments; neither fails).
core::Json cmd_get_machine_hash(const core::Invocation& call);
core::Json cmd_get_device_name(const core::Invocation& call);

}  // namespace gateway
