/*
 * Advances a playback clock over a clip and raises events when preparation completes and when the
 * end is reached. Enabled players join a shared runner that calls Step in the Animation phase.
 * Play only sets flags; Step moves time_ once the player is prepared.
 */
#include "platform/engine/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/ComponentFields.h"
#include "platform/core/Clock.h"
#include "platform/core/PhaseRunner.h"
#include "platform/core/World.h"
#include "platform/engine/VideoClip.h"

namespace pf {
namespace {

// Times within this of the clip's end count as the end (frame times are float sums).
constexpr double kEndTolerance = 1e-6;

// Allocated once and not deleted, so it is still there for players disabled during shutdown.
PhaseRunner<VideoPlayer>& Runner() {
  static auto* r =
      new PhaseRunner<VideoPlayer>(FramePhase::Animation, [](VideoPlayer& p, const Clock& c) { p.Step(c); });
  return *r;
}

int64_t CurrentFrame() {
  World* w = World::Current();
  return w ? w->clock().frameCount() : 0;
}

}  // namespace

void VideoPlayer::RegisterType() {
  using Json = nlohmann::json;
  ComponentFields::Register<VideoPlayer>("VideoPlayer")
      .Field("clip", &VideoPlayer::clip_,
             [](VideoPlayer& p, const Json& v) {
               if (v.is_null()) {
                 p.SetClip(nullptr);
                 return true;
               }
               if (!v.is_string()) return false;
               std::shared_ptr<VideoClip> c = VideoClip::Load(v.get<std::string>());
               // A clip that fails to load leaves the current one in place.
               if (!c) return false;
               p.SetClip(std::move(c));
               return true;
             })
      .Field("isLooping", &VideoPlayer::isLooping)
      .Field("playOnAwake", &VideoPlayer::playOnAwake)
      .Field("playbackSpeed", &VideoPlayer::playbackSpeed)
      .Field("timeUpdateMode", &VideoPlayer::timeUpdateMode, EnumNames({"GameTime", "UnscaledGameTime"}));
}

void VideoPlayer::SetClip(std::shared_ptr<VideoClip> clip) {
  // Setting the same clip again does not interrupt playback.
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

double VideoPlayer::length() const { return clip_ ? clip_->length() : 0.0; }

void VideoPlayer::Prepare() {
  if (!clip_ || prepared_ || preparing_) return;
  preparing_ = true;
  prepareFrame_ = CurrentFrame();
}

void VideoPlayer::Play() {
  if (!clip_) return;
  Prepare();
  if (time_ >= clip_->length() - kEndTolerance) time_ = 0;  // a clip played to its end starts again
  playing_ = true;
  paused_ = false;
}

void VideoPlayer::Pause() {
  if (!playing_) return;
  playing_ = false;
  paused_ = true;
}

void VideoPlayer::Stop() {
  playing_ = paused_ = preparing_ = prepared_ = false;
  time_ = 0;
}

void VideoPlayer::SetTime(double seconds) {
  if (!std::isfinite(seconds)) return;
  // Without a clip length() is 0, so the time becomes 0.
  time_ = std::clamp(seconds, 0.0, length());
}

void VideoPlayer::Step(const Clock& clock) {
  // The strict comparison delays completion to a later frame: prepared in frame 10, done in frame
  // 11 at the earliest.
  if (preparing_ && clock.frameCount() > prepareFrame_) {
    preparing_ = false;
    prepared_ = true;
    // A listener may destroy this player, so self is tested before any member is used again.
    Ref<VideoPlayer> self(this);
    prepareCompleted.Invoke(this);
    if (!self.Get()) return;
  }
  // Tested after the event, since a listener may have called Stop or SetClip.
  if (!playing_ || !prepared_ || !clip_) return;
  const float dt = timeUpdateMode == TimeUpdateMode::UnscaledGameTime ? clock.unscaledDeltaTime() : clock.deltaTime();
  time_ += static_cast<double>(dt) * playbackSpeed;
  const double len = clip_->length();
  if (time_ < len - kEndTolerance) return;
  if (isLooping) {
    // The overshoot carries over: with length 2.5, a time of 2.6 becomes 0.1. The max covers a
    // time just below len that the tolerance let through. Several passes in one step still raise
    // one event.
    time_ = std::fmod(std::max(0.0, time_ - len), len);
  } else {
    time_ = len;
    playing_ = false;
  }
  loopPointReached.Invoke(this);
}

void VideoPlayer::OnEnable() {
  Runner().Join(this);
  if (playOnAwake && clip_ && !playing_) Play();
}

void VideoPlayer::OnDisable() { Runner().Leave(this); }

}  // namespace pf
