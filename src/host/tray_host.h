#pragma once
// Whether the desktop can show a tray icon now: a StatusNotifier watcher on the session bus (the
// indicator service), or an XEmbed system tray on the X11 screen (what the indicator library
// falls back to). Without either an icon is built but nobody shows it.
namespace host {

// Starts following the StatusNotifier watcher's presence on the session bus (main loop, once).
// No session bus known (no address, no bus socket in the runtime directory): nothing is started,
// so that no bus is launched on our account.
void watch_tray_hosts();

// Main loop only.
bool tray_host_present();

}  // namespace host
