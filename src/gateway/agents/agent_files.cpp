/*
 * Reads and writes an agent's Markdown files, with the local disk first and the gateway as
 * fallback for the workspace files. Each public coroutine checks the names that become path parts,
 * then does its disk work in a closure run through core::blocking. Only when that attempt yields
 * nothing does the client come into play. Skills take the same route but have no fallback, so
 * their disk errors reach the caller as CommandError.
 */
#include "gateway/agents/agent_files.h"

#include "core/command.h"
#include "gateway/agents/agent_paths.h"
#include "gateway/agents/path_component.h"
#include "gateway/connection/rpc.h"
#include "gateway/log.h"
#include "gateway/supervisor/file_ops.h"
#include "gateway/supervisor/json_file.h"
#include "gateway/supervisor/paths.h"
#include "core/text.h"

namespace gateway::agents {
namespace {

constexpr std::uint64_t kFileRpcTimeoutSecs = 10;

// Turns a refused name into the exception the callers report; it has to run before the value is
// joined into a path.
void require_component(std::string_view value, std::string_view what) {
  if (auto ok = check_path_component(value, what); !ok) throw core::CommandError(ok.error().text);
}

// The workspace file's name, after checking the type and the agent id.
std::string checked_file_name(const std::string& agent_id, const std::string& file_type) {
  // The type is checked before the id, so a call with both wrong reports the unknown type.
  auto name = workspace_file_name(file_type);
  if (!name) throw core::CommandError("Unknown file type: " + file_type);
  require_component(agent_id, "Agent ID");
  return *name;
}

fs::path workspace_of(const std::string& agent_id) {
  return agent_paths(openclaw_home(), agent_id).workspace;
}

// The local file's text; nothing when it is missing or cannot be read as UTF-8 text.
std::optional<std::string> read_local(const fs::path& file) {
  // With an error code, exists() does not throw; a path that cannot be examined counts as missing.
  std::error_code ec;
  if (!fs::exists(file, ec)) return std::nullopt;
  auto text = read_file_text(file);
  if (!text) {
    log()->warn("Failed to read local agent file: {}", text.error().text);
    return std::nullopt;
  }
  if (!core::is_valid_utf8(*text)) {
    log()->warn("Failed to read local agent file: {}", "stream did not contain valid UTF-8");
    return std::nullopt;
  }
  log()->info("read agent file from local: {}", path_text(file));
  return std::move(*text);
}

// Writes the file locally; false (logged) when that fails.
bool write_local(const fs::path& workspace, const fs::path& file, const std::string& content) {
  std::error_code ec;
  fs::create_directories(workspace, ec);
  // A directory failure is only logged; the result depends on whether write_file succeeds.
  if (ec) log()->warn("Failed to create agent dir {}: {}", path_text(workspace), core::os_error_text(ec.value()));
  if (auto written = write_file(file.string(), content); !written) {
    log()->warn("Failed to write local agent file: {}", core::os_error_text(written.error().os_code));
    return false;
  }
  log()->info("write agent file to local: {}", path_text(file));
  return true;
}

// The nested form wins: {"file":{"content":"a"},"content":"b"} gives "a". If the nested content is
// absent or not a string, the top-level one is used, and any other shape gives the empty text.
std::string file_content_of(const core::Json& payload) {
  if (!payload.is_object()) return {};
  if (auto file = payload.find("file"); file != payload.end() && file->is_object()) {
    if (auto c = file->find("content"); c != file->end() && c->is_string()) return c->get<std::string>();
  }
  if (auto c = payload.find("content"); c != payload.end() && c->is_string()) return c->get<std::string>();
  return {};
}

}  // namespace

std::optional<std::string> workspace_file_name(std::string_view file_type) {
  if (file_type == "identity") return "IDENTITY.md";
  if (file_type == "soul") return "SOUL.md";
  if (file_type == "memory") return "MEMORY.md";
  return std::nullopt;
}

core::Task<std::string> read_openclaw_agent_file(std::shared_ptr<connection::GatewayClient> client,
                                                 std::string agent_id, std::string file_type) {
  const std::string name = checked_file_name(agent_id, file_type);
  // The closure owns its path, so it does not depend on this coroutine's locals. An empty local
  // file still counts as found: the optional holds "" and the gateway is not asked.
  auto read = [file = workspace_of(agent_id) / name] { return read_local(file); };
  if (auto local = co_await core::blocking(std::move(read))) co_return std::move(*local);

  if (!client->outgoing_sender())
    throw core::CommandError("无法读取 agent 文件 " + name + "：本地文件不存在且 Gateway 未连接");
  std::string method = "agents.files.get";
  core::Json params = {{"agentId", agent_id}, {"file", file_type}};
  std::string failure;
  core::Json payload;
  // The exception's text is copied out because it is needed after the handler ends, where the
  // failures are told apart.
  try {
    payload = co_await connection::gateway_rpc_wait(std::move(client), std::move(method), std::move(params),
                                                    kFileRpcTimeoutSecs);
  } catch (const core::CommandError& e) {
    failure = e.what();
  }
  // The connection can drop after the sender check above, so this case gives the same message. It
  // and the next test match the wording of the error, so both must change along with the texts
  // gateway_rpc_wait throws.
  if (failure == "Gateway not connected")
    throw core::CommandError("无法读取 agent 文件 " + name + "：本地文件不存在且 Gateway 未连接");
  if (failure.starts_with("Send failed")) throw core::CommandError(connection::kChannelClosed);
  log()->info("read_openclaw_agent_file: sent Gateway RPC for {}/{}", agent_id, file_type);
  // Other failures, such as a missing answer, give the empty text instead of an exception; the
  // caller cannot tell them from an empty file.
  if (!failure.empty()) {
    log()->warn("read_openclaw_agent_file: no answer from Gateway: {}", failure);
    co_return std::string();
  }
  co_return file_content_of(payload);
}

core::Task<std::string> write_openclaw_agent_file(std::shared_ptr<connection::GatewayClient> client,
                                                  std::string agent_id, std::string file_type,
                                                  std::string content) {
  const std::string name = checked_file_name(agent_id, file_type);
  // `content` is copied, not moved, because the gateway request below needs it again if the local
  // write fails.
  auto write = [workspace = workspace_of(agent_id), name, content] {
    return write_local(workspace, workspace / name, content);
  };
  if (co_await core::blocking(std::move(write))) co_return "ok";

  auto sender = client->outgoing_sender();
  if (!sender) throw core::CommandError("无法写入 agent 文件 " + name + "：本地写入失败且 Gateway 未连接");
  std::string method = "agents.files.set";
  core::Json params = {{"agentId", agent_id}, {"file", file_type}, {"content", content}};
  const auto sent =
      co_await connection::send_request(std::move(*sender), std::move(method), std::move(params));
  // Success here rests on the result of send_request alone; no reply from the gateway is examined
  // before "ok" is returned.
  if (!sent) throw core::CommandError(connection::kChannelClosed);
  log()->info("write_openclaw_agent_file: sent Gateway RPC for {}/{}", agent_id, file_type);
  co_return "ok";
}

core::Task<std::string> write_openclaw_agent_skill(std::string agent_id, std::string skill_name,
                                                   std::string content) {
  require_component(agent_id, "Agent ID");
  // The skill name becomes a directory name, so it passes the same check as the agent id.
  require_component(skill_name, "Skill 名称");
  auto write = [agent_id, skill_name, content] {
    const fs::path dir = workspace_of(agent_id) / "skills" / skill_name;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Unlike write_local, this stops at a directory failure, so the message names the step that
    // failed.
    if (ec) throw core::CommandError("创建 skill 目录失败: " + core::os_error_text(ec.value()));
    if (auto written = write_file((dir / "SKILL.md").string(), content); !written)
      throw core::CommandError("写入 skill 失败: " + core::os_error_text(written.error().os_code));
    log()->info("write_openclaw_agent_skill: {}/{} done", agent_id, skill_name);
    return std::string("ok");
  };
  co_return co_await core::blocking(std::move(write));
}

}  // namespace gateway::agents
