/*
 * Checks how the shell reacts to tray menu clicks, tray set-up and window close requests, using a
 * fake app whose journal records window calls and exits in order. The journal is compared as a
 * whole, so an extra, missing or reordered call fails a test. The set-up tests hand their own tray
 * builder to make_setup_hook and look at the options it receives or at what follows when it
 * throws. TrayPresence links the two halves: the hook notes there whether a tray was built, and
 * the close handler can ask it whether to hide or to minimise.
 */
#include <gtest/gtest.h>

#include "fake_app.h"
#include "shell/close_handler.h"
#include "shell/tray_menu.h"

namespace {

using shell_test::FakeApp;
using Steps = std::vector<std::string>;
const Steps kBroughtBack{"main.show", "main.unminimize", "main.set_focus"};

TEST(TrayMenu, EntriesAndTheirActions) {
  struct Case {
    const char* id;
    Steps expected;
  };
  // An id that is neither show nor quit must leave the journal empty instead of falling through to
  // one of the two actions.
  for (const auto& c : {Case{"show", kBroughtBack}, Case{"quit", {"exit 0"}}, Case{"other", {}}, Case{"", {}}}) {
    FakeApp app;
    app.open_main();
    shell::on_tray_menu(app, c.id);
    EXPECT_EQ(app.journal.entries(), c.expected) << c.id;
  }
}

TEST(TrayMenu, EachStepOfBringingBackIsTriedEvenWhenOneFails) {
  for (const char* failing : {"show", "unminimize", "set_focus"}) {
    FakeApp app;
    app.open_main();
    // The fake journals a call even when it fails, so with "show" failing all three steps are
    // still listed; one try block around them all would stop after main.show.
    app.main->failing = {failing};
    EXPECT_NO_THROW(shell::bring_main_back(app));
    EXPECT_EQ(app.journal.entries(), kBroughtBack) << failing;
  }
}

TEST(TrayMenu, NothingHappensWithoutWindowMain) {
  // Without open_main there is no main window, and both entry points must return quietly.
  FakeApp app;
  shell::bring_main_back(app);
  shell::on_tray_menu(app, "show");
  EXPECT_TRUE(app.journal.entries().empty());
}

struct FakeTray : host::Tray {
  explicit FakeTray(std::string id) : id_(std::move(id)) {}
  const std::string& id() const override { return id_; }
  std::string id_;
};

// 32 x 32 pixels at 4 bytes each (RGBA) make the 4096 bytes.
host::Icon icon32() { return host::Icon{32, 32, std::vector<std::uint8_t>(4096, 0x7f)}; }

TEST(TraySetup, BuildsTheTrayFromTheDefaultWindowIcon) {
  FakeApp app;
  app.context_.default_window_icon = icon32();
  std::optional<host::TrayOptions> seen;
  auto hook = shell::make_setup_hook(
      [&](host::AppHandle&, host::TrayOptions o) {
        seen = std::move(o);
        // The options have already been moved away, so the id has to come from seen, not from o.
        return std::make_unique<FakeTray>(seen->id);
      },
      nullptr);
  hook(app);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->id, "main-tray");
  EXPECT_EQ(seen->tooltip, "汐朵");
  EXPECT_EQ(seen->icon.rgba, icon32().rgba);
  ASSERT_EQ(seen->menu.size(), 2u);
  EXPECT_EQ(seen->menu[0].id, "show");
  EXPECT_EQ(seen->menu[0].text, "显示主窗口");
  EXPECT_EQ(seen->menu[1].id, "quit");
  EXPECT_EQ(seen->menu[1].text, "退出");
  EXPECT_TRUE(seen->menu[0].enabled && seen->menu[1].enabled);
  ASSERT_TRUE(seen->on_menu);

  // The handler handed to the tray is the menu handler.
  app.open_main();
  // The window was opened after the hook ran, so the handler has to look it up when an entry is
  // clicked.
  seen->on_menu(app, "show");
  seen->on_menu(app, "quit");
  EXPECT_EQ(app.journal.entries(), (Steps{"main.show", "main.unminimize", "main.set_focus", "exit 0"}));
}

