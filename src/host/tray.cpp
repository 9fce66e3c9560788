/*
 * Shows a tray icon with a menu through an indicator library found at run time. build_tray clears
 * leftovers, loads the function table and constructs an IndicatorTray, which writes the icon to a
 * private locked folder, builds the GTK menu and then connects both to the indicator. A selection
 * comes back through on_activate, which finds the entry by its stored index and calls the handler
 * from the options. Teardown relies on the order of the members.
 */
#include "host/tray.h"

#include <dlfcn.h>
#include <gtk/gtk.h>

#include <glib/gstdio.h>

#include <optional>

#include "core/glib_handles.h"
#include "host/app.h"
#include "host/log.h"
#include "host/tray_dirs.h"
#include "host/tray_host.h"

namespace host {
namespace {

// The few indicator functions we use, from whichever library is present.
struct IndicatorApi {
  using New = GObject* (*)(const gchar*, const gchar*, int);
  using SetStatus = void (*)(GObject*, int);
  using SetMenu = void (*)(GObject*, GtkMenu*);
  using SetIcon = void (*)(GObject*, const gchar*, const gchar*);
  using SetTitle = void (*)(GObject*, const gchar*);
  using SetSecondary = void (*)(GObject*, GtkWidget*);

  New create = nullptr;
  SetStatus set_status = nullptr;
  SetMenu set_menu = nullptr;
  SetIcon set_icon = nullptr;
  SetTitle set_title = nullptr;
  SetSecondary set_secondary = nullptr;

  static constexpr int kCategoryApplicationStatus = 0;
  static constexpr int kStatusPassive = 0;
  static constexpr int kStatusActive = 1;
};

// The search runs once and its result, also a failed one, is kept for the life of the process. The
// chosen library is never closed, since the table points into it.
const IndicatorApi* load_indicator_api() {
  static const IndicatorApi* api = []() -> const IndicatorApi* {
    for (const char* name : {"libayatana-appindicator3.so.1", "libappindicator3.so.1"}) {
      void* lib = dlopen(name, RTLD_NOW | RTLD_LOCAL);
      if (!lib) continue;
      auto* a = new IndicatorApi;
      a->create = reinterpret_cast<IndicatorApi::New>(dlsym(lib, "app_indicator_new"));
      a->set_status = reinterpret_cast<IndicatorApi::SetStatus>(dlsym(lib, "app_indicator_set_status"));
      a->set_menu = reinterpret_cast<IndicatorApi::SetMenu>(dlsym(lib, "app_indicator_set_menu"));
      a->set_icon = reinterpret_cast<IndicatorApi::SetIcon>(dlsym(lib, "app_indicator_set_icon_full"));
      a->set_title = reinterpret_cast<IndicatorApi::SetTitle>(dlsym(lib, "app_indicator_set_title"));
      a->set_secondary =
          reinterpret_cast<IndicatorApi::SetSecondary>(dlsym(lib, "app_indicator_set_secondary_activate_target"));
      // These four are required. The title and secondary functions may be null, so the constructor
      // tests them before use.
      if (a->create && a->set_status && a->set_menu && a->set_icon) return a;
      delete a;
      dlclose(lib);
    }
    return nullptr;
  }();
  return api;
}

// The tray's private directory and the icon file in it, removed when the tray goes (also when
// building it fails half-way).
struct TrayFiles {
  TrayFiles() = default;
  TrayFiles(const TrayFiles&) = delete;
  TrayFiles& operator=(const TrayFiles&) = delete;
  ~TrayFiles() {
    // The file goes first because g_rmdir removes only an empty folder.
    if (!icon.empty()) g_unlink(icon.c_str());
    if (!dir.empty()) g_rmdir(dir.c_str());
  }
  std::string dir;
  std::string icon;
};

// A private directory for the icon: in the runtime directory, else in the temporary one.
std::string make_private_dir() {
  for (const gchar* parent : {g_get_user_runtime_dir(), g_get_tmp_dir()}) {
    const core::GText dir(g_build_filename(parent, "host-tray-XXXXXX", nullptr));
    // Replaces the X's in the buffer with the unique name actually created, which is why the
    // buffer is returned. Mode 0700 keeps other users out.
    if (g_mkdtemp_full(dir.get(), 0700)) return dir.get();
  }
  throw std::runtime_error("cannot create a directory for the tray icon");
}

// Writes the icon as a PNG into the directory; indicators take file paths, not pixels.
void write_icon(const Icon& icon, TrayFiles& files, const std::string& id) {
  // The pixbuf reads height rows of width * 4 bytes straight from this buffer, so the size must
  // match exactly: a 32 by 32 icon needs 4096 bytes.
  if (icon.width <= 0 || icon.height <= 0 ||
      icon.rgba.size() != static_cast<std::size_t>(icon.width) * icon.height * 4)
    throw std::runtime_error("tray icon has the wrong size");
  // Borrows the pixels without copying them; the icon must outlive the pixbuf, which ends with
  // this function.
  const core::GRef<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                              icon.width, icon.height, icon.width * 4, nullptr,
                                                              nullptr));
  const core::GText path(g_build_filename(files.dir.c_str(), (id + ".png").c_str(), nullptr));
  core::GErrorOut error;
  const bool saved = gdk_pixbuf_save(pixbuf.get(), path.get(), "png", error.out(), nullptr);
  files.icon = path.get();  // also a partly written file is removed
  if (!saved) throw std::runtime_error("cannot write the tray icon: " + error.message());
}

