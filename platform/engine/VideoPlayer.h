#pragma once
// A video player stand-in: it holds a clip and keeps the playback time, and nothing is drawn.
// Prepare starts preparing the clip; the player is prepared on the next frame and
// prepareCompleted fires then. Play prepares first when needed and counts time from then on.
// When the time reaches the clip's length, loopPointReached fires; a looping player starts
// again from the beginning, another one stops at the end (and Play starts it from the
// beginning). Players step in the world's Animation
// phase on the scaled clock (timeUpdateMode UnscaledGameTime: the unscaled one), times
// playbackSpeed. Setting another clip stops the player and drops its preparation.
//
// Prefab type "VideoPlayer": "clip" (a clip asset key of the shared store), "isLooping",
// "playOnAwake", "playbackSpeed", "timeUpdateMode" ("GameTime" or "UnscaledGameTime").
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/UIEvent.h"

namespace pf {

class Clock;
class VideoClip;

class VideoPlayer : public Component {
 public:
  enum class TimeUpdateMode { GameTime = 0, UnscaledGameTime = 1 };

  static void RegisterType();

  bool isLooping = false;
  // Plays when enabled with a clip.
  bool playOnAwake = true;
  float playbackSpeed = 1.0f;
  TimeUpdateMode timeUpdateMode = TimeUpdateMode::GameTime;
  UIEvent<VideoPlayer*> prepareCompleted;
  UIEvent<VideoPlayer*> loopPointReached;

  const std::shared_ptr<VideoClip>& clip() const { return clip_; }
  void SetClip(std::shared_ptr<VideoClip> clip);

  // Nothing without a clip or when prepared or preparing already.
  void Prepare();
  void Play();
  void Pause();
  // Back to the start, unprepared.
  void Stop();

  bool isPrepared() const { return prepared_; }
  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  // Seconds into the clip.
  double time() const { return time_; }
  void SetTime(double seconds);
  // The clip's length; 0 without a clip.
  double length() const;

  // One frame (the Animation phase calls it).
  void Step(const Clock& clock);

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<VideoClip> clip_;
  bool preparing_ = false;
  bool prepared_ = false;
  bool playing_ = false;
  bool paused_ = false;
  int64_t prepareFrame_ = 0;
  double time_ = 0;
};

}  // namespace pf
