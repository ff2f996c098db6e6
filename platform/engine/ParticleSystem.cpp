/*
 * Tracks playback as flags and counters; no particles are simulated here. Play, Stop, Pause and
 * Clear each hand a small state change to ForEach, which applies it to this system alone or to
 * each system found from its node down. Awake changes only its own system.
 */
#include "platform/engine/ParticleSystem.h"

#include "platform/assets/ComponentFields.h"
#include "platform/core/Node.h"

namespace pf {

void ParticleSystem::RegisterType() {
  ComponentFields::Register<ParticleSystem>("ParticleSystem")
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("loop", &ParticleSystem::loop)
      .Field("duration", &ParticleSystem::duration);
}

void ParticleSystemRenderer::RegisterType() {
  ComponentFields::Register<ParticleSystemRenderer>("ParticleSystemRenderer").Inherit("Renderer");
}

template <typename F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
  // A system without a node has no children to search, so it still acts on itself.
  if (!withChildren || !node()) {
    f(*this);
    return;
  }
  for (ParticleSystem* p : node()->GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}

void ParticleSystem::Awake() {
  // Sets the state directly instead of calling Play, which would also start child systems whatever
  // their own playOnAwake says.
  if (playOnAwake) {
    playing_ = true;
    hasParticles_ = true;
    ++playCount_;
  }
}

void ParticleSystem::Play(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& p) {
    p.playing_ = true;
    p.paused_ = false;
    p.hasParticles_ = true;
    ++p.playCount_;
  });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForEach(withChildren, [clear](ParticleSystem& p) {
    p.playing_ = false;
    p.paused_ = false;
    // Without clear, hasParticles_ stays set until a later clear, as nothing here ages particles
    // out.
    if (clear) {
      p.hasParticles_ = false;
      ++p.clearCount_;
    }
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& p) {
    // A stopped system stays stopped rather than becoming paused.
    if (p.playing_) {
      p.playing_ = false;
      p.paused_ = true;
    }
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& p) {
    p.hasParticles_ = false;
    ++p.clearCount_;
  });
}

}  // namespace pf
