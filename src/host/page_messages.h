#pragma once
// Names of the messages the UI process sends to the page's web-process extension
// (src/page_extension) and the extension's answers. Header-only: the extension, loaded into the
// web process, links nothing of the framework.

namespace host {

// Asks the extension to give back what the page's web process keeps after a busy spell (its script
// heap collected in full, compiled code and caches dropped). The answer carries the same name and
// a boolean: true when it was done for a page with a script context (false when the page has no
// script context yet).
inline constexpr const char* kReleasePageMemoryMessage = "tidaro.release-page-memory";

}  // namespace host
