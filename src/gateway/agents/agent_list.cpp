/*
 * Collects the agent list from three sources tried in turn, each reporting failure as an empty
 * optional so that list_agents can move on. The command line and HTTP stages do their waiting work
 * inside core::blocking, while the RPC stage awaits the gateway directly. Separate parsing
 * functions reduce each source's answer to JSON. An empty array is still an answer and ends the
 * search.
 */
#include "gateway/agents/agent_list.h"

#include "core/command.h"
#include "core/http_exchange.h"
#include "core/text.h"
#include "gateway/connection/http_exchange.h"
#include "gateway/connection/rpc.h"
#include "gateway/log.h"
#include "gateway/supervisor/find_openclaw.h"
#include "gateway/supervisor/openclaw_cli.h"

namespace gateway::agents {
namespace {

constexpr long kHttpTimeoutSecs = 5;
constexpr std::uint64_t kRpcTimeoutSecs = 5;
constexpr std::size_t kLoggedOutputBytes = 200;
constexpr std::string_view kAgentPrefix = "openclaw/";

// Used for log lines only; JSON that is not an array counts as 0.
std::size_t count(const core::Json& value) { return value.is_array() ? value.size() : 0; }

std::optional<core::Json> parse_json(std::string_view text) {
  auto value = core::parse_json(text);  // refuses a text nested too deeply, too
  if (!value) return std::nullopt;
  return std::move(*value);
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

std::optional<core::Json> parse_cli_agent_list(std::string_view output) {
  const std::string text = core::utf8_lossy(output);
  // Any JSON value is accepted here, not just an array; its shape is left to the caller.
  if (auto whole = parse_json(text)) {
    log()->info("list_agents: CLI returned {} agents", count(*whole));
    return whole;
  }
  // Handles output with text around the list: from `note [{"id":"a"}] done` the slice is
  // `[{"id":"a"}]`. When the last "]" comes before the first "[", there is no slice to try.
  const auto open = text.find('[');
  const auto close = text.rfind(']');
  if (open != std::string::npos && close != std::string::npos && open < close) {
    if (auto inner = parse_json(std::string_view(text).substr(open, close - open + 1))) {
      log()->info("list_agents: extracted JSON from mixed output, {} agents", count(*inner));
      return inner;
    }
  }
  log()->warn("list_agents: CLI stdout not valid JSON: {}", core::utf8_prefix(text, kLoggedOutputBytes));
  return std::nullopt;
}

core::Json agents_from_model_list(const core::Json& body) {
  core::Json agents = core::Json::array();
  const auto data = body.is_object() ? body.find("data") : body.end();
  if (!body.is_object() || data == body.end() || !data->is_array()) return agents;
  for (const auto& model : *data) {
    if (!model.is_object()) continue;
    const auto id = model.find("id");
    if (id == model.end() || !id->is_string()) continue;
    const std::string& full = id->get_ref<const std::string&>();
    if (!full.starts_with(kAgentPrefix) || full == "openclaw/default") continue;
    // Repeated prefixes are removed too, so "openclaw/openclaw/x" becomes "x".
    std::string_view agent = full;
    while (agent.starts_with(kAgentPrefix)) agent.remove_prefix(kAgentPrefix.size());
    // The fallback name keeps the prefix: a model with only the id "openclaw/main" becomes
    // {"id":"main","name":"openclaw/main"}.
    const auto name = model.find("name");
    agents.push_back(
        {{"id", std::string(agent)}, {"name", name != model.end() && name->is_string() ? *name : *id}});
  }
  return agents;
}

// An object whose `agents` is missing or not an array gives nothing, which the RPC stage logs as
// an unexpected format.
std::optional<core::Json> agents_from_rpc_payload(const core::Json& payload) {
  if (payload.is_object()) {
    if (auto it = payload.find("agents"); it != payload.end() && it->is_array()) return *it;
  }
  if (payload.is_array()) return payload;
  return std::nullopt;
}

core::Task<std::optional<core::Json>> list_agents_via_cli() {
  auto run = []() -> std::optional<core::Json> {
    const auto program = find_openclaw_binary();
    if (!program) return std::nullopt;
    // The argument list asks for JSON, and the time limit keeps a hanging program from holding up
    // the later stages.
    const auto ran = run_openclaw(*program, {"agents", "list", "--json"}, limits::openclaw_query);
    if (!ran) {
      log()->warn("openclaw CLI not found or failed: {}", ran.error().text);
      return std::nullopt;
    }
    if (!ran->success()) {
      // After a timeout the status text explains the failure; otherwise the program's own error
      // output does.
      const std::string why = ran->timed_out ? ran->status_text() : core::utf8_lossy(ran->err);
      log()->warn("openclaw agents list failed: {}", why);
      return std::nullopt;
    }
    return parse_cli_agent_list(ran->out);
  };
  co_return co_await core::blocking(std::move(run));
}

core::Task<std::optional<core::Json>> list_agents_via_http(std::shared_ptr<GatewayClient> client) {
  const auto config = client->params();  // a copy; the lock is not held beyond it
  // The closure gets its own copies of the address and token, so it needs neither the client nor
  // its lock while the request runs.
  auto run = [url = config.url, token = config.token]() -> std::optional<core::Json> {
    std::string base = url;
    replace_all(base, "ws://", "http://");
    replace_all(base, "wss://", "https://");
    connection::HttpExchange exchange;
    exchange.url = base + "/v1/models";
    exchange.timeout_secs = kHttpTimeoutSecs;
    exchange.connect_timeout_secs = kHttpTimeoutSecs;
    log()->info("list_agents: trying HTTP API {}", exchange.url);
    // The token becomes part of a header line, where a line break would end the header early, so
    // it is tested before the header is built.
    if (core::has_control_chars(token)) {
      log()->warn("list_agents: HTTP API failed: {}", "gateway token contains control characters");
      return std::nullopt;
    }
    exchange.headers = {"Authorization: Bearer " + token};
    const auto answer = connection::http_exchange(exchange);
    if (!answer) {
      log()->warn("list_agents: HTTP API failed: {}", answer.error().text);
      return std::nullopt;
    }
    // Only a 2xx answer is parsed; an error page could otherwise be taken for a model list.
    if (answer->status < 200 || answer->status > 299) {
      log()->warn("list_agents: HTTP API returned status {}", core::status_text(answer->status));
      return std::nullopt;
    }
    const auto body = parse_json(answer->body);
    if (!body) return std::nullopt;
    // A body without a `data` array gives an empty array here, not a missing value, so it counts
    // as an answer from this stage.
    auto agents = agents_from_model_list(*body);
    log()->info("list_agents: HTTP API returned {} agents", agents.size());
    return agents;
  };
  co_return co_await core::blocking(std::move(run));
}

core::Task<std::optional<core::Json>> list_agents_via_rpc(std::shared_ptr<GatewayClient> client) {
  log()->info("list_agents: trying RPC agents.list");
  core::Json payload;
  std::string method = "agents.list";
  core::Json params = core::Json::object();
  // Only CommandError is turned into "try the next source"; other exceptions pass through to the
  // caller.
  try {
    payload = co_await connection::gateway_rpc_wait(std::move(client), std::move(method), std::move(params),
                                                    kRpcTimeoutSecs);
  } catch (const core::CommandError& e) {
    log()->warn("list_agents: RPC failed: {}", e.what());
    co_return std::nullopt;
  }
  if (auto agents = agents_from_rpc_payload(payload)) {
    log()->info("list_agents: RPC returned {} agents", agents->size());
    co_return agents;
  }
  // The replace handler matters because a plain dump() throws on a string that is not valid UTF-8,
  // and logging the payload must not end the call.
  log()->warn("list_agents: RPC response unexpected format: {}",
              payload.dump(-1, ' ', false, core::Json::error_handler_t::replace));
  co_return std::nullopt;
}

core::Task<core::Json> list_agents(std::shared_ptr<GatewayClient> client) {
  // Each stage starts only after the previous one has given nothing, so their waiting times add
  // up. `client` is passed by copy to keep it available for the last stage.
  if (auto agents = co_await list_agents_via_cli()) co_return std::move(*agents);
  if (auto agents = co_await list_agents_via_http(client)) co_return std::move(*agents);
  if (auto agents = co_await list_agents_via_rpc(client)) co_return std::move(*agents);
  throw core::CommandError(
      "无法获取 agent 列表：CLI、Gateway HTTP API 与 RPC 均不可用。请确认本机已安装 openclaw 命令行工具，或 "
      "Gateway "
      "已开启 OpenAI 兼容模式。");
}

}  // namespace gateway::agents
