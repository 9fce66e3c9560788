#pragma once
// Downloading a release package: up to three attempts, 2 s apart, each bounded by 120 s; an
// answer whose body is empty or shorter (or longer) than it announced is refused. The whole
// package is held in memory.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "core/http_exchange.h"
#include "core/result.h"
#include "core/runtime.h"

namespace gateway {

struct DownloadOptions {
  int attempts = 3;
  std::chrono::milliseconds pause{2000};  // between attempts
  long timeout_secs = 120;                // per attempt, body included
  core::HttpAllowed allowed;              // asked for the address and every redirect
  // Bytes received so far and the announced total (-1 when none), as they arrive.
  std::function<void(std::uint64_t received, std::int64_t total)> progress;
};

// The body, or the last attempt's failure: "下载失败: …" (no answer), "服务器返回错误: <code>
// <reason>", "读取失败: …", "下载的文件为空", "文件不完整: 预期 N 字节, 实际下载 M 字节".
// Attempts that fail with no answer (but the last) or with a status log a WARN line.
core::Task<core::Result<std::string>> download_file(std::string url, DownloadOptions options);

}  // namespace gateway
