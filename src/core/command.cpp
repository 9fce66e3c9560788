/*
 * Turns a call's JSON object into checked arguments, runs the matching command body and hands its
 * result or error text to the caller's reply. Registration fills a map keyed by name; dispatch
 * looks the command up, has extract test the declared arguments in their declared order, then runs
 * the body in place or spawns it as a coroutine on the runtime. The first argument that fails ends
 * the call, with a text pieced together from describe_json, expected and invalid_args. Bodies read
 * the object that extract built through the Args getters.
 */
#include "core/command.h"

#include <boost/asio/detached.hpp>

namespace core {

// Numbers, booleans and strings are quoted with their value, but arrays and objects are named by
// kind alone, which keeps their contents out of the error text.
std::string describe_json(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "boolean `" + v.dump() + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer `" + v.dump() + "`";
    case Json::value_t::number_float: return "floating point `" + v.dump() + "`";
    case Json::value_t::string: return "string " + dump_compact(v);
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    default: return "value";
  }
}

namespace {

const char* expected(ArgType t) {
  switch (t) {
    case ArgType::String: return "a string";
    case ArgType::Bool: return "a boolean";
    case ArgType::UInt64: return "u64";
    case ArgType::Value: return "any valid JSON value";
    case ArgType::Array: return "a sequence";
    case ArgType::Object: return "a map";
  }
  return "a value";
}

// Whether the value fits the type; the failure is the conversion error's text.
Result<void> fits_type(const Json& v, ArgType t) {
  bool fits = false;
  switch (t) {
    case ArgType::String: fits = v.is_string(); break;
    case ArgType::Bool: fits = v.is_boolean(); break;
    case ArgType::UInt64:
      if (v.is_number_unsigned()) return {};
      // A signed integer is the right kind of value in the wrong range, so it is worded
      // differently: -3 gives "invalid value: integer `-3`, expected u64", while 1.5 leaves the
      // switch and gives "invalid type: floating point `1.5`, expected u64".
      if (v.is_number_integer()) return fail("invalid value: " + describe_json(v) + ", expected u64");
      break;
    case ArgType::Value: return {};
    case ArgType::Array: fits = v.is_array(); break;
    case ArgType::Object: fits = v.is_object(); break;
  }
  if (fits) return {};
  return fail("invalid type: " + describe_json(v) + ", expected " + expected(t));
}

// The argument a repeated key lies in: the repeated key itself at the top, else the first key of its path.
std::string_view repeated_argument(const RepeatedKey& r) { return r.path.empty() ? r.key : r.path.front(); }

std::string invalid_args(const Command& cmd, const ArgSpec& spec, const Error& why) {
  return "invalid args `" + spec.key + "` for command `" + cmd.name + "`: " + why.text;
}

}  // namespace

bool Args::has(std::string_view key) const { return values_.contains(key); }

// Throws if the key is absent or holds something other than a string, so use it just for arguments
// declared as required strings. The reference points into this Args and must not outlive it.
const std::string& Args::str(std::string_view key) const {
  return values_.at(std::string(key)).get_ref<const std::string&>();
}

const Json& Args::value(std::string_view key) const {
  // One shared null gives absent keys something to refer to after the function returns.
  static const Json null_value;
  auto it = values_.find(key);
  return it == values_.end() ? null_value : *it;
}

