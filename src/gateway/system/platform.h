#pragma once
// What kind of installation this is, for offering and installing an update: the package kind is
// decided by which package manager the system has ("/usr/bin/dpkg", else "/usr/bin/rpm"), an
// AppImage otherwise. Nothing else is consulted and nothing is cached: every call probes afresh.
#include <filesystem>
#include <string>

#include "core/command.h"
#include "core/json.h"

namespace gateway {

struct PlatformInfo {
  std::string platform;      // always "linux" here
  std::string package_type;  // "deb", "rpm" or "appimage"
  bool need_sudo = false;    // the installer of that kind needs administrator rights
};

// The package managers the probe looks for. Tests point them into a temporary tree.
struct PlatformProbePaths {
  std::filesystem::path dpkg = "/usr/bin/dpkg";
  std::filesystem::path rpm = "/usr/bin/rpm";
};

PlatformProbePaths platform_probe_paths();
void set_platform_probe_paths(PlatformProbePaths paths);

// The first rule that matches: dpkg present → deb, rpm present → rpm, else appimage. A path is
// present when its status can be read (links followed; a directory counts).
PlatformInfo detect_platform();

// {platform, package_type, need_sudo}.
core::Json platform_json(const PlatformInfo& info);

// get_platform (no arguments; never fails).
core::Json cmd_get_platform(const core::Invocation& call);

}  // namespace gateway
