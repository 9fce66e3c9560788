// A stand-in tray host for the end-to-end tests: takes the XEmbed system tray selection
// (_NET_SYSTEM_TRAY_S<screen>) of the display, prints "ready", and holds it until it is ended.
// It embeds nothing: it only makes a tray host present, as on a desktop with a tray.
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "tray host: cannot open the display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
  const Atom selection = XInternAtom(display, name.c_str(), False);
  const Window owner = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, selection, owner, CurrentTime);
  if (XGetSelectionOwner(display, selection) != owner) {
    std::fprintf(stderr, "tray host: %s is taken\n", name.c_str());
    return 1;
  }
  std::printf("ready %s\n", name.c_str());
  std::fflush(stdout);
  for (XEvent event;;) XNextEvent(display, &event);
}
