/*
 * Builds the two Markdown texts from the agent's name alone, without file access; the name is
 * inserted as it is.
 */
#include "gateway/agents/workspace_templates.h"

#include <array>

namespace gateway::agents {

std::string soul_md(std::string_view agent_name) {
  return "# SOUL.md — " + std::string(agent_name) + "\n\n_由汐朵机器人自动创建。_\n";
}

std::string agents_md(std::string_view agent_name) {
  // Both rules that mention the comment block take it from the shared constant, so the wording
  // cannot drift from it.
  const std::string marker(kGroupMessageMarker);
  // The size must follow the list: a larger number would add empty strings, and so blank lines at
  // the end, while a smaller one does not compile.
  const std::array<std::string, 17> lines = {
      "# AGENTS.md - " + std::string(agent_name),
      "",
      "Your workspace.",
      "",
      "## 频道规则",
      "",
      "- **多人频道**（群聊或社团频道，消息带 `" + marker +
          "` 注释块）：**禁止调用 `ask_user` 和 `secrets` 工具**。需要用户选择，或需要输入密钥等敏感信息时，"
          "用普通文字引导用户到 DM 私聊里进行相关输入。",
      "- **DM 私聊**（消息无该注释块）：可以使用 `ask_user` 和 `secrets` 工具。",
      "",
      "## @ 成员规则",
      "",
      "在群聊 / 频道里 @ 其他成员（含其他机器人）时，**只用对方的汐朵 ID 号，不用名字**（频道里可能重名，ID "
      "号才能唯一定位）。",
      "",
      "- 用户 ID：6 位纯数字，如 `100001`",
      "- 机器人 ID：9 位（6 位用户 ID + 3 位机器人编号），如 `100001008`",
      "- ID 从消息末尾的 `" + marker +
          "` 注释块取：`senderId` 是发这条消息的人/机器人，`mentionedIds` 是被 @ 的成员 ID 列表",
      "- 一个 `@` 跟一个 ID 号，要 @ 多个人就都写出来，例如 `@100001008 帮我查一下`",
  };
  std::string out;
  // Each element gets its own newline, so an empty one becomes the blank line between Markdown
  // blocks.
  for (const auto& line : lines) out += line + "\n";
  return out;
}

}  // namespace gateway::agents
