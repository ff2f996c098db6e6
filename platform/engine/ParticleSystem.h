#pragma once
// A particle system stand-in: it plays, stops and clears, and counts how often, so tests can
// read what the game asked of it. Play, Stop and Clear act on the systems of the child nodes
// too unless withChildren is false. Prefab type "ParticleSystem": "playOnAwake", "loop",
// "duration"; a system with playOnAwake starts playing when its node first becomes active.
#include "platform/core/Component.h"
#include "platform/engine/Renderer.h"

namespace pf {

class ParticleSystem : public Component {
 public:
  static void RegisterType();

  bool playOnAwake = true;
  bool loop = true;
  float duration = 5.0f;

  void Play(bool withChildren = true);
  // Stops emitting; the particles alive stay until they die, unless clear.
  void Stop(bool withChildren = true, bool clear = false);
  void Pause(bool withChildren = true);
  // Removes the particles alive.
  void Clear(bool withChildren = true);

  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && !paused_; }
  // Whether particles are alive: from Play until a Clear.
  bool hasParticles() const { return hasParticles_; }
  int playCount() const { return playCount_; }
  int clearCount() const { return clearCount_; }

  void Awake() override;

 private:
  template <typename F>
  void ForEach(bool withChildren, F&& f);

  bool playing_ = false;
  bool paused_ = false;
  bool hasParticles_ = false;
  int playCount_ = 0;
  int clearCount_ = 0;
};

// The renderer of a particle system (materials, sorting layer and order). Prefab type
// "ParticleSystemRenderer": the renderer fields.
class ParticleSystemRenderer : public Renderer {
 public:
  static void RegisterType();
};

}  // namespace pf
