/*
 * Builds one GTK window around one web view and translates between GTK signals, page messages and
 * the application's window events. Construction prepares the script and the signal handlers first
 * and starts the load last, so the first page already finds them in place. Signal handlers then
 * record state (last press, window state, geometry) that later calls read, or pass events to
 * AppImpl. Closing asks the window-event handler first and leaves the destruction to AppImpl,
 * which does it later. GTK holds plain pointers to this object, so the destructor cuts the signals
 * before it destroys the widget.
 */
#include "host/app_window.h"

#include "host/app_impl.h"
#include "host/log.h"
#include "host/navigation.h"
#include "host/page_messages.h"
#include "host/page_script.h"

namespace host {
namespace {

// An address that already has the app's scheme is used as it is; anything else is taken as a path
// on the app's origin. Leading slashes are dropped so that exactly one separates the two:
// "index.html" and "//index.html" both give the origin plus "/index.html", and an empty url gives
// the origin plus "/".
std::string start_url(const WindowOptions& config, const std::string& scheme) {
  if (config.url.rfind(scheme + "://", 0) == 0) return config.url;
  std::string path = config.url;
  while (!path.empty() && path.front() == '/') path.erase(0, 1);
  return app_origin(scheme) + "/" + path;
}

// Answers an empty reference unless the data is exactly four bytes (RGBA) per pixel; a 32 by 32
// icon needs 4096 bytes.
core::GRef<GdkPixbuf> icon_pixbuf(const Icon& icon) {
  // The cast comes first so that the whole product is computed as size_t and not as int.
  if (icon.width <= 0 || icon.height <= 0 ||
      icon.rgba.size() != static_cast<std::size_t>(icon.width) * icon.height * 4)
    return {};
  // This pixbuf only points at the icon's bytes and has no free function; the row stride is width
  // * 4, without padding.
  const core::GRef<GdkPixbuf> borrowed(gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                                icon.width, icon.height, icon.width * 4, nullptr,
                                                                nullptr));
  // The copy has its own pixels, so the window's icon does not depend on how long `icon` lives.
  return core::GRef<GdkPixbuf>(gdk_pixbuf_copy(borrowed.get()));
}

}  // namespace

// The order matters: the content manager is made first because the view receives it at
// construction, and the bridge, navigation lock and signals are connected before the load begins.
AppWindow::AppWindow(AppImpl& app, const WindowOptions& config, WebKitWebContext* web_context, bool automation)
    : app_(app), label_(config.label) {
  content_.reset(webkit_user_content_manager_new());
  {
    const PageBinding& page = app.context().page;
    const std::string source = page_script(page, app.page_values(), app.bridge_key());
    const std::string allowed = app_origin(page.scheme) + "/*";
    // The null entry ends the list. The script carries the bridge key, so it is limited to the
    // app's own origin and to top frames, and it runs before the page's own scripts.
    const char* allow_list[] = {allowed.c_str(), nullptr};
    const core::GOwned<WebKitUserScript, webkit_user_script_unref> script(
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr));
    webkit_user_content_manager_add_script(content_.get(), script.get());
  }

  // The context, content manager and automation flag can only be set while the view is
  // constructed. A new widget starts with a floating reference; sinking it makes it this object's
  // own, so the container added to below holds a separate one.
  view_.reset(WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context,
                                                             "user-content-manager", content_.get(),
                                                             "is-controlled-by-automation", automation ? TRUE : FALSE,
                                                             nullptr))));
  WebKitSettings* settings = webkit_web_view_get_settings(view_.get());
  webkit_settings_set_enable_javascript(settings, TRUE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);

  connect_bridge(content_.get(), app, *this);
  connect_navigation_policy(view_.get(), app.context().page.scheme);

  window_.reset(GTK_WIDGET(g_object_ref_sink(gtk_window_new(GTK_WINDOW_TOPLEVEL))));
  gtk_window_set_title(GTK_WINDOW(window_.get()), config.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window_.get()), config.width, config.height);
  gtk_window_set_decorated(GTK_WINDOW(window_.get()), config.decorations);
  gtk_window_set_resizable(GTK_WINDOW(window_.get()), config.resizable);
  if (config.center) gtk_window_set_position(GTK_WINDOW(window_.get()), GTK_WIN_POS_CENTER);
  if (const auto& icon = app.context().default_window_icon) {
    // An unusable icon costs only a warning; the window is created without it.
    if (const auto pixbuf = icon_pixbuf(*icon)) {
      gtk_window_set_icon(GTK_WINDOW(window_.get()), pixbuf.get());
    } else {
      log()->warn("window {}: default window icon has the wrong size, not used", label_);
    }
  }
  gtk_container_add(GTK_CONTAINER(window_.get()), GTK_WIDGET(view_.get()));

  // All these handlers get `this` as plain data, which is why the destructor disconnects by that
  // pointer.
  g_signal_connect(window_.get(), "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_.get(), "window-state-event", G_CALLBACK(on_window_state), this);
  g_signal_connect(window_.get(), "focus-in-event", G_CALLBACK(on_focus), this);
  g_signal_connect(window_.get(), "focus-out-event", G_CALLBACK(on_focus), this);
  g_signal_connect(window_.get(), "configure-event", G_CALLBACK(on_configure), this);
  // Presses are watched on the view, since drag regions are part of the page.
  g_signal_connect(view_.get(), "button-press-event", G_CALLBACK(on_button_press), this);
  g_signal_connect(view_.get(), "button-release-event", G_CALLBACK(on_button_release), this);
  g_signal_connect(view_.get(), "load-changed", G_CALLBACK(on_load_changed), this);

  webkit_web_view_load_uri(view_.get(), start_url(config, app.context().page.scheme).c_str());
  // The view is always shown inside its window, so the window's visibility alone decides what the
  // user sees. A window configured as invisible still loads its page.
  gtk_widget_show(GTK_WIDGET(view_.get()));
  if (config.visible) gtk_widget_show(window_.get());
}

