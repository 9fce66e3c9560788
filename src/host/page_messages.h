#pragma once
// Names of the messages the UI process sends to the page's web-process extension
// (src/page_extension) and the extension's answers. Header-only: the extension, loaded into the
// web process, links nothing of the framework.

namespace host {

// Asks the extension to collect the main frame's script heap. The answer carries the same name and
// a boolean: true when the page's heap was asked for a collection (false when the page has no
// script context yet).
inline constexpr const char* kReleasePageMemoryMessage = "tidaro.release-page-memory";

}  // namespace host
