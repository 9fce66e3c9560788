#include "core/json_text.h"

#include <utility>

namespace core {
namespace {

// Builds the tree from the parser's events, as Json::parse does, and notes the first repeated key.
class NotingBuilder {
 public:
  using string_t = Json::string_t;

  bool null() { return put(Json(nullptr)); }
  bool boolean(bool v) { return put(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return put(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return put(Json(v)); }
  bool number_float(Json::number_float_t v, const string_t&) { return put(Json(v)); }
  bool string(string_t& v) { return put(Json(std::move(v))); }
  bool binary(Json::binary_t& v) { return put(Json::binary(std::move(v))); }

  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(string_t& k) {
    Json& object = *stack_.back();
    if (!repeated_ && object.contains(k))
      repeated_ = RepeatedKey{std::vector<std::string>(keys_.begin(), keys_.end() - 1), k};
    keys_.back() = k;
    slot_ = &object[std::move(k)];
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error_ = e.what();
    return false;
  }

  JsonText take() { return {std::move(root_), std::move(repeated_)}; }
  const std::string& error() const { return error_; }

 private:
  // Places a value where the parser is and answers where it went.
  Json* place(Json v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Json& top = *stack_.back();
    if (top.is_array()) {
      keys_.back() = std::to_string(top.size());
      top.push_back(std::move(v));
      return &top.back();
    }
    *slot_ = std::move(v);
    return slot_;
  }
  bool put(Json v) {
    place(std::move(v));
    return true;
  }
  // A container's pointer stays valid while it is open: its parent gains no element meanwhile.
  bool open(Json v) {
    stack_.push_back(place(std::move(v)));
    keys_.emplace_back();
    return true;
  }
  bool close() {
    stack_.pop_back();
    keys_.pop_back();
    return true;
  }

  Json root_;
  std::vector<Json*> stack_;
  std::vector<std::string> keys_;  // per open container: the key (or position) being filled
  Json* slot_ = nullptr;
  std::optional<RepeatedKey> repeated_;
  std::string error_;
};

}  // namespace

Result<JsonText> parse_noting_repeats(std::string_view text) {
  if (auto depth = check_json_depth(text); !depth) return std::unexpected(depth.error());
  NotingBuilder builder;
  if (!Json::sax_parse(text, &builder, nlohmann::detail::input_format_t::json, true, false))
    return fail(parse_error_text(builder.error()));
  return builder.take();
}

}  // namespace core
