#pragma once
// A video clip: nothing is decoded, a clip is its length. Clip assets (type "pf.VideoClip") are
// JSON: {"length": 2.5} (seconds, above 0), optionally "width" and "height" in pixels. Anything
// else gives null and one log line.
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Object.h"

namespace pf {

class ContentStore;

class VideoClip : public Object {
 public:
  VideoClip(std::string name, double length, int width = 0, int height = 0)
      : Object(std::move(name)), length_(length), width_(width), height_(height) {}
  VideoClip(const VideoClip& other) = default;

  static std::shared_ptr<VideoClip> Load(std::string_view key);
  static std::shared_ptr<VideoClip> Load(std::string_view key, const ContentStore& store);
  // source names the clip and its log lines.
  static std::unique_ptr<VideoClip> FromJson(const nlohmann::json& doc, std::string_view source);

  // Seconds.
  double length() const { return length_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  double length_;
  int width_;
  int height_;
};

}  // namespace pf
