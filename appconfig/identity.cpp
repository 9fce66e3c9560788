#include "appconfig/identity.h"

#include "appconfig/build_info.h"

namespace appconfig {

host::Identity identity() {
  return host::Identity{
      .product_name = std::string(kProductName),
      .version = std::string(kVersion),
      .identifier = std::string(kIdentifier),
  };
}

host::PageBinding page_binding() {
  return host::PageBinding{
      .scheme = "tidaro",
      .channel = "tidaro",
      .global = "__TIDARO__",
      .command_windows = {std::string(kMainWindow)},
  };
}

host::WindowOptions main_window() {
  host::WindowOptions window;
  window.label = std::string(kMainWindow);
  window.url = "index.html";
  window.title = "tidaro";  // the task-bar title; the page carries its own
  window.width = 1120;
  window.height = 600;
  window.decorations = false;  // the page draws its own title bar
  window.resizable = true;
  window.visible = true;
  window.center = false;
  return window;
}

}  // namespace appconfig