// Signals are disconnected first because destroying the widget can emit more of them, and they
// would reach an object that is already being torn down.
AppWindow::~AppWindow() {
  destroying_ = true;
  g_signal_handlers_disconnect_by_data(window_.get(), this);
  g_signal_handlers_disconnect_by_data(view_.get(), this);
  g_signal_handlers_disconnect_by_data(content_.get(), this);
  // Destroying is needed besides dropping the reference: GTK keeps its own reference to a toplevel
  // window until it is destroyed.
  gtk_widget_destroy(window_.get());
  // The references go with the members: the window's first, then the view's and the content's.
}

void AppWindow::show() { gtk_widget_show(window_.get()); }
void AppWindow::hide() { gtk_widget_hide(window_.get()); }
void AppWindow::unminimize() { gtk_window_deiconify(GTK_WINDOW(window_.get())); }
void AppWindow::minimize() { gtk_window_iconify(GTK_WINDOW(window_.get())); }

void AppWindow::toggle_maximize() {
  if (is_maximized()) {
    gtk_window_unmaximize(GTK_WINDOW(window_.get()));
  } else {
    gtk_window_maximize(GTK_WINDOW(window_.get()));
  }
}

void AppWindow::set_focus() { gtk_window_present(GTK_WINDOW(window_.get())); }
void AppWindow::set_title(const std::string& title) { gtk_window_set_title(GTK_WINDOW(window_.get()), title.c_str()); }
bool AppWindow::is_visible() const { return gtk_widget_get_visible(window_.get()); }

// Either source is enough: GTK's own answer, or the flag from the last window-state event.
bool AppWindow::is_maximized() const {
  return gtk_window_is_maximized(GTK_WINDOW(window_.get())) || (state_ & GDK_WINDOW_STATE_MAXIMIZED);
}
// GTK 3 has no getter for this state, so it comes from the last window-state event; before the
// first one the answer is false.
bool AppWindow::is_minimized() const { return state_ & GDK_WINDOW_STATE_ICONIFIED; }
bool AppWindow::is_focused() const { return gtk_window_is_active(GTK_WINDOW(window_.get())); }
bool AppWindow::is_decorated() const { return gtk_window_get_decorated(GTK_WINDOW(window_.get())); }

std::string AppWindow::title() const {
  const char* t = gtk_window_get_title(GTK_WINDOW(window_.get()));
  return t ? t : "";
}

// Sizes are in GTK's logical pixels: a width of 800 at scale factor 2 covers 1600 device pixels.
core::Json AppWindow::inner_size() const {
  int w = 0, h = 0;
  gtk_window_get_size(GTK_WINDOW(window_.get()), &w, &h);
  return {{"width", w}, {"height", h}};
}

core::Json AppWindow::outer_position() const {
  int x = 0, y = 0;
  gtk_window_get_position(GTK_WINDOW(window_.get()), &x, &y);
  return {{"x", x}, {"y", y}};
}

int AppWindow::scale_factor() const { return gtk_widget_get_scale_factor(window_.get()); }

std::string AppWindow::page_url() const {
  const char* uri = webkit_web_view_get_uri(view_.get());
  return uri ? uri : "";
}

// Relies on on_button_press having recorded the press, because the page's request arrives later as
// a message without the pointer event.
bool AppWindow::start_dragging() {
  if (!press_.held) return false;
  // The window manager takes the pointer from here; this press must not start a second move.
  press_.held = false;
  // The window manager needs the original button, root coordinates and time stamp to continue that
  // press as a move.
  gtk_window_begin_move_drag(GTK_WINDOW(window_.get()), static_cast<gint>(press_.button), press_.x_root, press_.y_root,
                             press_.time);
  return true;
}

// Takes the same route as the close button in on_delete. The destruction is deferred, so this
// object is still valid when the call returns.
void AppWindow::request_close() {
  if (close_allowed()) app_.destroy_window_later(label_);
}

