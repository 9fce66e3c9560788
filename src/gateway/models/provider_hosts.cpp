/*
 * Supplies the hosts that requests are built on: a search through a small fixed table by provider
 * id, and an environment variable with a fixed fallback for video. An unmatched id is no error
 * here, so callers must handle the empty text.
 */
#include "gateway/models/provider_hosts.h"

#include <cstdlib>
#include <utility>

namespace gateway::models {
namespace {

constexpr std::pair<std::string_view, std::string_view> kHosts[] = {
    {"qwen", "https://dashscope.aliyuncs.com"},
    {"zhipu", "https://open.bigmodel.cn"},
    {"openai", "https://api.openai.com"},
    {"minimax", "https://api.minimaxi.com"},
    {"deepseek", "https://api.deepseek.com"},
    {"moonshot", "https://api.moonshot.cn"},
    {"anthropic", "https://api.anthropic.com"},
};

// Has no trailing slash because the video probe appends a path that starts with one.
constexpr std::string_view kVideoApi = "https://api.minimaxi.com";

}  // namespace

std::string provider_host(std::string_view id) {
  for (const auto& [known, host] : kHosts) {
    if (known == id) return std::string(host);
  }
  return {};
}

std::string video_api_base() {
  const char* set = std::getenv("TIDARO_VIDEO_API");
  if (set && *set) return set;
  return std::string(kVideoApi);
}

}  // namespace gateway::models
