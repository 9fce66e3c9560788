#pragma once
// test_video_model: one POST to the video-generation API carrying only the model, to learn
// whether key and model are accepted. Changes nothing on disk. Blocking (up to the time-out).
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace gateway::models {

struct VideoEndpoint {
  std::string base_url;
  bool versioned_path = true;  // "/v2/video_generation" rather than "/video_generation"
};

// The MiniMax video API for every provider id (video_api_base()).
VideoEndpoint video_endpoint_for(std::string_view provider);

struct VideoProbeRequest {
  std::string provider;
  std::string model;
  std::optional<std::string> api_key;  // the stored key of this model when absent or blank
  std::chrono::milliseconds timeout{20000};
};

// "连接成功", or throws core::CommandError with the user's sentence.
std::string test_video_model(const VideoProbeRequest& request);

}  // namespace gateway::models