// Destroys the menu widget, then drops our reference.
void destroy_menu(GtkMenu* menu) {
  // Destroying makes GTK drop the menu's items and its own references; the memory goes only with
  // the last reference, ours below.
  gtk_widget_destroy(GTK_WIDGET(menu));
  g_object_unref(menu);
}

// Makes the id usable as a file name: "my app/1" becomes "my_app_1", and an empty id becomes
// "tray".
std::string safe_name(const std::string& id) {
  std::string out;
  for (char c : id) out += (g_ascii_isalnum(c) || c == '-' || c == '_') ? c : '_';
  return out.empty() ? "tray" : out;
}

class IndicatorTray final : public Tray {
 public:
  // Everything built so far is released when a later step throws: each piece is a member that
  // owns it.
  IndicatorTray(const IndicatorApi& api, AppHandle& app, TrayOptions options)
      : api_(api), app_(app), options_(std::move(options)) {
    files_.dir = make_private_dir();
    // Taken before the icon is written, because another process that starts meanwhile removes tray
    // folders whose lock nobody holds.
    lock_.emplace(files_.dir);
    write_icon(options_.icon, files_, safe_name(options_.id));

    // A new widget has a floating reference; sinking it makes menu_ a real owner that destroy_menu
    // can release.
    menu_.reset(GTK_MENU(g_object_ref_sink(gtk_menu_new())));
    for (std::size_t i = 0; i < options_.menu.size(); ++i) {
      const auto& item = options_.menu[i];
      GtkWidget* w = gtk_menu_item_new_with_label(item.text.c_str());
      gtk_widget_set_sensitive(w, item.enabled);
      // The position in options_.menu travels with the widget, so on_activate can find the entry
      // again. That list must not be reordered while the menu exists.
      g_object_set_data(G_OBJECT(w), "host-item-index", GSIZE_TO_POINTER(i));
      // The handler keeps a bare pointer to this object, so the tray must stay at one address for
      // as long as the menu lives.
      g_signal_connect(w, "activate", G_CALLBACK(on_activate), this);
      gtk_menu_shell_append(GTK_MENU_SHELL(menu_.get()), w);
      gtk_widget_show(w);
      if (i == 0) first_item_ = w;
    }

    indicator_.reset(
        api_.create(options_.id.c_str(), files_.icon.c_str(), IndicatorApi::kCategoryApplicationStatus));
    if (!indicator_) throw std::runtime_error("cannot create the tray icon");
    GObject* indicator = indicator_.get();
    api_.set_icon(indicator, files_.icon.c_str(), options_.tooltip.c_str());
    if (api_.set_title) api_.set_title(indicator, options_.tooltip.c_str());
    api_.set_menu(indicator, menu_.get());
    if (api_.set_secondary && first_item_) api_.set_secondary(indicator, first_item_);
    // Made active last, once the icon and menu are in place.
    api_.set_status(indicator, IndicatorApi::kStatusActive);
  }

  // Hides the icon while the indicator, menu and file still exist; the members are released
  // afterwards. When the constructor throws, this body does not run, so indicator_ is set whenever
  // it does.
  ~IndicatorTray() override { api_.set_status(indicator_.get(), IndicatorApi::kStatusPassive); }

  const std::string& id() const override { return options_.id; }

 private:
  static void on_activate(GtkMenuItem* item, gpointer self) {
    auto* tray = static_cast<IndicatorTray*>(self);
    const auto index = GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(item), "host-item-index"));
    if (!tray->options_.on_menu || index >= tray->options_.menu.size()) return;
    // The caller is GTK's C code, which an exception must not pass through; it is logged and the
    // tray carries on.
    try {
      tray->options_.on_menu(tray->app_, tray->options_.menu[index].id);
    } catch (const std::exception& e) {
      log()->error("tray menu handler failed: {}", e.what());
    }
  }

  const IndicatorApi& api_;
  // Held by reference: the application must outlive the tray.
  AppHandle& app_;
  TrayOptions options_;
  // Released in the reverse order: the indicator, the menu, the files, then the folder's lock.
  std::optional<TrayDirLock> lock_;  // the folder is ours while we live
  TrayFiles files_;
  core::GOwned<GtkMenu, destroy_menu> menu_;
  GtkWidget* first_item_ = nullptr;  // owned by the menu
  core::GRef<GObject> indicator_;
};

}  // namespace

std::unique_ptr<Tray> build_tray(AppHandle& app, TrayOptions options) {
  // Runs before this tray makes its own folder, and also when no indicator library turns up below.
  remove_stale_tray_dirs(tray_dir_parents());
  watch_tray_hosts();
  const IndicatorApi* api = load_indicator_api();
  if (!api) throw TrayUnavailable("no indicator library (libayatana-appindicator3 or libappindicator3)");
  return std::make_unique<IndicatorTray>(*api, app, std::move(options));
}

}  // namespace host
