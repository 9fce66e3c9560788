#pragma once
// The command table as data: name -> declared arguments -> body. Dispatch extracts and checks the
// arguments from the call's JSON object, then runs a synchronous body at once (on the caller's
// thread, the main loop for page calls) or starts an asynchronous body as a task on the runtime.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/json.h"
#include "core/json_text.h"
#include "core/result.h"
#include "core/runtime.h"

namespace core {

class AppHandle;

// A body's own failure: its text is what the page's call rejects with.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class ArgType {
  String,  // JSON string
  Bool,    // JSON boolean
  UInt64,  // non-negative JSON integer that fits 64 bits
  Value,   // any JSON value (null allowed even when required)
  Array,   // JSON array (element types are the body's business)
  Object,  // JSON object (a typed record; its fields are the body's business)
};

// A typed record's own reading rules, run after the type check: the failure's text is the
// conversion error the rejection quotes ("missing field `name`").
using ArgCheck = std::function<Result<void>(const Json&)>;

struct ArgSpec {
  std::string key;
  ArgType type;
  bool required = true;
  ArgCheck check = nullptr;
};

inline ArgSpec required(std::string key, ArgType t) { return {std::move(key), t, true}; }
inline ArgSpec optional(std::string key, ArgType t) { return {std::move(key), t, false}; }
// The same argument, read by `check` as well.
inline ArgSpec checked(ArgSpec spec, ArgCheck check) {
  spec.check = std::move(check);
  return spec;
}

// How a rejection names a JSON value: "integer `5`", "string \"x\"", "map".
std::string describe_json(const Json& v);

// Arguments after extraction: only declared keys, already type-checked. An optional argument that
// was missing or null is simply absent.
class Args {
 public:
  Args() = default;
  explicit Args(Json values) : values_(std::move(values)) {}

  bool has(std::string_view key) const;
  // Required arguments (the table guarantees presence and type).
  const std::string& str(std::string_view key) const;
  const Json& value(std::string_view key) const;  // null when absent
  // Optional arguments.
  std::optional<std::string> opt_str(std::string_view key) const;
  std::optional<bool> opt_bool(std::string_view key) const;
  std::optional<std::uint64_t> opt_u64(std::string_view key) const;

  const Json& all() const { return values_; }

 private:
  Json values_ = Json::object();
};

struct Invocation {
  std::string command;
  Args args;
  AppHandle* app = nullptr;  // shared state, events, exit (host::app_of adds the windows)
};

using SyncBody = std::function<Json(const Invocation&)>;
using AsyncBody = std::function<Task<Json>(Invocation)>;

struct Command {
  std::string name;
  std::vector<ArgSpec> args;
  std::variant<SyncBody, AsyncBody> body;
};

// Outcome of one call: a JSON value, or the error whose text the call rejects with.
using Outcome = Result<Json>;

class CommandTable {
 public:
  CommandTable& sync(std::string name, std::vector<ArgSpec> args, SyncBody body);
  CommandTable& async(std::string name, std::vector<ArgSpec> args, AsyncBody body);

  const Command* find(std::string_view name) const;
  std::vector<std::string> names() const;

  // Extracts the declared arguments, or fails with the rejection text. `repeated` is a key that
  // the call's text repeated (json_text.h): the declared argument holding it is refused.
  static Result<Args> extract(const Command& cmd, const Json& call_args,
                              const std::optional<RepeatedKey>& repeated = std::nullopt);

  // Full dispatch. `reply` is called exactly once: inline for unknown names, bad arguments and
  // synchronous bodies; from a runtime thread when an asynchronous body ends.
  void dispatch(std::string_view name, const Json& call_args, AppHandle* app, std::function<void(Outcome)> reply,
                const std::optional<RepeatedKey>& repeated = std::nullopt) const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace core
