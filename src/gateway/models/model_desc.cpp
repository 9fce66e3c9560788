/*
 * Converts models between JSON and ModelDesc, checking types strictly on the way in. Small readers
 * each accept one JSON type and return either the value or an error; read_model_desc combines them
 * and read_model_list applies it to each element. The first error is passed up unchanged and
 * whatever was read so far is dropped. Nothing is coerced, so a number in quotes is refused.
 */
#include "gateway/models/model_desc.h"

#include <limits>

#include "core/command.h"

namespace gateway::models {
namespace {

core::Error wrong_type(const core::Json& v, const char* expected) {
  return {"invalid type: " + core::describe_json(v) + ", expected " + expected};
}

core::Result<std::string> text(const core::Json& v) {
  if (!v.is_string()) return std::unexpected(wrong_type(v, "a string"));
  return v.get<std::string>();
}

// A JSON integer within the signed 64-bit range; a fraction or exponent is not one.
core::Result<std::int64_t> count(const core::Json& v) {
  // The parser stores non-negative integers as unsigned, and is_number_integer is true for those
  // too. This branch therefore takes signed values such as -1, which are accepted.
  if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<std::int64_t>();
  if (v.is_number_unsigned()) {
    // Compared as unsigned before the cast: 9223372036854775807 passes, one more is an "invalid
    // value" and does not wrap to a negative count. 2.0 is a float and falls through to the type
    // error.
    if (v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return static_cast<std::int64_t>(v.get<std::uint64_t>());
    return core::fail("invalid value: " + core::describe_json(v) + ", expected i64");
  }
  return std::unexpected(wrong_type(v, "i64"));
}

core::Result<std::vector<std::string>> texts(const core::Json& v) {
  if (!v.is_array()) return std::unexpected(wrong_type(v, "a sequence"));
  std::vector<std::string> out;
  for (const auto& e : v) {
    auto t = text(e);
    if (!t) return std::unexpected(t.error());
    out.push_back(std::move(*t));
  }
  return out;
}

}  // namespace

core::Result<ModelDesc> read_model_desc(const core::Json& j) {
  if (!j.is_object()) return std::unexpected(wrong_type(j, "struct ModelDesc"));
  ModelDesc m;
  // Both keys are looked for before either is read, so {"id": 5} reports the missing name and not
  // the wrong type of id.
  for (const char* key : {"id", "name"}) {
    if (!j.contains(key)) return core::fail(std::string("missing field `") + key + "`");
  }
  auto id = text(j.at("id"));
  if (!id) return std::unexpected(id.error());
  auto name = text(j.at("name"));
  if (!name) return std::unexpected(name.error());
  m.id = std::move(*id);
  m.name = std::move(*name);
  // An absent key keeps the default of ModelDesc, but a null is present and fails the type check.
  // The same holds for the optional keys below.
  if (auto it = j.find("reasoning"); it != j.end()) {
    if (!it->is_boolean()) return std::unexpected(wrong_type(*it, "a boolean"));
    m.reasoning = it->get<bool>();
  }
  if (auto it = j.find("input"); it != j.end()) {
    auto list = texts(*it);
    if (!list) return std::unexpected(list.error());
    m.input = std::move(*list);
  }
  // Pairs each key with a pointer into m, so both counts share one reading path. contextWindow is
  // checked first and its error wins when both are bad.
  for (auto [key, field] : {std::pair{"contextWindow", &m.context_window}, std::pair{"maxTokens", &m.max_tokens}}) {
    if (auto it = j.find(key); it != j.end()) {
      auto n = count(*it);
      if (!n) return std::unexpected(n.error());
      *field = *n;
    }
  }
  return m;
}

// An empty array is valid and gives an empty list.
core::Result<std::vector<ModelDesc>> read_model_list(const core::Json& j) {
  if (!j.is_array()) return std::unexpected(wrong_type(j, "a sequence"));
  std::vector<ModelDesc> out;
  for (const auto& e : j) {
    auto m = read_model_desc(e);
    if (!m) return std::unexpected(m.error());
    out.push_back(std::move(*m));
  }
  return out;
}

// Fields left out on reading are written with their defaults, so a model holding only id and name
// comes back with reasoning false, an empty input and both counts 0.
core::Json to_json(const ModelDesc& m) {
  return {{"id", m.id},
          {"name", m.name},
          {"reasoning", m.reasoning},
          {"input", m.input},
          {"contextWindow", m.context_window},
          {"maxTokens", m.max_tokens}};
}

core::Json to_json(const std::vector<ModelDesc>& list) {
  // Made an array explicitly, because a default Json is null and an empty list would be written as
  // null instead of [].
  core::Json out = core::Json::array();
  for (const auto& m : list) out.push_back(to_json(m));
  return out;
}

}  // namespace gateway::models
