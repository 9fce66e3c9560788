#include "host/app.h"

#include <glib/gstdio.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "host/app_impl.h"
#include "host/downloads.h"
#include "host/log.h"

namespace host {

// --- Builder -------------------------------------------------------------------------------------

Builder::Builder() = default;
Builder::~Builder() = default;

Builder& Builder::plugin(std::unique_ptr<Plugin> p) {
  plugins_.push_back(std::move(p));
  return *this;
}
Builder& Builder::commands(core::CommandTable table) {
  table_ = std::move(table);
  return *this;
}
Builder& Builder::on_window_event(WindowEventHandler handler) {
  window_handler_ = std::move(handler);
  return *this;
}
Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}
Builder& Builder::options(RunOptions opts) {
  options_ = opts;
  return *this;
}
Builder& Builder::page_values(core::Json values) {
  if (!values.is_object()) throw std::invalid_argument("page values must be a JSON object");
  page_values_ = std::move(values);
  return *this;
}

int Builder::run(AppContext context) {
  AppParts parts{std::move(pending_states_), std::move(plugins_), std::move(table_),
                 std::move(window_handler_), std::move(setup_),   options_,
                 std::move(page_values_)};
  AppImpl app(std::move(context), std::move(parts));
  return app.run();
}

// --- AppImpl -------------------------------------------------------------------------------------

namespace {

// The page binding must name a scheme (lower case, as addresses are compared), a channel and a
// global object; without them no page could be served or call.
void check_page_binding(const PageBinding& page) {
  const bool scheme_ok =
      !page.scheme.empty() && g_ascii_islower(page.scheme.front()) &&
      std::all_of(page.scheme.begin(), page.scheme.end(), [](char c) {
        return g_ascii_islower(c) || g_ascii_isdigit(c) || c == '+' || c == '-' || c == '.';
      });
  if (!scheme_ok) throw std::runtime_error("the application context names no usable page scheme");
  if (page.channel.empty() || page.global.empty())
    throw std::runtime_error("the application context names no script channel or page global");
}

}  // namespace

AppImpl::AppImpl(AppContext context, AppParts parts)
    : context_(std::move(context)), parts_(std::move(parts)) {
  check_page_binding(context_.page);
  event_delivery_ = event_delivery_body(context_.page.global);
  states_ = parts_.states;
  if (!parts_.page_values.contains("platform")) parts_.page_values["platform"] = "linux";
}

AppImpl::~AppImpl() {
  alive_.reset();
  kept_.clear();
  windows_.clear();
}

Window* AppImpl::window(std::string_view label) { return app_window(label); }

AppWindow* AppImpl::app_window(std::string_view label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

void AppImpl::emit(const std::string& event, const core::Json& payload) { event_sink()(event, payload); }

AppHandle::EventSink AppImpl::event_sink() {
  // Holds no reference to this object that is used off the main loop: the application is
  // destroyed on the main loop, where the token is checked before `this` is touched.
  return [this, alive = alive_token(), queue = events_](const std::string& event, const core::Json& payload) {
    if (!queue->push(event, payload)) return;  // a delivery is already on its way
    core::on_main([this, alive, queue] {
      const std::vector<QueuedEvent> batch = queue->take();
      if (alive.expired() || batch.empty()) return;
      for (auto& [_, w] : windows_) w->deliver(batch);
    });
  };
}

void AppImpl::exit(int status) {
  exit_status_ = status;
  exit_requested_ = true;
  core::on_main([this, alive = std::weak_ptr<bool>(alive_)] {
    if (!alive.expired() && loop_) g_main_loop_quit(loop_.get());
  });
}

void AppImpl::restart() {
  // A new copy of our own program file with the same arguments, then leave.
  std::vector<std::string> args;
  gchar* contents = nullptr;
  gsize length = 0;
  if (g_file_get_contents("/proc/self/cmdline", &contents, &length, nullptr)) {
    const core::GText owned(contents);
    for (gsize start = 0, i = 0; i < length; ++i) {
      if (contents[i] != '\0') continue;
      args.emplace_back(contents + start, i - start);
      start = i + 1;
    }
  }
  if (const core::GText exe{g_file_read_link("/proc/self/exe", nullptr)}) {
    // A package upgrade replaces the program file while we run: the link then names the old,
    // removed file with " (deleted)" after it, and the new copy is to start from the path itself.
    static constexpr std::string_view kDeleted = " (deleted)";
    if (std::string_view path(exe.get()); path.ends_with(kDeleted))
      exe.get()[path.size() - kDeleted.size()] = '\0';
    std::vector<char*> argv{exe.get()};
    for (std::size_t i = 1; i < args.size(); ++i) argv.push_back(args[i].data());
    argv.push_back(nullptr);
    core::GErrorOut error;
    if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, error.out()))
      log()->error("restart: cannot start a new copy: {}", error.message());
  }
  exit(0);
}

void AppImpl::window_event(AppWindow& window, WindowEvent& event) {
  if (!parts_.window_handler) return;
  try {
    parts_.window_handler(window, event);
  } catch (const std::exception& e) {
    log()->error("window event handler failed: {}", e.what());
  }
}

