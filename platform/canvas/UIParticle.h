#pragma once
// Renders the particle systems below its node inside a canvas, at a 3D scale. Nothing is drawn:
// it keeps the scale and the list of particle systems it would render, which RefreshParticles
// collects again (its own node and every node below it, active or not, depth first).
//
// Prefab type "UIParticle": "scale" ([x, y, z]).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace pf {

class ParticleSystem;

class UIParticle : public Component {
 public:
  Vec3 scale = Vec3::one();

  void RefreshParticles();
  // The systems of the last refresh still alive.
  std::vector<ParticleSystem*> particles() const;

 private:
  friend class CanvasTypes;  // registers the private fields
  std::vector<Ref<ParticleSystem>> particles_;
};

}  // namespace pf
