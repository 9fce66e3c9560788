/*
 * Builds the JavaScript text that joins a page to the native side. page_script fills the template,
 * which installs a frozen object under the global name; its invoke and op calls send the key along
 * in one JSON text. In the other direction, event_batch_text turns queued events into JSON, and
 * the snippet from event_delivery_body parses it and passes each pair to that object's deliver.
 * bridge_key makes a random key of a form that fits the template's key slot. Names, values and
 * payloads go through js_literal, so they enter as literals and not as raw source.
 */
#include "host/page_script.h"

#include <sys/random.h>

#include <cstdio>
#include <stdexcept>

namespace host {
namespace {

// Kept small and free of dependencies: it runs before any page script.
constexpr std::string_view kScript = R"JS((function () {
  'use strict';
  var global = __GLOBAL__;
  if (window[global]) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers[__CHANNEL__];
  // Taken before any page script runs, so later changes to the channel object see nothing.
  var send = channel && channel.postMessage.bind(channel);
  var key = __KEY__;
  function asText(e) {
    if (typeof e === 'string') return e;
    if (e && typeof e.message === 'string') return e.message;
    return String(e);
  }
  var stringify = JSON.stringify;
  function rejectAsText(e) { throw asText(e); }
  // The call goes out as one JSON text: the native side reads a string without rebuilding an
  // object from the message, which is most of a small call's cost. The arguments come last, so
  // the native side can read the envelope without parsing the whole text as a document.
  function post(message) {
    if (!send) return Promise.reject('native bridge unavailable');
    try {
      return send(stringify(message)).then(undefined, rejectAsText);
    } catch (e) {
      return Promise.reject(asText(e));
    }
  }
  function invoke(cmd, args) {
    return post({ kind: 'invoke', cmd: String(cmd), key: key, args: args === undefined ? {} : args });
  }
  function op(name, args) {
    return post({ kind: 'op', op: String(name), key: key, args: args === undefined ? {} : args });
  }
  var listeners = new Map();
  var nextId = 1;
  function listen(event, callback) {
    var id = nextId++;
    var first = !listeners.has(event);
    if (first) listeners.set(event, new Map());
    listeners.get(event).set(id, callback);
    var ready = first ? op('event.listen', { event: event }) : Promise.resolve(null);
    return ready.then(function () { return id; }, function (e) {
      var set = listeners.get(event);
      if (set) { set.delete(id); if (set.size === 0) listeners.delete(event); }
      throw e;
    });
  }
  function unlisten(event, id) {
    var set = listeners.get(event);
    if (!set || !set.delete(id)) return Promise.resolve(null);
    if (set.size > 0) return Promise.resolve(null);
    listeners.delete(event);
    return op('event.unlisten', { event: event });
  }
  function deliver(event, payload) {
    var set = listeners.get(event);
    if (!set) return;
    Array.from(set.values()).forEach(function (callback) {
      try {
        callback({ event: event, payload: payload });
      } catch (e) {
        console.error('[native] listener of ' + event + ' failed:', e);
      }
    });
  }
  Object.defineProperty(window, global, {
    value: Object.freeze({
      config: Object.freeze(__CONFIG__),
      invoke: invoke,
      op: op,
      listen: listen,
      unlisten: unlisten,
      deliver: deliver,
    }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
)JS";

std::string js_literal(const core::Json& value) {
  // ASCII-only JSON is a valid script expression whatever the characters inside.
  return value.dump(-1, ' ', true, core::Json::error_handler_t::replace);
}

// Replaces the first occurrence only, which is enough because the template holds each placeholder
// once. If the placeholder is missing, replace throws std::out_of_range.
void fill(std::string& script, std::string_view placeholder, const std::string& literal) {
  script.replace(script.find(placeholder), placeholder.size(), literal);
}

}  // namespace

std::string page_script(const PageBinding& page, const core::Json& values, const std::string& key) {
  std::string script(kScript);
  fill(script, "__GLOBAL__", js_literal(page.global));
  fill(script, "__CHANNEL__", js_literal(page.channel));
  fill(script, "__KEY__", js_literal(key));
  // The page sees this value as config, so anything but an object is swapped for {}.
  fill(script, "__CONFIG__", js_literal(values.is_object() ? values : core::Json::object()));
  return script;
}

// The snippet expects a variable `text` in its scope and does nothing on a page without the global
// object. Where the object exists, JSON.parse throws on an empty string, so an empty batch text
// must not be passed in.
std::string event_delivery_body(const std::string& global) {
  return "const api = window[" + js_literal(global) +
         "];\nif (api) for (const e of JSON.parse(text)) api.deliver(e[0], e[1]);";
}

std::string event_batch_text(const std::vector<QueuedEvent>& batch,
                             const std::function<bool(const std::string&)>& wanted) {
  std::string text;
  for (const QueuedEvent& e : batch) {
    if (!wanted(e.name)) continue;
    // An empty text marks the first wanted event, which opens the outer array as well: event a
    // with 1 and event b with null give [["a",1],["b",null]].
    text += text.empty() ? "[[" : ",[";
    text += js_literal(e.name);
    text += ',';
    text += js_literal(e.payload);
    text += ']';
  }
  // With no wanted event the result stays an empty string rather than [], so a caller can tell
  // that there is nothing to deliver.
  if (!text.empty()) text += ']';
  return text;
}

std::string bridge_key() {
  unsigned char bytes[16];
  std::size_t filled = 0;
  while (filled < sizeof bytes) {
    // getrandom may return fewer bytes than asked for, so each round continues behind those
    // already filled.
    const ssize_t n = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (n < 0) throw std::runtime_error("no random source for the bridge key");
    filled += static_cast<std::size_t>(n);
  }
  std::string key;
  char hex[3];
  for (unsigned char b : bytes) {
    // Two digits per byte, zero padded: 10 gives "0a", and the 16 bytes give 32 characters. The
    // third place in hex holds the terminator.
    std::snprintf(hex, sizeof hex, "%02x", b);
    key += hex;
  }
  return key;
}

}  // namespace host
