#pragma once
// A timeline: its length and its outputs. An output has a stream name, the name of the track
// that feeds it (its source object; none for outputs such as markers), the kind of object it
// drives and the node it is bound to, as a path below the director's node ("" the director's
// node itself). Nothing is sampled; directors play a timeline as time.
//
// Timeline assets (type "pf.TimelineAsset") are JSON:
//   {"duration": 3.5,
//    "outputs": [{"streamName": "Hero", "track": "Hero Animation", "type": "Animation", "binding": "Model/Hero"},
//                {"streamName": "Glow", "track": "Glow Active", "type": "Activation", "binding": "Fx/Glow"},
//                {"streamName": "Markers"}]}
// "duration" is seconds (0 or more). "type" is "Animation" (bound to the Animator on the node),
// "Activation" or "Signal" (bound to the node), "Activation" when absent; "track" and
// "binding" are optional. A document without a valid duration or with "outputs" that is no list
// gives null and a log line; a malformed output is refused with a log line, the others load.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Object.h"

namespace pf {

class ContentStore;

enum class TimelineTrackType { Animation, Activation, Signal };

struct TimelineOutput {
  std::string streamName;
  // The feeding track's name; empty when the output has no source object.
  std::string sourceObject;
  TimelineTrackType type = TimelineTrackType::Activation;
  // Below the director's node; none when the output is bound to nothing.
  std::optional<std::string> bindingPath;

  bool hasSourceObject() const { return !sourceObject.empty(); }
};

class TimelineAsset : public Object {
 public:
  explicit TimelineAsset(std::string name = {}, double duration = 0) : Object(std::move(name)), duration_(duration) {}
  TimelineAsset(const TimelineAsset& other) = default;

  static std::shared_ptr<TimelineAsset> Load(std::string_view key);
  static std::shared_ptr<TimelineAsset> Load(std::string_view key, const ContentStore& store);
  // source names the asset and its log lines.
  static std::unique_ptr<TimelineAsset> FromJson(const nlohmann::json& doc, std::string_view source);

  // Seconds.
  double duration() const { return duration_; }
  const std::vector<TimelineOutput>& outputs() const { return outputs_; }
  void AddOutput(TimelineOutput output) { outputs_.push_back(std::move(output)); }

 private:
  double duration_;
  std::vector<TimelineOutput> outputs_;
};

}  // namespace pf
