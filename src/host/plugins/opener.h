#pragma once
// The opener plug-in: "opener.open_url" hands an address that the opener's scope admits to the
// desktop's default handler; "opener.reveal_item_in_dir" shows a file in the file manager.
#include <memory>

#include "host/app.h"

namespace host {

std::unique_ptr<Plugin> opener_plugin();

}  // namespace host
