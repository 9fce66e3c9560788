// Runs the framework for real with the app's web-process extension (src/page_extension) and the
// shell's command `release_page_memory`: a page fills its heap, lets objects that lived through
// earlier collections go, asks for the collection and reports what became of them. Needs a
// display: run it through run_sandboxed.sh. The extension folder comes from the build
// (PAGE_EXTENSIONS_DIR); the second case runs the app without one.
#include <glib.h>
#include <gtest/gtest.h>

#include "host/app.h"
#include "packed_page.h"
#include "shell/window_commands.h"

namespace host {
namespace {

// Objects that survive a few collections while held (promoted to the old generation), then
// dropped: only a full collection takes them. The page's own state must come through untouched.
constexpr const char* kPage = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>memory</title></head><body><div id="kept">kept</div>
<script>
(async () => {
  const t = window.__CHECK__;
  const kept = { list: Array.from({ length: 500 }, (_, i) => ({ i, text: 'message ' + i })) };
  let old = Array.from({ length: 2000 }, (_, i) => ({ i, payload: new Array(64).fill(i) }));
  const weak = old.map((o) => new WeakRef(o));
  let churn = 0;
  for (let round = 0; round < 40; round++) {
    const garbage = Array.from({ length: 20000 }, (_, i) => ({ round, i, s: 'x' + i }));
    churn += garbage.length;
  }
  old = null;
  // A new task: WeakRef targets read in this one are kept until it ends.
  await new Promise((r) => setTimeout(r, 0));
  const alive = () => weak.filter((w) => w.deref() !== undefined).length;
  const before = alive();
  let released;
  try {
    released = await t.invoke('release_page_memory');
  } catch (e) {
    released = 'error: ' + e;
  }
  await new Promise((r) => setTimeout(r, 0));
  const after = alive();
  const state = kept.list.length === 500 && kept.list[499].text === 'message 499' &&
    document.getElementById('kept').textContent === 'kept';
  await t.invoke('report', { results: { released, before, after, total: weak.length, state, churn } });
})().catch((e) => window.__CHECK__.invoke('report', { results: { crashed: String(e) } }));
</script></body></html>)HTML";

core::Json run_page(const std::string& extensions_dir) {
  const std::string page = kPage;
  const auto packed = pack(page);
  AppContext ctx;
  ctx.identity = {"memorycheck", "1.0.0", "com.example.memorycheck"};
  ctx.page = {"memorycheck", "memorycheck", "__CHECK__", {"main"}};
  WindowOptions w;
  w.label = "main";
  w.title = "memorycheck";
  w.width = 320;
  w.height = 200;
  ctx.windows.push_back(w);
  ctx.assets["/index.html"] = {packed.data(), packed.size(), page.size()};

  core::Json results;
  core::CommandTable table;
  table.async("release_page_memory", {}, shell::release_page_memory);
  table.sync("report", {core::required("results", core::ArgType::Value)}, [&](const core::Invocation& inv) -> core::Json {
    results = inv.args.value("results");
    inv.app->exit(0);
    return nullptr;
  });
  RunOptions options;
  options.web_extensions_directory = extensions_dir;
  Builder builder;
  builder.commands(std::move(table)).options(options).setup([](AppHandle& app) {
    // A page that never reports must not hang the run.
    g_timeout_add_seconds(60, [](gpointer a) -> gboolean {
      static_cast<AppHandle*>(a)->exit(3);
      return G_SOURCE_REMOVE;
    }, &app);
  });
  EXPECT_EQ(builder.run(std::move(ctx)), 0) << "page did not report";
  return results;
}

TEST(PageMemory, TheExtensionCollectsWhatOlderCollectionsKept) {
  const auto r = run_page(PAGE_EXTENSIONS_DIR);
  ASSERT_EQ(r.value("crashed", ""), "");
  EXPECT_EQ(r["released"], true);
  EXPECT_EQ(r["state"], true);
  // Held through the churn: still there before the call.
  EXPECT_GT(r["before"].get<int>(), r["total"].get<int>() / 2) << r.dump();
  // A conservative scan of the stacks may keep a few; a collection of the young objects alone
  // would keep them all.
  EXPECT_LT(r["after"].get<int>(), r["total"].get<int>() / 10) << r.dump();
}

TEST(PageMemory, WithoutTheExtensionTheCallAnswersFalse) {
  const auto r = run_page("");
  ASSERT_EQ(r.value("crashed", ""), "");
  EXPECT_EQ(r["released"], false);
  EXPECT_EQ(r["state"], true);
}

}  // namespace
}  // namespace host
