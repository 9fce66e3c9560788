#pragma once
// The GTK window of one label with its web view: window calls, the last pointer press (for
// moving the window from a drag region), the page's event subscriptions and close handling.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <set>
#include <string>

#include "core/glib_handles.h"
#include "host/app.h"
#include "host/event_queue.h"

namespace host {

class AppImpl;

class AppWindow final : public Window {
 public:
  AppWindow(AppImpl& app, const WindowOptions& config, WebKitWebContext* web_context, bool automation);
  ~AppWindow() override;
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  const std::string& label() const override { return label_; }
  void show() override;
  void hide() override;
  void unminimize() override;
  void minimize() override;
  void toggle_maximize() override;
  void set_focus() override;
  void set_title(const std::string& title) override;
  bool is_visible() const override;
  void request_close() override;
  void release_page_memory(std::function<void(bool)> done) override;

  // Moves the window with the pointer while the button of the last press on the page is held;
  // false when no press is held.
  bool start_dragging();
  bool is_maximized() const;
  bool is_minimized() const;
  bool is_focused() const;
  bool is_decorated() const;
  std::string title() const;
  core::Json inner_size() const;
  core::Json outer_position() const;
  int scale_factor() const;

  WebKitWebView* view() const { return view_.get(); }
  // The address of the page shown now ("" before the first load).
  std::string page_url() const;

  // Event names the current page listens to.
  void listen(const std::string& event) { listened_.insert(event); }
  void unlisten(const std::string& event) { listened_.erase(event); }
  // The events of `batch` this page listens to, in one call into the page.
  void deliver(const std::vector<QueuedEvent>& batch);

 private:
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean on_button_release(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
  static gboolean on_focus(GtkWidget*, GdkEventFocus* event, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);

  // Runs the window-event handler; answers whether the window may close.
  bool close_allowed();
  void fire(WindowEventKind kind);

  struct Press {
    bool held = false;
    guint button = 0;
    gint x_root = 0, y_root = 0;
    guint32 time = 0;
  };

  AppImpl& app_;
  std::string label_;
  // Declared in the reverse order of their release: the window goes first.
  core::GRef<WebKitUserContentManager> content_;
  core::GRef<WebKitWebView> view_;
  core::GRef<GtkWidget> window_;
  Press press_;
  GdkWindowState state_ = GdkWindowState(0);
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  std::set<std::string> listened_;
  bool destroying_ = false;
};

}  // namespace host
