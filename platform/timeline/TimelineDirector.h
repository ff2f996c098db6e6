#pragma once
// Plays a timeline asset as time: a playable director stand-in that builds a graph of the
// asset's outputs and binds each to an object, and records what it was asked for tests.
//
// - Bound objects: an object set with SetGenericBinding for the output's stream name, else
//   the node at the output's binding path below the director's node (for Animation outputs
//   the Animator on it); null when there is none.
// - The graph: RebuildGraph builds it for the current asset, binding the outputs as they
//   stand; RebindPlayableGraphOutputs binds the outputs of the graph again (after bindings or
//   nodes changed) and does nothing without a graph. graphOutputs() is what the graph is bound
//   to, outputs() what it would be bound to now.
// - Play builds the graph when there is none and plays from the current time. Directors step
//   in the world's Animation phase (GameTime: the scaled clock; UnscaledGameTime: the unscaled
//   one). At the end, wrapMode None stops, Hold stays on the last frame playing, Loop starts
//   again.
// - Stop ends playing or paused playback: the graph goes, the time returns to 0 and `stopped`
//   fires, once; stopping a director that is not playing or paused does nothing. Disabling or
//   destroying the director stops it too. Setting another asset keeps the state: an existing
//   graph is rebuilt for it, and a null asset stops.
//
// Prefab type "TimelineDirector": "playableAsset" (a timeline asset key of the shared store),
// "playOnAwake", "wrapMode" ("Hold", "Loop", "None"), "timeUpdateMode" ("GameTime",
// "UnscaledGameTime"), "initialTime".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/UIEvent.h"
#include "platform/timeline/TimelineAsset.h"

namespace pf {

class Clock;

class TimelineDirector : public Component {
 public:
  enum class WrapMode { Hold = 0, Loop = 1, None = 2 };
  enum class UpdateMode { GameTime = 0, UnscaledGameTime = 1 };
  enum class PlayState { Paused = 0, Playing = 1 };

  struct OutputBinding {
    TimelineOutput output;
    Ref<Object> boundObject;
  };

  static void RegisterType();

  bool playOnAwake = true;
  WrapMode wrapMode = WrapMode::None;
  UpdateMode timeUpdateMode = UpdateMode::GameTime;
  // Where Stop puts the time back to.
  double initialTime = 0;
  UIEvent<TimelineDirector*> played;
  UIEvent<TimelineDirector*> stopped;

  const std::shared_ptr<TimelineAsset>& playableAsset() const { return asset_; }
  void SetPlayableAsset(std::shared_ptr<TimelineAsset> asset);

  void Play();
  void Play(std::shared_ptr<TimelineAsset> asset);
  void Pause();
  void Resume();
  void Stop();

  PlayState state() const { return state_; }
  bool isPlaying() const { return state_ == PlayState::Playing; }
  double time() const { return time_; }
  // Clamped to 0..duration.
  void SetTime(double seconds);
  // The asset's; 0 without one.
  double duration() const;

  void SetGenericBinding(std::string_view streamName, Object* bound);
  void ClearGenericBinding(std::string_view streamName);
  // The object the output of that stream name is bound to now (null when none).
  Object* GetGenericBinding(std::string_view streamName) const;
  std::vector<OutputBinding> outputs() const;

  bool graphValid() const { return graphValid_; }
  void RebuildGraph();
  void RebindPlayableGraphOutputs();
  const std::vector<OutputBinding>& graphOutputs() const { return graph_; }

  // "SetAsset <name>", "RebuildGraph", "RebindPlayableGraphOutputs", "Play", "Pause",
  // "Resume", "Stop", in order; the last kHistoryLimit.
  static constexpr size_t kHistoryLimit = 256;
  const std::vector<std::string>& history() const { return history_; }
  void ClearHistory() { history_.clear(); }

  // One frame (the Animation phase calls it).
  void Step(const Clock& clock);

  void OnEnable() override;
  void OnDisable() override;

 private:
  Object* Resolve(const TimelineOutput& output) const;
  void Record(std::string line);

  std::shared_ptr<TimelineAsset> asset_;
  std::vector<std::pair<std::string, Ref<Object>>> bindings_;
  std::vector<OutputBinding> graph_;
  bool graphValid_ = false;
  PlayState state_ = PlayState::Paused;
  double time_ = 0;
  std::vector<std::string> history_;
};

}  // namespace pf
