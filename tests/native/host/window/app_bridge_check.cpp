// Runs the framework for real (window, web view, app scheme, bridge, events) with a page whose
// script exercises the bridge and reports what it saw through an application command.
// Needs a display: run it through run_sandboxed.sh.
#include <glib.h>
#include <gtest/gtest.h>

#include <thread>

#include "host/app.h"
#include "host/tray.h"
#include "packed_page.h"

namespace host {
namespace {

// settle() turns each promise into {ok: value} or {err: reason}, so a refusal becomes data and the
// script goes on. The order matters: the title is read after it was set, and the window is asked
// to close midway, so everything after that, including the report, needs the window to survive.
// The listener is registered and one timer turn passes before emit_ping, since an event sent
// earlier would be missed and `await got` would never finish. An exception is reported as
// `crashed`, so that it fails a check instead of running into the timeout.
constexpr const char* kPage = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>check</title></head>
<body><div id="bar" data-drag-region>bar</div>
<script>
(async () => {
  const t = window.__CHECK__;
  const out = {};
  const settle = (p) => p.then((v) => ({ ok: v }), (e) => ({ err: e }));
  out.config = t ? t.config : null;
  out.frozen = Object.isFrozen(t);
  out.add = await settle(t.invoke('add', { n: 41 }));
  out.unknown = await settle(t.invoke('nope', {}));
  out.missing = await settle(t.invoke('add', {}));
  out.failing = await settle(t.invoke('fails'));
  out.asyncAdd = await settle(t.invoke('async_add', { n: 1 }));
  out.setTitle = await settle(t.op('window.set_title', { title: 'renamed' }));
  out.title = await settle(t.op('window.title'));
  out.maximize = await settle(t.op('window.maximize'));
  out.unsupported = await settle(t.op('window.center'));
  out.version = await settle(t.op('app.version'));
  out.close = await settle(t.op('window.close'));
  out.httpRefused = await settle(t.op('http.fetch', { url: 'https://elsewhere.example/x' }));
  out.openerRefused = await settle(t.op('opener.open_url', { url: 'chrome://extensions' }));
  const got = new Promise((resolve) => {
    t.listen('ping', (e) => resolve(e.payload));
  });
  await new Promise((r) => setTimeout(r, 0));
  await t.invoke('emit_ping', {});
  out.event = await got;
  out.fallbackPage = await fetch('bridgecheck://localhost/some/route').then((r) => r.text()).then((s) => s.includes('data-drag-region'));
  out.asset = await fetch('bridgecheck://localhost/data.json').then((r) => r.json());
  await t.invoke('report', { results: out });
})().catch((e) => window.__CHECK__.invoke('report', { results: { crashed: String(e) } }));
</script></body></html>)HTML";

TEST(AppBridge, PageCallsCommandsOperationsAndEvents) {
  const std::string page = kPage, data = R"({"hello":"汐朵"})";
  // The asset table below keeps raw pointers into these buffers, so they must live until run()
  // returns.
  const auto page_packed = pack(page), data_packed = pack(data);

  AppContext ctx;
  ctx.identity = {"bridgecheck", "1.4.2", "com.example.bridgecheck"};
  // Names of the check's own: the framework takes whatever the application gives.
  ctx.page = {"bridgecheck", "bridgecheck", "__CHECK__", {"main"}};
  WindowOptions w;
  w.label = "main";
  w.title = "bridgecheck";
  w.width = 640;
  w.height = 400;
  w.decorations = false;
  ctx.windows.push_back(w);
  // Packed bytes, packed size, then the size after unpacking.
  ctx.assets["/index.html"] = {page_packed.data(), page_packed.size(), page.size()};
  ctx.assets["/data.json"] = {data_packed.data(), data_packed.size(), data.size()};
  // Four bytes per pixel: 2 x 2 x 4 = 16.
  ctx.default_window_icon = Icon{2, 2, std::vector<std::uint8_t>(16, 200)};
  // window.maximize is left out on purpose and window.center is granted though the framework
  // cannot do it, which gives two different errors. http.fetch and opener.open_url are granted
  // without any scope, so the call gets past the grant and the address is still refused.
  for (const char* op : {"window.set_title", "window.title", "window.center", "app.version", "event.listen",
                         "event.unlisten", "http.fetch", "opener.open_url", "window.close"})
    ctx.grants.allowed[op] = {CommandGrant{{"main"}, {}, Origin::Local, "", std::nullopt}};

  core::Json results;
  core::CommandTable table;
  // The declared argument is checked before the handler runs, so the dereference is fine; the call
  // without n gets its error from the table. 41 comes back as 42.
  table.sync("add", {core::required("n", core::ArgType::UInt64)},
             [](const core::Invocation& inv) -> core::Json { return *inv.args.opt_u64("n") + 1; });
  // The text of a CommandError reaches the page unchanged as the rejection reason.
  table.sync("fails", {}, [](const core::Invocation&) -> core::Json { throw core::CommandError("写入失败: 只读"); });
  table.async("async_add", {core::required("n", core::ArgType::UInt64)}, [](core::Invocation inv) -> core::Task<core::Json> {
    // n is captured by value, so the blocking work does not reach back into the invocation.
    co_return co_await core::blocking([n = *inv.args.opt_u64("n")] { return n + 1; });
  });
  table.async("emit_ping", {}, [](core::Invocation inv) -> core::Task<core::Json> {
    inv.app->emit("ping", {{"n", 7}});
    co_return nullptr;
  });
  // These locals are filled in by reference while the loop runs and read after run() has returned.
  bool window_kept = false;
  AppHandle::EventSink late_sink;
  table.sync("report", {core::required("results", core::ArgType::Value)}, [&](const core::Invocation& inv) -> core::Json {
    results = inv.args.value("results");
    // The page reports after asking for the close, so a window found here shows that the close was
    // prevented.
    window_kept = app_of(inv)->window("main") != nullptr;
    late_sink = inv.app->event_sink();  // used again after the application has ended
    // Ends the main loop; 0 becomes the result of run().
    inv.app->exit(0);
    return nullptr;
  });

  std::vector<WindowEventKind> seen;
  Builder builder;
  builder.commands(std::move(table))
      .page_values({{"cloudBaseUrl", "http://127.0.0.1:18800"}})
      .on_window_event([&seen](Window& w, WindowEvent& e) {
        seen.push_back(e.kind);
        // Hiding instead of closing keeps the page alive to finish its script.
        if (e.kind == WindowEventKind::CloseRequested) {
          w.hide();
          e.prevent_close = true;
        }
      })
      .setup([](AppHandle& app) {
        // Windows from the context already exist when setup runs.
        ASSERT_NE(app.window("main"), nullptr);
        // Without an indicator host there may be no tray; that is never a crash.
        TrayOptions tray;
        tray.id = "check-tray";
        tray.icon = *app.context().default_window_icon;
        tray.tooltip = "check";
        tray.menu = {{"show", "显示主窗口"}, {"quit", "退出"}};
        try {
          // The application takes shared ownership; otherwise the tray would be destroyed at the
          // end of this statement.
          app.keep_alive(std::shared_ptr<Tray>(build_tray(app, std::move(tray))));
        } catch (const TrayUnavailable&) {
        }
        // A page that never reports must not hang the run.
        g_timeout_add_seconds(60, [](gpointer a) -> gboolean {
          // A code other than 0 makes the assertion on run() fail after 60 seconds.
          static_cast<AppHandle*>(a)->exit(3);
          return G_SOURCE_REMOVE;
        }, &app);
      });
  ASSERT_EQ(builder.run(std::move(ctx)), 0) << "page did not report";

  // A task that outlives the application (the gateway connection at quit) may still emit, from
  // any thread: the event is dropped on the main loop, where the application no longer exists.
  ASSERT_TRUE(late_sink);
  // Joined at once, so the event is already queued when the loop below drains it.
  std::thread([&late_sink] { late_sink("gateway:disconnected", nullptr); }).join();
  // FALSE keeps each pass from blocking; the loop ends when nothing is left to dispatch.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }

  EXPECT_EQ(results.value("crashed", ""), "");
  // The page's configuration holds the given values plus the platform, which the framework adds.
  EXPECT_EQ(results["config"], core::Json::parse(R"({"cloudBaseUrl":"http://127.0.0.1:18800","platform":"linux"})"));
  EXPECT_EQ(results["frozen"], true);
  EXPECT_EQ(results["add"], core::Json::parse(R"({"ok":42})"));
  EXPECT_EQ(results["unknown"], core::Json::parse(R"({"err":"Command nope not found"})"));
  EXPECT_EQ(results["missing"], core::Json::parse(R"({"err":"command add missing required key n"})"));
  EXPECT_EQ(results["failing"], core::Json::parse(R"({"err":"写入失败: 只读"})"));
  EXPECT_EQ(results["asyncAdd"], core::Json::parse(R"({"ok":2})"));
  EXPECT_EQ(results["setTitle"], core::Json::parse(R"({"ok":null})"));
  EXPECT_EQ(results["title"], core::Json::parse(R"({"ok":"renamed"})"));
  // Refused by the grants, whereas the next one passes them and fails for lack of support.
  EXPECT_EQ(results["maximize"], core::Json::parse(R"({"err":"window.maximize not allowed"})"));
  EXPECT_EQ(results["unsupported"], core::Json::parse(R"({"err":"window.center not supported"})"));
  EXPECT_EQ(results["version"], core::Json::parse(R"({"ok":"1.4.2"})"));
  EXPECT_EQ(results["close"], core::Json::parse(R"({"ok":null})"));
  EXPECT_TRUE(window_kept);
  EXPECT_NE(std::find(seen.begin(), seen.end(), WindowEventKind::CloseRequested), seen.end());
  // Only the refusal is checked, not its wording.
  EXPECT_TRUE(results["httpRefused"].contains("err"));
  EXPECT_TRUE(results["openerRefused"].contains("err"));
  EXPECT_EQ(results["event"], core::Json::parse(R"({"n":7})"));
  // A route that is no asset gets the index page, so client-side routes can be loaded directly.
  EXPECT_EQ(results["fallbackPage"], true);
  EXPECT_EQ(results["asset"], core::Json::parse(R"({"hello":"汐朵"})"));
}

}  // namespace
}  // namespace host
