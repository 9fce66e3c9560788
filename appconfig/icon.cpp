#include "appconfig/icon.h"

#include <cstdint>

// Defined in icon_data.S: the raw RGBA pixels of art/tidaro_icon32.rgba.
extern "C" const std::uint8_t tidaro_icon_rgba[];
extern "C" const std::uint64_t tidaro_icon_rgba_size;

namespace appconfig {

static_assert(kIconSize * kIconSize * 4 == 4096);

host::Icon default_window_icon() {
  host::Icon icon;
  icon.width = kIconSize;
  icon.height = kIconSize;
  icon.rgba.assign(tidaro_icon_rgba, tidaro_icon_rgba + tidaro_icon_rgba_size);
  return icon;
}

}  // namespace appconfig
