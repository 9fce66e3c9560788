#pragma once
// The default window icon (also the tray's): the mascot at 32 x 32 on a transparent ground.
#include "host/context.h"

namespace appconfig {

inline constexpr int kIconSize = 32;

host::Icon default_window_icon();

}  // namespace appconfig
