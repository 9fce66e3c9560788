#pragma once
// The application's key/value store: one JSON file per key, `<data dir>/<key>.json`. The page
// calls it "config" (read_tidaro_config, write_tidaro_config), and so does this code: nothing
// else is a "config" here (openclaw.json is the gateway's settings file, the application
// context the framework's start data).
// A key is made of ASCII letters, digits, "-" and "_" (the empty key names ".json"), so it is
// always one file name inside the data directory.
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/result.h"

namespace gateway {

bool is_valid_config_key(std::string_view key);

// The stored value; `{}` on every failure (logged, except a key never written). Blocking.
core::Json read_tidaro_config(const std::string& key);

// Stores the value; the failure's text is the error text for the page. Blocking.
core::Result<void> write_tidaro_config(const std::string& key, const core::Json& value);

}  // namespace gateway
