/*
 * Fetches a package into memory with retries. attempt performs one blocking exchange and sorts its
 * outcome into a body or a described failure; download_file is the coroutine that runs it through
 * core::blocking, waits between tries and returns the first success. The flags on a failure steer
 * logging only: every kind of failure is retried while attempts remain.
 */
#include "gateway/system/package_download.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>

#include "gateway/log.h"

namespace gateway {
namespace {

// One attempt's failure: its text, and whether the attempt is logged.
struct AttemptFailure {
  std::string text;
  // The exchange failed before its body stage; logged only when another attempt follows.
  bool no_answer = false;
  // The server answered outside 200 to 299; logged on the last attempt too.
  bool bad_status = false;
};

std::string size_text(std::uint64_t n) { return std::to_string(n); }

std::expected<std::string, AttemptFailure> attempt(const std::string& url, const DownloadOptions& options) {
  core::HttpRequest request;
  request.url = url;
  request.timeout = std::chrono::seconds(options.timeout_secs);
  request.decode_content = false;  // the announced length is that of the bytes on the wire
  if (options.progress)
    request.progress = [&](std::uint64_t received, std::int64_t total) {
      options.progress(received, total);
      return true;
    };
  auto response = core::perform_http(std::move(request), options.allowed);
  if (!response) {
    const core::HttpFailure& f = response.error();
    // A body cut off in transit arrives as a failed exchange and gets the same wording as the
    // length check below: 400 of 1000 announced bytes gives "文件不完整: 预期 1000 字节, 实际下载 400 字节".
    if (f.kind == core::HttpFailureKind::Body && f.short_body && f.announced)
      return std::unexpected(AttemptFailure{"文件不完整: 预期 " + size_text(*f.announced) + " 字节, 实际下载 " +
                                            size_text(f.received) + " 字节"});
    if (f.kind == core::HttpFailureKind::Body) return std::unexpected(AttemptFailure{"读取失败: " + f.text});
    return std::unexpected(AttemptFailure{"下载失败: " + f.text, true});
  }
  if (response->status < 200 || response->status > 299) {
    const auto reason = core::reason_phrase(response->status);
    return std::unexpected(AttemptFailure{"服务器返回错误: " + std::to_string(response->status) + " " +
                                              (reason.empty() ? std::string("Unknown") : std::string(reason)),
                                          false, true});
  }
  // Comes before the length check, so an empty body that was announced as 0 bytes is refused too.
  if (response->body.empty()) return std::unexpected(AttemptFailure{"下载的文件为空"});
  // Without an announced length there is nothing to compare, and any non-empty body is accepted.
  if (response->announced_length && *response->announced_length != response->body.size())
    return std::unexpected(AttemptFailure{"文件不完整: 预期 " + size_text(*response->announced_length) + " 字节, 实际下载 " +
                                          size_text(response->body.size()) + " 字节"});
  return std::move(response->body);
}

}  // namespace

core::Task<core::Result<std::string>> download_file(std::string url, DownloadOptions options) {
  std::string last_error;
  // With three attempts there are two pauses, after the first and the second. With zero or fewer
  // the loop does not run and the failure text is empty.
  for (int n = 1; n <= options.attempts; ++n) {
    // The references stay valid because url and options live in this coroutine's frame, which
    // waits for the work to finish.
    auto work = [&url, &options] { return attempt(url, options); };
    auto result = co_await core::blocking(std::move(work));
    if (result) co_return std::move(*result);
    last_error = result.error().text;
    const bool last = n == options.attempts;
    if (result.error().bad_status || (result.error().no_answer && !last))
      log()->warn("download_file: attempt {} failed: {}", n, last_error);
    if (last) break;
    // An asynchronous timer suspends the coroutine for the pause instead of blocking its thread.
    boost::asio::steady_timer pause(co_await boost::asio::this_coro::executor, options.pause);
    co_await pause.async_wait(boost::asio::use_awaitable);
  }
  co_return core::fail(last_error);
}

}  // namespace gateway