void AppImpl::destroy_window_later(const std::string& label) {
  struct Job {
    AppImpl* app;
    std::string label;
  };
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* job = static_cast<Job*>(data);
        auto& windows = job->app->windows_;
        if (auto it = windows.find(job->label); it != windows.end()) {
          std::unique_ptr<AppWindow> w = std::move(it->second);
          windows.erase(it);
          WindowEvent destroyed{WindowEventKind::Destroyed};
          job->app->window_event(*w, destroyed);
          w.reset();
          if (windows.empty()) job->app->exit(0);
        }
        return G_SOURCE_REMOVE;
      },
      new Job{this, label}, [](gpointer data) { delete static_cast<Job*>(data); });
}

void AppImpl::create_web_context() {
  const std::string id =
      context_.identity.identifier.empty() ? context_.identity.product_name : context_.identity.identifier;
  if (id.empty() || id.find('/') != std::string::npos || id == "." || id == "..")
    throw std::runtime_error("the application identifier cannot name a data directory");
  const core::GText data_dir(g_build_filename(g_get_user_data_dir(), id.c_str(), "webview", nullptr));
  const core::GText cache_dir(g_build_filename(g_get_user_cache_dir(), id.c_str(), "webview", nullptr));
  g_mkdir_with_parents(data_dir.get(), 0700);
  g_mkdir_with_parents(cache_dir.get(), 0700);
  const core::GRef<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
      "base-data-directory", data_dir.get(), "base-cache-directory", cache_dir.get(), nullptr));
  web_context_.reset(webkit_web_context_new_with_website_data_manager(data.get()));
  // Before the first web process starts: each one loads the extensions it finds there.
  if (!parts_.options.web_extensions_directory.empty())
    webkit_web_context_set_web_extensions_directory(web_context_.get(),
                                                    parts_.options.web_extensions_directory.c_str());
  register_app_scheme(web_context_.get(), *this);
  connect_downloads(web_context_.get());
  if (parts_.options.automation) enable_automation(web_context_.get(), *this);
}

void AppImpl::create_windows() {
  for (const auto& config : context_.windows) {
    if (windows_.count(config.label)) throw std::runtime_error("two windows labelled " + config.label);
    windows_.emplace(config.label,
                     std::make_unique<AppWindow>(*this, config, web_context_.get(), parts_.options.automation));
  }
}

int AppImpl::run() {
  if (!gtk_init_check(nullptr, nullptr)) throw std::runtime_error("cannot open the display");
  loop_.reset(g_main_loop_new(nullptr, FALSE));

  register_core_operations(operations_, *this);
  for (auto& p : parts_.plugins) p->operations(operations_);
  for (auto& p : parts_.plugins) p->init(*this);

  create_web_context();
  create_windows();
  schedule_setup();

  if (!exit_requested_ && !setup_error_) g_main_loop_run(loop_.get());
  cancel_setup_triggers();
  // Tasks still running may post to the main loop after this; their work finds the token expired.
  // It expires before the windows go: tearing a web view down may run the main context, and an
  // event delivered then would reach a half-destroyed window.
  alive_.reset();
  kept_.clear();
  windows_.clear();
  if (setup_error_) std::rethrow_exception(setup_error_);  // a failing setup hook ends start-up
  return exit_status_;
}

// --- Setup hook ----------------------------------------------------------------------------------
// The page is served from this main loop (its files, the web processes' start-up messages), so the
// hook, which may block for a while (the tray looks up the session bus), runs once the first
// window has finished loading, or when the page takes too long, after a second.

namespace {
constexpr guint kSetupAtLatestMs = 1000;
}  // namespace

void AppImpl::schedule_setup() {
  if (!parts_.setup) return;
  AppWindow* first = context_.windows.empty() ? nullptr : app_window(context_.windows.front().label);
  if (!first) {
    run_setup();
    return;
  }
  setup_view_ = first->view();
  // The window may be closed (and its view finalized) before the hook runs: forget the view then.
  g_object_add_weak_pointer(G_OBJECT(setup_view_), reinterpret_cast<gpointer*>(&setup_view_));
  setup_load_handler_ = g_signal_connect(
      setup_view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
        if (event == WEBKIT_LOAD_FINISHED) static_cast<AppImpl*>(self)->run_setup();
      }),
      this);
  setup_timeout_ = g_timeout_add(
      kSetupAtLatestMs,
      +[](gpointer self) -> gboolean {
        auto* app = static_cast<AppImpl*>(self);
        app->setup_timeout_ = 0;
        app->run_setup();
        return G_SOURCE_REMOVE;
      },
      this);
}

void AppImpl::cancel_setup_triggers() {
  if (setup_view_) {
    if (setup_load_handler_) g_signal_handler_disconnect(setup_view_, setup_load_handler_);
    g_object_remove_weak_pointer(G_OBJECT(setup_view_), reinterpret_cast<gpointer*>(&setup_view_));
    setup_view_ = nullptr;
  }
  setup_load_handler_ = 0;
  if (setup_timeout_) g_source_remove(setup_timeout_);
  setup_timeout_ = 0;
}

void AppImpl::run_setup() {
  if (setup_started_) return;
  setup_started_ = true;
  cancel_setup_triggers();
  try {
    parts_.setup(*this);
  } catch (...) {
    setup_error_ = std::current_exception();
    if (loop_) g_main_loop_quit(loop_.get());
  }
}

}  // namespace host
