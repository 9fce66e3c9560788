/*
 * Finds a stable identifier and a readable name for the machine by trying a fixed series of
 * sources and taking the first that yields usable text. Both searches begin by copying the
 * configured paths out of a mutex-guarded slot, so the lock is not held during file reads or while
 * a child process runs. File contents come through read_text, which turns a failed read into
 * absence, so a bad source just moves the search on. When every source fails, machine_hash stores
 * a fresh UUID in device.json, the last place a later search looks.
 */
#include "gateway/system/device_identity.h"

#include <glib.h>

#include <mutex>
#include <string_view>

#include "core/glib_handles.h"
#include "core/text.h"
#include "gateway/log.h"
#include "gateway/supervisor/child_process.h"
#include "gateway/supervisor/json_file.h"
#include "gateway/supervisor/paths.h"

namespace gateway {
namespace {

std::mutex sources_mutex;
// Hands out a reference to the shared object, so callers must hold sources_mutex for as long as
// they use it. The static is built on first use, which makes it independent of the initialisation
// order of other files.
DeviceIdentitySources& sources_slot() {
  static DeviceIdentitySources sources;
  return sources;
}

// A whole file as UTF-8 text; missing, unreadable or invalid UTF-8 counts as absent.
std::optional<std::string> read_text(const fs::path& path) {
  auto file = read_file_text(path);
  if (!file || !core::is_valid_utf8(*file)) return std::nullopt;
  return std::move(*file);
}

// The file's text with surrounding white space removed; empty when absent.
std::string read_trimmed(const fs::path& path) {
  const auto text = read_text(path);
  // Such files usually end in a newline, which would otherwise become part of the identifier or
  // name.
  return text ? std::string(core::trim(*text)) : std::string();
}

// The comparison is exact; the listed values contain only digits and hyphens, so letter case
// cannot matter.
bool is_placeholder_uuid(std::string_view uuid) {
  for (const char* p : kPlaceholderUuids)
    if (uuid == p) return true;
  return false;
}

// device.json's `device_id` when the file holds an object with a non-empty string there.
std::optional<std::string> stored_device_id(const fs::path& file) {
  const auto text = read_text(file);
  if (!text) return std::nullopt;
  const auto parsed = core::parse_json(*text);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const core::Json& doc = *parsed;
  const auto it = doc.find("device_id");
  if (it == doc.end() || !it->is_string()) return std::nullopt;
  std::string id = it->get<std::string>();
  if (id.empty()) return std::nullopt;
  return id;
}

std::string new_uuid() {
  // The handle owns the string GLib allocated; the return value is copied from it before the
  // handle is destroyed.
  const core::GText id(g_uuid_string_random());
  return id.get();  // GLib answers the lower-case hyphenated form
}

fs::path data_dir_of(const DeviceIdentitySources& s) { return s.data_dir ? *s.data_dir : tidaro_data_dir(); }

}  // namespace

DeviceIdentitySources device_identity_sources() {
  std::lock_guard lock(sources_mutex);
  return sources_slot();
}

// Swaps the whole set at once. A search already under way keeps the copy it took and finishes with
// the old paths.
void set_device_identity_sources(DeviceIdentitySources sources) {
  std::lock_guard lock(sources_mutex);
  sources_slot() = std::move(sources);
}


std::string machine_hash() {
  const DeviceIdentitySources src = device_identity_sources();

  if (std::string uuid = read_trimmed(src.product_uuid); !uuid.empty() && !is_placeholder_uuid(uuid)) {
    log()->info("machine_hash: using DMI product_uuid");
    return uuid;
  }
  if (std::string id = read_trimmed(src.machine_id); !id.empty()) {
    log()->info("machine_hash: using /etc/machine-id");
    return id;
  }
  if (std::string id = read_trimmed(src.dbus_machine_id); !id.empty()) {
    log()->info("machine_hash: using /var/lib/dbus/machine-id");
    return id;
  }
  // Unlike the sources above, a stored id is neither trimmed nor compared with the placeholders.
  if (auto stored = stored_device_id(data_dir_of(src) / "device.json")) {
    log()->info("machine_hash: using tidaro device_id");
    return *stored;  // exactly as stored
  }
  std::string id = new_uuid();
  persist_device_id(id);
  log()->info("machine_hash: generated new device_id: {}", id);
  return id;
}

void persist_device_id(const std::string& id) {
  const fs::path dir = data_dir_of(device_identity_sources());
  const fs::path file = dir / "device.json";
  // The data directory holds secrets too: it is created private, like every writer of it does.
  ensure_private_dir(dir);

  core::Json doc = core::Json::object();
  if (const auto text = read_text(file)) {
    if (auto parsed = core::parse_json(*text); parsed && parsed->is_object()) doc = std::move(*parsed);
  }
  doc["device_id"] = id;
  atomic_write_json(file, doc);
  log()->info("machine_hash: persisted device_id to {}", file.string());
}

std::string device_name() {
  const DeviceIdentitySources src = device_identity_sources();

  if (std::string name = read_trimmed(src.hostname_file); !name.empty()) {
    log()->info("device_name: from /etc/hostname = {}", name);
    return name;
  }
  RunOptions options;
  options.timeout = src.hostname_timeout;
  const auto run = run_command({src.hostname_program}, options);
  if (succeeded(run)) {
    // Invalid bytes in the program's output are replaced here, whereas invalid UTF-8 in the host
    // name file makes that source count as absent.
    if (std::string name(core::trim(core::utf8_lossy(run->out))); !name.empty()) {
      log()->info("device_name: from hostname cmd = {}", name);
      return name;
    }
  }
  log()->warn("device_name: unable to determine hostname");
  return kUnknownDevice;
}

core::Json cmd_get_machine_hash(const core::Invocation&) { return machine_hash(); }

core::Json cmd_get_device_name(const core::Invocation&) { return device_name(); }

}  // namespace gateway
