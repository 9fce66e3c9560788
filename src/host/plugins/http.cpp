/*
 * Runs a page's HTTP request as a chain of separate operations tied together by a numeric id. The
 * fetch operation validates the arguments and files a PendingFetch under a new id; the send
 * operation runs the exchange on the blocking pool and answers with the status and headers; the
 * read operation then hands over the stored body and ends the request. Cancelling removes the
 * entry early. The map of pending entries is shared between the operations and the pool threads,
 * so lookups go through find and take, which lock it.
 */
#include "host/plugins/http.h"

#include <glib.h>

#include <boost/asio/post.hpp>

#include <atomic>
#include <map>
#include <mutex>

#include "core/glib_handles.h"
#include "core/http_exchange.h"
#include "core/runtime.h"
#include "host/log.h"
#include "host/plugins/http_policy.h"

namespace host {
namespace {

// One request between its start and its end. The map and a running send each hold a shared
// pointer, so removing the entry from the map does not destroy it under the pool thread.
struct PendingFetch {
  core::HttpRequest request;
  std::vector<GrantScope> scopes;
  // Atomic because the cancel operation sets it while the exchange on a pool thread watches it
  // through a pointer.
  std::atomic<bool> cancelled{false};
  bool sent = false;
  // Empty until the exchange succeeds; read_body uses that to tell whether there is a body to hand
  // over.
  std::optional<core::HttpResponse> response;
};

std::string base64(const std::string& bytes) {
  const core::GText text(g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()));
  return text.get();
}

// The decoded size is passed on explicitly, so zero bytes inside the data do not cut the string
// short.
std::string unbase64(const std::string& text) {
  gsize size = 0;
  const core::GOwned<guchar, g_free> data(g_base64_decode(text.c_str(), &size));
  return std::string(reinterpret_cast<const char*>(data.get()), size);
}

// An array of pairs rather than an object, so repeated names such as Set-Cookie stay separate and
// in order.
core::Json header_json(const core::HeaderList& headers) {
  core::Json out = core::Json::array();
  for (const auto& [name, value] : headers) out.push_back({name, value});
  return out;
}

class HttpPlugin final : public Plugin {
 public:
  // The HTTP client is loaded by the first request, not here: creating the plug-in is part of start-up.
  explicit HttpPlugin(std::string service_origin) : origin_(std::move(service_origin)) {}

  void operations(OperationTable& table) override {
    table.add_sync(ops::kHttpFetch, [this](const OpCall& call) { return start(call); });
    table.add(ops::kHttpFetchSend, [this](OpCall call, OpReply reply) { send(call, std::move(reply)); });
    table.add_sync(ops::kHttpFetchReadBody, [this](const OpCall& call) { return read_body(call); });
    table.add_sync(ops::kHttpFetchCancel, [this](const OpCall& call) -> core::Json {
      // A running send keeps its own pointer to the entry, so the flag still reaches it after the
      // removal. An unknown id is ignored: cancelling twice, or after the end, answers null.
      if (auto f = take(rid_of(call))) f->cancelled = true;
      return nullptr;
    });
    table.add_sync(ops::kHttpFetchCancelBody, [this](const OpCall& call) -> core::Json {
      take(rid_of(call));
      return nullptr;
    });
  }

 private:
  static std::uint64_t rid_of(const OpCall& call) {
    // A negative number, a fraction or a string counts as missing.
    auto it = call.args.find("rid");
    if (it == call.args.end() || !it->is_number_unsigned()) throw core::CommandError(call.name + ": missing rid");
    return it->get<std::uint64_t>();
  }

  // For operations that need a live request: an unknown id throws, where take answers null.
  std::shared_ptr<PendingFetch> find(std::uint64_t rid) {
    std::lock_guard lock(mutex_);
    auto it = pending_.find(rid);
    if (it == pending_.end()) throw core::CommandError("unknown request id " + std::to_string(rid));
    return it->second;
  }

  std::shared_ptr<PendingFetch> take(std::uint64_t rid) {
    std::lock_guard lock(mutex_);
    auto it = pending_.find(rid);
    if (it == pending_.end()) return nullptr;
    auto f = it->second;
    pending_.erase(it);
    return f;
  }