TEST(TraySetup, MissingIconStopsStartUpNamingIt) {
  FakeApp app;
  bool built = false;
  auto hook = shell::make_setup_hook([&](host::AppHandle&, host::TrayOptions) -> std::unique_ptr<host::Tray> {
    built = true;
    return nullptr;
  }, nullptr);
  try {
    hook(app);
    FAIL() << "the hook went on without an icon";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("default_window_icon"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(built);
}

TEST(TraySetup, NoIndicatorOnTheDesktopMeansNoTrayButOtherFailuresStopStartUp) {
  FakeApp app;
  app.context_.default_window_icon = icon32();
  // The hook absorbs TrayUnavailable, so the app starts without a tray, but it passes a plain
  // runtime_error from the builder on to its caller.
  auto unavailable = shell::make_setup_hook([](host::AppHandle&, host::TrayOptions) -> std::unique_ptr<host::Tray> {
    throw host::TrayUnavailable("no indicator library");
  }, nullptr);
  EXPECT_NO_THROW(unavailable(app));
  auto broken = shell::make_setup_hook([](host::AppHandle&, host::TrayOptions) -> std::unique_ptr<host::Tray> {
    throw std::runtime_error("menu could not be built");
  }, nullptr);
  EXPECT_THROW(broken(app), std::runtime_error);
}

TEST(CloseHandler, CloseRequestHidesToAShownTrayElseMinimises) {
  struct Case {
    host::WindowEventKind kind;
    bool tray_shown;
    std::vector<std::string> failing;
    Steps expected;
    bool prevented;
  };
  using K = host::WindowEventKind;
  // A close request is prevented even when hiding or minimising fails, and a failed hide is not
  // followed by a minimise: the journal then holds main.hide alone. The other kinds listed here
  // touch neither the window nor prevent_close.
  for (const auto& c : {Case{K::CloseRequested, true, {}, {"main.hide"}, true},
                        Case{K::CloseRequested, true, {"hide"}, {"main.hide"}, true},
                        Case{K::CloseRequested, false, {}, {"main.minimize"}, true},
                        Case{K::CloseRequested, false, {"minimize"}, {"main.minimize"}, true},
                        Case{K::Focused, true, {}, {}, false}, Case{K::Resized, false, {}, {}, false},
                        Case{K::Destroyed, true, {}, {}, false}}) {
    FakeApp app;
    app.open_main();
    app.main->failing = c.failing;
    host::WindowEvent event{c.kind};
    shell::on_window_event(*app.main, event, c.tray_shown);
    EXPECT_EQ(app.journal.entries(), c.expected);
    EXPECT_EQ(event.prevent_close, c.prevented);
  }
}

TEST(CloseHandler, AsksAtEachCloseWhetherTheTrayIsShown) {
  FakeApp app;
  app.open_main();
  bool host_present = false;
  auto presence = std::make_shared<shell::TrayPresence>();
  presence->host_present = [&] { return host_present; };
  // shown() needs both a present host and a built tray. The handler asks at each close, so
  // flipping host_present, which is captured by reference, changes the next outcome: present but
  // not built minimises, built but not present minimises, both together hide.
  auto handler = shell::make_close_handler([presence] { return presence->shown(); });
  const auto close = [&] {
    host::WindowEvent event{host::WindowEventKind::CloseRequested};
    handler(*app.main, event);
    EXPECT_TRUE(event.prevent_close);
  };

  host_present = true;
  close();  // a tray host, but no tray of ours was built
  presence->built = true;
  host_present = false;
  close();  // our tray, but nobody shows it
  host_present = true;
  close();
  EXPECT_EQ(app.journal.entries(), (Steps{"main.minimize", "main.minimize", "main.hide"}));
}

TEST(TraySetup, TellsThePresenceWhetherTheTrayWasBuilt) {
  for (bool available : {true, false}) {
    FakeApp app;
    app.context_.default_window_icon = icon32();
    auto presence = std::make_shared<shell::TrayPresence>();
    // With a host that is present throughout, shown() depends on the built flag alone, which must
    // stay false when the builder throws.
    presence->host_present = [] { return true; };
    auto hook = shell::make_setup_hook(
        [&](host::AppHandle&, host::TrayOptions o) -> std::unique_ptr<host::Tray> {
          if (!available) throw host::TrayUnavailable("no indicator library");
          return std::make_unique<FakeTray>(o.id);
        },
        nullptr, presence);
    hook(app);
    EXPECT_EQ(presence->shown(), available);
  }
}

}  // namespace
