// Gateway call round trip through the shared client (gateway_rpc_wait) against an in-process
// gateway that answers every request at once, beside the same exchange on a bare WebSocket.
#include <benchmark/benchmark.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/beast/core/flat_buffer.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "connect_support.h"
#include "gateway/connection/frames.h"
#include "gateway/connection/rpc.h"
#include "gateway/log.h"

namespace gc = gateway::connection;
using namespace connection_test;

namespace {

void answer_everything(Peer& peer) {
  if (!accept_handshake(peer)) return;
  while (auto req = peer.read_json()) {
    if (req->is_object() && req->contains("id"))
      peer.send_json({{"type", "res"}, {"id", (*req)["id"]}, {"ok", true}, {"payload", {{"pong", true}}}});
    else
      peer.send_text(req->dump());
  }
}


// What the page gets: the app's emitter copies each event's name and payload into the closure it
// hands to the main loop; this one makes the same copies and drops them, so that the client's cost
// is measured without a record that grows with every frame (the tests' EventLog keeps them all).
std::shared_ptr<std::atomic<std::uint64_t>> page_events = std::make_shared<std::atomic<std::uint64_t>>(0);

gc::Emitter page_emitter() {
  return [count = page_events](const std::string& event, const core::Json& payload) {
    auto copy = std::make_pair(event, payload);
    benchmark::DoNotOptimize(copy);
    count->fetch_add(1, std::memory_order_relaxed);
  };
}

std::string connect_client(const std::shared_ptr<gc::GatewayClient>& client, const std::string& url,
                           unsigned short port) {
  gc::ConnectArgs args;
  args.url = url;
  args.startup_wait_secs = 0;
  const auto hooks = test_hooks(port);
  return error_of(run<std::string>([=] { return gc::connect_gateway(client, args, page_emitter(), hooks); }));
}

core::Task<void> one_call(std::shared_ptr<gc::GatewayClient> client, std::string method) {
  co_await gc::gateway_rpc_wait(client, method, core::Json::object(), 10);
}

core::Task<double> sequential_calls(std::shared_ptr<gc::GatewayClient> client, int calls,
                                    std::string method = "ping") {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) co_await gc::gateway_rpc_wait(client, method, core::Json::object(), 10);
  co_return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_GatewayRpcWait(benchmark::State& state) {
  TestGateway gw(answer_everything);
  auto client = new_client();
  if (connect_client(client, gw.url(), gw.port()) != "<no error>") {
    state.SkipWithError("connect failed");
    return;
  }
  constexpr int kBatch = 64;
  for (auto _ : state) {
    auto batch = boost::asio::co_spawn(core::Runtime::get().io(), sequential_calls(client, kBatch),
                                       boost::asio::use_future);
    state.SetIterationTime(batch.get());
  }
  // Calls per second of measured time; the round trip is its inverse.
  state.counters["calls"] = benchmark::Counter(double(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
  gc::disconnect_gateway(*client);
}
BENCHMARK(BM_GatewayRpcWait)->UseManualTime();

// 100 calls in flight at once: pipelined throughput.
void pipelined_calls(benchmark::State& state, const std::string& url, unsigned short port, const std::string& method) {
  auto client = new_client();
  if (connect_client(client, url, port) != "<no error>") return state.SkipWithError("connect failed");
  constexpr int kInFlight = 100;
  for (auto _ : state) {
    std::vector<std::future<void>> all;
    for (int i = 0; i < kInFlight; ++i)
      all.push_back(boost::asio::co_spawn(core::Runtime::get().io(), one_call(client, method), boost::asio::use_future));
    for (auto& f : all) f.get();
  }
  state.SetItemsProcessed(state.iterations() * kInFlight);
  gc::disconnect_gateway(*client);
}

void BM_GatewayRpcWaitPipelined(benchmark::State& state) {
  TestGateway gw(answer_everything);
  pipelined_calls(state, gw.url(), gw.port(), "ping");
}
BENCHMARK(BM_GatewayRpcWaitPipelined)->UseRealTime();

// Baseline: the same request and answer sizes on a bare synchronous WebSocket.
void BM_RawWebSocketEcho(benchmark::State& state) {
  TestGateway gw([](Peer& peer) {
    while (auto text = peer.read()) peer.send_text(*text);
  });
  boost::asio::io_context io;
  boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws(io);
  ws.next_layer().connect({boost::asio::ip::make_address("127.0.0.1"), gw.port()});
  ws.next_layer().set_option(boost::asio::ip::tcp::no_delay(true));
  ws.handshake("127.0.0.1", "/");
  const std::string frame =
      gc::frame_text(gc::request_frame(gc::new_request_id(), "ping", core::Json::object()));
  boost::beast::flat_buffer buffer;
  for (auto _ : state) {
    ws.text(true);
    ws.write(boost::asio::buffer(frame));
    ws.read(buffer);
    buffer.consume(buffer.size());
  }
  ws.close(boost::beast::websocket::close_code::normal);
}
BENCHMARK(BM_RawWebSocketEcho)->UseRealTime();

// --- the same calls against the stand-in gateway program ------------------------------------------

// The stand-in gateway (Node) on a free loopback port, as a child of this benchmark; ended (only
// it) at the end. Absent when the runtime directory is not built.
class Standin {
 public:
  Standin() {
    const char* script = std::getenv("GATEWAY_STANDIN");
    if (!script || !std::filesystem::exists(script)) return;
    {  // a free port: bind to 0, read it, let it go
      boost::asio::io_context io;
      boost::asio::ip::tcp::acceptor a(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
      port_ = a.local_endpoint().port();
    }
    char tmpl[] = "/tmp/gateway-bench-XXXXXX";
    home_ = mkdtemp(tmpl);
    pid_ = fork();
    if (pid_ == 0) {
      setenv("OPENCLAW_HOME", home_.c_str(), 1);
      setenv("HOME", home_.c_str(), 1);
      const std::string port = std::to_string(port_);
      int null_fd = open("/dev/null", O_WRONLY);
      dup2(null_fd, 1);
      execlp("node", "node", script, "gateway", "--allow-unconfigured", "--port", port.c_str(),
             static_cast<char*>(nullptr));
      _exit(127);
    }
    // Ready when the port accepts.
    for (int i = 0; i < 200; ++i) {
      boost::asio::io_context io;
      boost::asio::ip::tcp::socket sock(io);
      boost::system::error_code ec;
      sock.connect({boost::asio::ip::make_address("127.0.0.1"), port_}, ec);
      if (!ec) return;
      usleep(50'000);
    }
  }
  ~Standin() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    if (!home_.empty()) std::filesystem::remove_all(home_);
  }
  bool running() const { return pid_ > 0; }
  unsigned short port() const { return port_; }
  std::string url() const { return "ws://127.0.0.1:" + std::to_string(port_); }

 private:
  pid_t pid_ = -1;
  unsigned short port_ = 0;
  std::string home_;
};

void BM_StandinRpcWaitPipelined(benchmark::State& state) {
  Standin standin;
  if (!standin.running()) return state.SkipWithError("GATEWAY_STANDIN not set or not built");
  pipelined_calls(state, standin.url(), standin.port(), "health");
}
BENCHMARK(BM_StandinRpcWaitPipelined)->UseRealTime();

// A bare synchronous WebSocket to the stand-in doing the same handshake as the client, then the same
// request and answer, with nothing else around it.
class BareClient {
 public:
  explicit BareClient(unsigned short port) : ws_(io_) {
    ws_.next_layer().connect({boost::asio::ip::make_address("127.0.0.1"), port});
    ws_.next_layer().set_option(boost::asio::ip::tcp::no_delay(true));
    ws_.handshake("127.0.0.1", "/");
    ws_.read(buffer_);  // the challenge
    buffer_.consume(buffer_.size());
    ws_.text(true);
    ws_.write(boost::asio::buffer(gc::frame_text(
        gc::request_frame(gc::new_request_id(), "connect", gc::connect_params("", "zh-CN")))));
    ws_.read(buffer_);  // the hello
    buffer_.consume(buffer_.size());
  }
  ~BareClient() { ws_.close(boost::beast::websocket::close_code::normal); }

  void request() {
    ws_.write(boost::asio::buffer(frame_));
    ws_.read(buffer_);
    buffer_.consume(buffer_.size());
  }

 private:
  boost::asio::io_context io_;
  boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_;
  boost::beast::flat_buffer buffer_;
  const std::string frame_ = gc::frame_text(gc::request_frame(gc::new_request_id(), "health", core::Json::object()));
};

double median_of(std::vector<double> xs) {
  if (xs.empty()) return 0;
  std::sort(xs.begin(), xs.end());
  const size_t m = xs.size() / 2;
  return xs.size() % 2 ? xs[m] : (xs[m - 1] + xs[m]) / 2;
}

// The client and the bare WebSocket against the same stand-in, interleaved: each iteration runs one
// batch of each, in an order drawn at random, so that whatever the machine does meanwhile falls on
// both alike. Counters: the median per-call time of each (us) over the iterations.
void BM_StandinInterleaved(benchmark::State& state) {
  Standin standin;
  if (!standin.running()) return state.SkipWithError("GATEWAY_STANDIN not set or not built");
  auto client = new_client();
  if (connect_client(client, standin.url(), standin.port()) != "<no error>")
    return state.SkipWithError("connect failed");
  BareClient bare(standin.port());

  constexpr int kBatch = 64;
  auto bare_batch = [&] {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBatch; ++i) bare.request();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  auto client_batch = [&] {
    return boost::asio::co_spawn(core::Runtime::get().io(), sequential_calls(client, kBatch, "health"),
                                 boost::asio::use_future)
        .get();
  };
  std::mt19937 coin{std::random_device{}()};
  std::vector<double> ours;
  std::vector<double> theirs;
  for (auto _ : state) {
    double a = 0;
    double b = 0;
    if (coin() & 1) {
      a = client_batch();
      b = bare_batch();
    } else {
      b = bare_batch();
      a = client_batch();
    }
    ours.push_back(a * 1e6 / kBatch);
    theirs.push_back(b * 1e6 / kBatch);
    state.SetIterationTime(a + b);
  }
  state.counters["client_us"] = median_of(ours);
  state.counters["bare_us"] = median_of(theirs);
  gc::disconnect_gateway(*client);
}
BENCHMARK(BM_StandinInterleaved)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  gateway::log()->set_level(spdlog::level::warn);  // one info line per call would dominate
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