  core::Json start(const OpCall& call) {
    auto f = std::make_shared<PendingFetch>();
    f->request.url = op_string_arg(call, "url");
    if (auto m = call.args.find("method"); m != call.args.end() && m->is_string()) f->request.method = *m;
    // A space would end the method early in the request line, so it is refused along with control
    // characters.
    if (f->request.method.empty() || !header_text_ok(f->request.method) ||
        f->request.method.find(' ') != std::string::npos)
      throw core::CommandError("invalid method");
    if (auto h = call.args.find("headers"); h != call.args.end() && h->is_array()) {
      for (const auto& pair : *h) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
          throw core::CommandError("headers must be [name, value] pairs of strings");
        const std::string name = pair[0], value = pair[1];
        // The first colon on a header line ends the name, so a colon inside the name would move
        // part of it into the value.
        if (name.empty() || !header_text_ok(name) || !header_text_ok(value) || name.find(':') != std::string::npos)
          throw core::CommandError("invalid header " + name);
        f->request.headers.emplace_back(name, value);
      }
    }
    std::string body;
    if (auto b = call.args.find("body"); b != call.args.end() && b->is_string()) body = unbase64(*b);
    // As a page's fetch does: GET and HEAD carry no body; other methods announce even an empty one.
    if (!body.empty() || (f->request.method != "GET" && f->request.method != "HEAD")) f->request.body = std::move(body);
    // Copied into the entry because the check runs again during send, when this call is over.
    f->scopes = call.scopes;
    if (call.service_scope) f->scopes.push_back(*call.service_scope);
    // Refused before any traffic.
    if (auto allowed = http_allowed(f->scopes, origin_, f->request.url); !allowed)
      throw core::CommandError(allowed.error().text);
    // Reached only after the checks have passed, so a refused request uses up no id and leaves no
    // entry. The lock covers both the counter and the map.
    std::lock_guard lock(mutex_);
    const std::uint64_t rid = next_rid_++;
    pending_.emplace(rid, std::move(f));
    return {{"rid", rid}};
  }

  void send(const OpCall& call, OpReply reply) {
    const std::uint64_t rid = rid_of(call);
    auto f = find(rid);
    // An id can be sent once; a repeat throws while the first exchange runs and also after it has
    // succeeded.
    if (f->sent) throw core::CommandError("request " + std::to_string(rid) + " already sent");
    f->sent = true;
    boost::asio::post(core::Runtime::get().blocking_pool(), [this, f, rid, reply = std::move(reply)] {
      auto check = [&](const std::string& url) { return http_allowed(f->scopes, origin_, url); };
      auto response = core::perform_http(f->request, check, &f->cancelled);
      if (!response) {
        // Removed before the reply, so the id is already gone when the page learns of the failure.
        // After a cancel there is nothing left to remove, which take accepts.
        take(rid);
        return reply(core::fail(std::move(response.error().text)));
      }
      // The body stays here; the reply below carries only the status, address and headers.
      f->response = std::move(*response);
      const auto& r = *f->response;
      reply(core::Json{{"rid", rid},
                       {"status", r.status},
                       {"statusText", r.reason},
                       {"url", r.url},
                       {"headers", header_json(r.headers)}});
    });
  }

  core::Json read_body(const OpCall& call) {
    const std::uint64_t rid = rid_of(call);
    auto f = find(rid);
    if (!f->response) throw core::CommandError("request " + std::to_string(rid) + " has no response yet");
    // Removed only once a response is known to exist, so reading too early does not lose the
    // request. The local pointer keeps the body alive for the encoding below.
    take(rid);
    return {{"body", base64(f->response->body)}};
  }

  std::string origin_;
  // Guards pending_ and next_rid_.
  std::mutex mutex_;
  std::map<std::uint64_t, std::shared_ptr<PendingFetch>> pending_;
  std::uint64_t next_rid_ = 1;
};

}  // namespace

std::unique_ptr<Plugin> http_plugin(std::string service_origin) {
  return std::make_unique<HttpPlugin>(std::move(service_origin));
}

}  // namespace host
