#pragma once
// The first bytes a downloaded package must begin with for its kind, checked before anything is
// written or handed to an installer.
#include <string_view>

#include "core/result.h"

namespace gateway {

// "deb": the ar signature "!<arch>\n" (8 bytes); "rpm": ED AB EE DB; "appimage": an ELF header
// 7F 45 4C 46; "exe": "MZ" in at least 4 bytes. Other kinds pass unchecked. The failure names
// the kind and shows the first eight bytes in hexadecimal.
core::Result<void> validate_package_magic(std::string_view data, std::string_view kind);

}  // namespace gateway
