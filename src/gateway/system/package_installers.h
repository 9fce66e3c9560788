#pragma once
// Handing a downloaded, checked package to the system. Blocking; each waits for what it starts.
//
// deb and rpm go through `sudo -S -k` (cached credentials ignored): the password reaches sudo on
// its standard input only, never in arguments, environment or log. An AppImage replaces the
// running one ($APPIMAGE) through a copy created afresh beside it and one rename, so the old file
// stays whole until the new one is in place.
#include <chrono>
#include <filesystem>
#include <string>

#include "core/result.h"

namespace gateway {

// A package manager run gets this long before its process group is ended.
inline constexpr std::chrono::minutes kInstallerTimeout{20};

// `sudo -S -k dpkg -i <path>`. Failures: "dpkg 安装失败: …" (sudo cannot be started),
// "安装失败: <standard error>" (sudo or dpkg refused).
core::Result<void> install_deb(const std::filesystem::path& package, const std::string& password);

// `sudo -S -k rpm -i --force <path>`; failures as install_deb's with "rpm 安装失败: …".
core::Result<void> install_rpm(const std::filesystem::path& package, const std::string& password);

// Replaces the file named by APPIMAGE with `package` (made executable). Without a usable
// APPIMAGE only makes the download executable and logs a warning. Failures: "无法获取 AppImage
// 所在目录", "复制新 AppImage 失败: …", "替换 AppImage 失败: …", "chmod 失败: …".
core::Result<void> install_appimage(const std::filesystem::path& package);

}  // namespace gateway
