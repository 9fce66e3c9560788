#pragma once
// Settings: the public API host of each provider the catalogue knows (scheme and host, no path),
// and the base URL of the video-generation API. One value per catalogue id; the catalogue adds
// each provider's fixed path.
#include <string>
#include <string_view>

namespace gateway::models {

// The host of catalogue provider `id` ("https://api.deepseek.com"), or the empty text for an id
// the catalogue does not know.
std::string provider_host(std::string_view id);

// The video-generation API's base URL: TIDARO_VIDEO_API when set and not empty, else MiniMax's
// public API host.
std::string video_api_base();

}  // namespace gateway::models
