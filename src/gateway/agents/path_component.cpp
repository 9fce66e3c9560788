/*
 * Tests a name from the cheapest rule to the byte scan and returns the first failure.
 */
#include "gateway/agents/path_component.h"

#include <string>

namespace gateway::agents {

core::Result<void> check_path_component(std::string_view value, std::string_view what,
                                        OnCommandLine on_command_line) {
  const std::string name(what);
  if (value.empty()) return core::fail(name + " 不能为空");
  if (value == "." || value == "..") return core::fail(name + " 不能是 . 或 ..");
  // The bytes must be unsigned: where char is signed, the UTF-8 bytes of a Chinese name would be
  // negative and fall under the 0x20 test.
  for (unsigned char c : value) {
    if (c == '/') return core::fail(name + " 不能含 /，必须是单个名称");
    if (c < 0x20 || c == 0x7f) return core::fail(name + " 不能含控制字符");
  }
  // front() needs the empty case to have returned already.
  if (on_command_line == OnCommandLine::Yes && value.front() == '-')
    return core::fail(name + " 不能以 - 开头");
  return {};
}

}  // namespace gateway::agents