std::optional<std::string> Args::opt_str(std::string_view key) const {
  auto it = values_.find(key);
  // A value of another type reads as absent instead of throwing; the two getters below do
  // likewise.
  if (it == values_.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<bool> Args::opt_bool(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

std::optional<std::uint64_t> Args::opt_u64(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_number_unsigned()) return std::nullopt;
  return it->get<std::uint64_t>();
}

CommandTable& CommandTable::sync(std::string name, std::vector<ArgSpec> args, SyncBody body) {
  auto key = name;
  // Registering a name again replaces the earlier command. The key is a separate copy because the
  // name itself is moved into the Command.
  commands_.insert_or_assign(std::move(key), Command{std::move(name), std::move(args), std::move(body)});
  return *this;
}

CommandTable& CommandTable::async(std::string name, std::vector<ArgSpec> args, AsyncBody body) {
  auto key = name;
  commands_.insert_or_assign(std::move(key), Command{std::move(name), std::move(args), std::move(body)});
  return *this;
}

// Map nodes do not move, so the pointer survives the registration of other names.
const Command* CommandTable::find(std::string_view name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> out;
  for (const auto& [name, _] : commands_) out.push_back(name);
  return out;
}

Result<Args> CommandTable::extract(const Command& cmd, const Json& call_args,
                                   const std::optional<RepeatedKey>& repeated) {
  Json values = Json::object();
  const bool is_object = call_args.is_object();
  for (const auto& spec : cmd.args) {
    const Json* v = nullptr;
    if (is_object) {
      auto it = call_args.find(spec.key);
      if (it != call_args.end()) v = &*it;
    }
    // A required value-typed argument accepts null; everywhere else null means "not given".
    const bool absent = v == nullptr || (v->is_null() && !(spec.required && spec.type == ArgType::Value));
    if (absent) {
      // A missing key and an explicit null are told apart: the first reports the missing key, the
      // second a type error such as "invalid type: null, expected a string".
      if (spec.required && v == nullptr) return fail("command " + cmd.name + " missing required key " + spec.key);
      // The error is certain to exist here: v is null and the type is not Value, the one type that
      // accepts null.
      if (spec.required) return fail(invalid_args(cmd, spec, fits_type(*v, spec.type).error()));
      continue;
    }
    if (auto fits = fits_type(*v, spec.type); !fits) return fail(invalid_args(cmd, spec, fits.error()));
    // This comes after the type test, so a wrong type is reported first. A key `id` repeated
    // inside the argument `filter` refuses `filter` with "duplicate field `id`"; a repeat under an
    // undeclared key is ignored.
    if (repeated && repeated_argument(*repeated) == spec.key)
      return fail(invalid_args(cmd, spec, Error{"duplicate field `" + repeated->key + "`"}));
    if (spec.check) {
      if (auto read = spec.check(*v); !read) return fail(invalid_args(cmd, spec, read.error()));
    }
    // Undeclared keys are never copied, so a body cannot see them.
    values[spec.key] = *v;
  }
  return Args(std::move(values));
}

void CommandTable::dispatch(std::string_view name, const Json& call_args, AppHandle* app,
                            std::function<void(Outcome)> reply, const std::optional<RepeatedKey>& repeated) const {
  const Command* cmd = find(name);
  if (!cmd) return reply(fail("Command " + std::string(name) + " not found"));
  auto extracted = extract(*cmd, call_args, repeated);
  if (!extracted) return reply(std::unexpected(std::move(extracted.error())));
  Invocation inv{cmd->name, std::move(*extracted), app};

  if (auto* body = std::get_if<SyncBody>(&cmd->body)) {
    try {
      reply((*body)(inv));
    } catch (const std::exception& e) {
      reply(fail(e.what()));
    } catch (...) {
      reply(fail("unknown error"));
    }
    return;
  }

  // Asynchronous: the body runs as a task; whatever escapes it becomes this call's error.
  AsyncBody body = std::get<AsyncBody>(cmd->body);
  // The task owns its copy of the body and the invocation, so it needs nothing from the table once
  // dispatch returns. The app inside the invocation is still a plain pointer and is not kept alive
  // by the task.
  boost::asio::co_spawn(
      Runtime::get().io(),
      [body = std::move(body), inv = std::move(inv)]() mutable -> Task<Json> { co_return co_await body(std::move(inv)); },
      [reply = std::move(reply)](std::exception_ptr e, Json value) {
        if (!e) return reply(std::move(value));
        try {
          std::rethrow_exception(e);
        } catch (const CommandError& ce) {
          reply(fail(ce.what()));
        } catch (const std::exception& ex) {
          // A CommandError is an ordinary answer and goes to the caller alone; other exceptions
          // are reported to the runtime as well.
          Runtime::report_uncaught(e);
          reply(fail(ex.what()));
        } catch (...) {
          Runtime::report_uncaught(e);
          reply(fail("unknown error"));
        }
      });
}

}  // namespace core
