#pragma once
// openclaw.json, the gateway's settings file, and the one way this process edits it: under one
// process-wide lock, read the whole file, refuse to touch a damaged one, change the tree, write
// it back through the temporary-file rename.
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "core/json.h"
#include "core/result.h"

namespace gateway {

// Held from the read to the completed write of every edit made by this process.
std::mutex& openclaw_edit_lock();

enum class IfMissing {
  StartEmpty,  // a missing file counts as "{}" (the OpenClaw home is created, owner only)
  Skip,        // a missing file is left missing
};

// What an edit did.
enum class Edit {
  Written,    // the edit changed the tree and it was written
  Unchanged,  // the edit reported no change; nothing written
  Missing,    // no file and IfMissing::Skip
};

// Why an edit did not happen; callers tell the two kinds apart.
struct EditError {
  enum class Kind {
    Damaged,      // the file exists but cannot be read or does not parse; left untouched
    WriteFailed,  // the write failed; the previous file is intact
  } kind = Kind::Damaged;
  std::string text;  // Damaged: why; WriteFailed: the OS error text
};

using EditResult = core::Result<Edit, EditError>;

// Runs one read-modify-write of openclaw.json. `edit` changes the tree in place and answers
// whether it changed anything; the file is written only then. `edit` must not edit the file
// itself (the lock is not re-entrant). Blocking (file I/O).
EditResult edit_openclaw_json(const std::function<bool(core::Json&)>& edit,
                              IfMissing if_missing = IfMissing::StartEmpty);

// What a command that edits openclaw.json answers for a failed edit: "写入配置失败: <OS error>",
// or the damaged-file text (which names a position, never the file's content).
std::string edit_error_text(const EditError& error);

// The whole document, or nothing when the file is missing, unreadable or not JSON. For readers
// that never fail; nothing is locked.
std::optional<core::Json> read_openclaw_json();

// The text at gateway.auth.token, or the empty text.
std::string read_openclaw_token();

}  // namespace gateway