void AppWindow::release_page_memory(std::function<void(bool)> done) {
  // The callback travels through the C interface as a heap copy, because the answer arrives after
  // this function has returned.
  auto* pending = new std::function<void(bool)>(std::move(done));
  webkit_web_view_send_message_to_page(
      view_.get(), webkit_user_message_new(kReleasePageMemoryMessage, nullptr), nullptr,
      [](GObject* view, GAsyncResult* result, gpointer data) {
        // Takes ownership at once, so the copy is freed after its single call whatever the answer
        // is.
        const std::unique_ptr<std::function<void(bool)>> done(static_cast<std::function<void(bool)>*>(data));
        core::GErrorOut error;
        const core::GRef<WebKitUserMessage> answer(
            webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(view), result, error.out()));
        // The value is borrowed from `answer` and must not be used after it. Only a boolean true
        // counts as released; a missing answer, missing parameters or another type all give false.
        GVariant* value = answer ? webkit_user_message_get_parameters(answer.get()) : nullptr;
        const bool released =
            value && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
        // No extension in the web process: the message comes back unhandled.
        if (!answer) log()->warn("page memory: no answer from the page's extension: {}", error.message());
        (*done)(released);
      },
      pending);
}

// The filter reads `listened_` at delivery time, so a subscription made after an event was queued
// but before this call still counts.
void AppWindow::deliver(const std::vector<QueuedEvent>& batch) {
  const std::string text = event_batch_text(batch, [this](const std::string& name) { return listened_.count(name) > 0; });
  if (text.empty()) return;
  // The call reads the arguments but never takes their floating reference: sunk and released
  // here, or every delivered event stays in memory (its text and the variant around it).
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert_value(&arguments, "text", g_variant_new_string(text.c_str()));
  const core::GOwned<GVariant, g_variant_unref> args(g_variant_ref_sink(g_variant_dict_end(&arguments)));
  const std::string& body = app_.event_delivery();
  // The body goes with its explicit length. No completion callback is given, so the result of the
  // script is not awaited here.
  webkit_web_view_call_async_javascript_function(view_.get(), body.data(), static_cast<gssize>(body.size()),
                                                 args.get(), nullptr, nullptr, nullptr, nullptr, nullptr);
}

// The handler runs to its end inside window_event(), so its decision can be read right after. The
// flag starts as false: the window may close unless the handler sets it.
bool AppWindow::close_allowed() {
  WindowEvent event{WindowEventKind::CloseRequested};
  app_.window_event(*this, event);
  return !event.prevent_close;
}

// For events that only inform: whatever the handler writes to prevent_close is ignored.
void AppWindow::fire(WindowEventKind kind) {
  WindowEvent event{kind};
  app_.window_event(*this, event);
}

// Returning TRUE keeps GTK from destroying the window by itself, both when the close was refused
// and when AppImpl is going to end it.
gboolean AppWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* w = static_cast<AppWindow*>(self);
  // Closing is ours to finish, so that the window object and its GTK window end together.
  if (w->close_allowed()) w->app_.destroy_window_later(w->label_);
  return TRUE;
}

gboolean AppWindow::on_button_press(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* w = static_cast<AppWindow*>(self);
  // GTK reports double and triple clicks as additional events of other types; only the plain press
  // is recorded. Returning FALSE lets the page receive the click as well.
  if (event->type == GDK_BUTTON_PRESS) {
    w->press_ = Press{true, event->button, static_cast<gint>(event->x_root), static_cast<gint>(event->y_root),
                      event->time};
  }
  return FALSE;
}

gboolean AppWindow::on_button_release(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* w = static_cast<AppWindow*>(self);
  // Only the recorded button ends the press. If button 1 goes down and then button 3, the record
  // is for button 3, and releasing button 1 leaves it held.
  if (event->button == w->press_.button) w->press_.held = false;
  return FALSE;
}

// The event carries the full set of flags and not just the changed ones, so it replaces the stored
// state.
gboolean AppWindow::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  static_cast<AppWindow*>(self)->state_ = event->new_window_state;
  return FALSE;
}

// Serves both focus signals; the event's `in` field tells them apart.
gboolean AppWindow::on_focus(GtkWidget*, GdkEventFocus* event, gpointer self) {
  static_cast<AppWindow*>(self)->fire(event->in ? WindowEventKind::Focused : WindowEventKind::Unfocused);
  return FALSE;
}

// GTK sends one signal for moves and resizes, so the stored geometry tells which it was. Starting
// from zeros, 800 by 600 at (100, 50) fires Moved and then Resized; the same values again fire
// nothing, and 900 by 600 at the same place fires only Resized. The new values are stored before
// firing, so an event arriving during a handler is compared with the current geometry.
gboolean AppWindow::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self) {
  auto* w = static_cast<AppWindow*>(self);
  const bool moved = event->x != w->x_ || event->y != w->y_;
  const bool resized = event->width != w->width_ || event->height != w->height_;
  w->x_ = event->x;
  w->y_ = event->y;
  w->width_ = event->width;
  w->height_ = event->height;
  if (moved) w->fire(WindowEventKind::Moved);
  if (resized) w->fire(WindowEventKind::Resized);
  return FALSE;
}

// Waits for the commit and not the start of a load: until then the old document is still in place,
// and a load that never commits must leave its subscriptions alone.
void AppWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // A new document starts without subscriptions; its own listeners register again.
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<AppWindow*>(self)->listened_.clear();
}

}  // namespace host
