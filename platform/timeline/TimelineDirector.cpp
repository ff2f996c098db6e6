/*
 * Moves a playback time forward once per frame and keeps a list of outputs with the objects they
 * drive. Enabling joins a shared runner that calls Step in the Animation phase; disabling leaves
 * it and stops. Playing implies a valid graph: Play builds one if needed, Pause keeps it for
 * Resume, and Stop drops it. Bindings are worked out afresh on request, whereas the graph holds a
 * snapshot that changes only when it is rebuilt, rebound or stopped.
 */
#include "platform/timeline/TimelineDirector.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/ComponentFields.h"
#include "platform/core/Clock.h"
#include "platform/core/Node.h"
#include "platform/core/PhaseRunner.h"
#include "platform/engine/Animator.h"

namespace pf {
namespace {

// Times within this of the end count as the end (frame times are float sums).
constexpr double kEndTolerance = 1e-6;

// Made on first use and never deleted, so it is still there for directors that leave while the
// program exits.
PhaseRunner<TimelineDirector>& Runner() {
  static auto* r = new PhaseRunner<TimelineDirector>(FramePhase::Animation,
                                                     [](TimelineDirector& d, const Clock& c) { d.Step(c); });
  return *r;
}

}  // namespace

void TimelineDirector::RegisterType() {
  using Json = nlohmann::json;
  ComponentFields::Register<TimelineDirector>("TimelineDirector")
      .Field("playableAsset", &TimelineDirector::asset_,
             [](TimelineDirector& d, const Json& v) {
               if (v.is_null()) {
                 d.SetPlayableAsset(nullptr);
                 return true;
               }
               // Returning false leaves the present asset, time and graph as they were.
               if (!v.is_string()) return false;
               std::shared_ptr<TimelineAsset> a = TimelineAsset::Load(v.get<std::string>());
               if (!a) return false;
               d.SetPlayableAsset(std::move(a));
               return true;
             })
      .Field("playOnAwake", &TimelineDirector::playOnAwake)
      .Field("wrapMode", &TimelineDirector::wrapMode, EnumNames({"Hold", "Loop", "None"}))
      .Field("timeUpdateMode", &TimelineDirector::timeUpdateMode, EnumNames({"GameTime", "UnscaledGameTime"}))
      .Field("initialTime", &TimelineDirector::initialTime);
}

void TimelineDirector::Record(std::string line) {
  if (history_.size() >= kHistoryLimit) history_.erase(history_.begin());
  history_.push_back(std::move(line));
}

double TimelineDirector::duration() const { return asset_ ? asset_->duration() : 0.0; }

void TimelineDirector::SetPlayableAsset(std::shared_ptr<TimelineAsset> asset) {
  // Compares pointers: the same asset leaves no history line, but an equal one loaded separately
  // counts as new.
  if (asset == asset_) return;
  asset_ = std::move(asset);
  Record("SetAsset " + (asset_ ? asset_->name() : std::string()));
  if (!asset_) {
    // The asset is already null here, so Stop sees a duration of 0 and puts the time of an
    // existing graph at 0, whatever initialTime says.
    Stop();
    return;
  }
  // The time carries over as far as it fits: 3.0 on a new asset of 2 seconds becomes 2.0.
  time_ = std::clamp(time_, 0.0, asset_->duration());
  if (graphValid_) RebuildGraph();
}

void TimelineDirector::Play() {
  if (!asset_) return;
  // Recorded even when already playing, and before the "RebuildGraph" line; `played` fires only on
  // the change to Playing.
  Record("Play");
  if (!graphValid_) RebuildGraph();
  if (state_ == PlayState::Playing) return;
  state_ = PlayState::Playing;
  played.Invoke(this);
}

void TimelineDirector::Play(std::shared_ptr<TimelineAsset> asset) {
  SetPlayableAsset(std::move(asset));
  Play();
}

void TimelineDirector::Pause() {
  if (state_ != PlayState::Playing) return;
  Record("Pause");
  state_ = PlayState::Paused;
}

// Needs a graph, so it cannot start a stopped director. Unlike Play after a pause, it does not
// fire `played`.
void TimelineDirector::Resume() {
  if (state_ == PlayState::Playing || !graphValid_) return;
  Record("Resume");
  state_ = PlayState::Playing;
}

void TimelineDirector::Stop() {
  // The graph, not the state, tells whether there is something to stop, as a paused director has
  // one too.
  if (!graphValid_) return;
  Record("Stop");
  graphValid_ = false;
  graph_.clear();
  state_ = PlayState::Paused;
  time_ = std::clamp(initialTime, 0.0, duration());
  // Fires last, with graph, state and time settled: a listener that calls Stop again returns at
  // the guard, and one that calls Play starts a new run.
  stopped.Invoke(this);
}

void TimelineDirector::SetTime(double seconds) {
  // NaN would pass through the clamp and stay in the time.
  if (!std::isfinite(seconds)) return;
  time_ = std::clamp(seconds, 0.0, duration());
}

void TimelineDirector::SetGenericBinding(std::string_view streamName, Object* bound) {
  for (auto& [name, ref] : bindings_) {
    if (name == streamName) {
      ref = Ref<Object>(bound);
      return;
    }
  }
  bindings_.emplace_back(std::string(streamName), Ref<Object>(bound));
}

void TimelineDirector::ClearGenericBinding(std::string_view streamName) {
  bindings_.erase(std::remove_if(bindings_.begin(), bindings_.end(), [&](const auto& b) { return b.first == streamName; }),
                  bindings_.end());
}

Object* TimelineDirector::Resolve(const TimelineOutput& output) const {
  // An entry for the stream name decides even when its object is null or gone; the binding path is
  // tried again only after ClearGenericBinding.
  for (const auto& [name, ref] : bindings_)
    if (name == output.streamName) return ref.Get();
  if (!output.bindingPath || !node()) return nullptr;
  Node* n = output.bindingPath->empty() ? node() : node()->Find(*output.bindingPath);
  if (!n) return nullptr;
  if (output.type == TimelineTrackType::Animation) return n->GetComponent<Animator>();
  return n;
}

// Goes through the asset's outputs, so a name that no output has gives null even if an object was
// set for it.
Object* TimelineDirector::GetGenericBinding(std::string_view streamName) const {
  if (!asset_) return nullptr;
  for (const TimelineOutput& o : asset_->outputs())
    if (o.streamName == streamName) return Resolve(o);
  return nullptr;
}

std::vector<TimelineDirector::OutputBinding> TimelineDirector::outputs() const {
  std::vector<OutputBinding> out;
  if (!asset_) return out;
  for (const TimelineOutput& o : asset_->outputs()) out.push_back({o, Ref<Object>(Resolve(o))});
  return out;
}

void TimelineDirector::RebuildGraph() {
  if (!asset_) return;
  Record("RebuildGraph");
  graph_ = outputs();
  graphValid_ = true;
}

void TimelineDirector::RebindPlayableGraphOutputs() {
  if (!graphValid_) return;
  Record("RebindPlayableGraphOutputs");
  graph_ = outputs();
}

void TimelineDirector::Step(const Clock& clock) {
  if (state_ != PlayState::Playing || !graphValid_) return;
  const float dt = timeUpdateMode == UpdateMode::UnscaledGameTime ? clock.unscaledDeltaTime() : clock.deltaTime();
  time_ += dt;
  const double end = duration();
  // With a length of 1, a float sum of 0.9999995 already counts as the end instead of costing
  // another frame.
  if (time_ < end - kEndTolerance) return;
  switch (wrapMode) {
    case WrapMode::Hold: time_ = end; break;
    // Keeps the overshoot: length 1 and time 1.25 give 0.25. The max turns a time just short of
    // the end into 0, and a length of 0 must not reach fmod, which would give NaN.
    case WrapMode::Loop: time_ = end > 0 ? std::fmod(std::max(0.0, time_ - end), end) : 0.0; break;
    case WrapMode::None: Stop(); break;
  }
}

void TimelineDirector::OnEnable() {
  Runner().Join(this);
  // An asset set after enabling does not start by itself; it waits for Play or the next enabling.
  if (playOnAwake && asset_ && state_ != PlayState::Playing) Play();
}

void TimelineDirector::OnDisable() {
  // Leaves before Stop fires its listeners.
  Runner().Leave(this);
  Stop();
}

}  // namespace pf
